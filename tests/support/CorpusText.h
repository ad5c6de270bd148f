// What the importers' corpus tests share: a paragraph's text with the glyph behind each unit of
// it, the words a corpus marks with the emphasis and font expected of them, and test names made
// of file names.
#pragma once

#include "attributes/BreakNames.h"
#include "attributes/GlyphAtts.h"
#include "model/Paragraph.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// A paragraph's text without its end, and the glyph of each unit of the text.
struct CParagraphText {
    const Vantri::CParagraph* paragraph = nullptr;
    std::u16string text;
    std::vector<int> glyphs;
};

// How a format's reading writes a break glyph of the kind.
using BreakText = std::u16string (*)(Vantri::Break::Type kind);

CParagraphText ParagraphText(const Vantri::CParagraph& paragraph, BreakText breakText);

// The attributes of each glyph of the word at its first whole occurrence (no letter on either
// side); empty, with a failure, when the paragraphs lack it.
std::vector<const Vantri::CGlyphAtts*> WordAtts(const std::vector<CParagraphText>& paragraphs,
                                                const std::u16string& word);

// A word of a corpus file and what the file makes of it. A null font is not checked.
struct CMark {
    const char* file;
    const char16_t* word;
    bool bold;
    bool italic;
    const char16_t* font;
};

void PrintTo(const CMark& mark, std::ostream* os);

// Each glyph of the word against the mark, one digit a glyph, so that a failure shows which
// letters lost the flag or the face.
void ExpectBoldAndItalic(const std::vector<const Vantri::CGlyphAtts*>& word, const CMark& mark);
void ExpectFont(const std::vector<const Vantri::CGlyphAtts*>& word, const CMark& mark);

std::vector<CMark> MarksWithAFont(std::span<const CMark> marks);

// Test names for INSTANTIATE_TEST_SUITE_P: the file's name without the extension its corpus
// gives every file, each character but a letter or digit an underscore; a mark adds its word's
// letters and digits.
struct CTestName {
    std::string_view extension;
    std::string operator()(const testing::TestParamInfo<std::string>& info) const;
    std::string operator()(const testing::TestParamInfo<CMark>& info) const;
};

// The marks of a corpus over the format's fixture, which imports a file with ImportFile(file)
// and gives the imported paragraphs with Paragraphs().
template <class Fixture>
class CorpusMarkFixture : public Fixture, public testing::WithParamInterface<CMark> {
protected:
    std::vector<const Vantri::CGlyphAtts*> WordAtts() {
        const CMark& mark = this->GetParam();
        if (!this->ImportFile(mark.file))
            return {};
        return TestSupport::WordAtts(this->Paragraphs(), mark.word);
    }
};

} // namespace TestSupport
