/*
 * Turns imported paragraphs into searchable text and compares the formatting of single words with
 * what a corpus expects. ParagraphText flattens a paragraph into UTF-16 units with a parallel list
 * of glyph indexes; WordAtts searches that text and maps a hit back through the list to attribute
 * sets; the Expect functions compare those sets with a mark. The sets are plain pointers into the
 * paragraphs, so the model must stay alive and unchanged while they are in use.
 */
#include "support/CorpusText.h"

#include "model/LogGlyphState.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphNote.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace TestSupport {

using namespace Vantri;

namespace {

// Covers the ASCII letters and U+00C0 to U+024F without the multiplication and division signs.
// Letters beyond that range, Greek for example, count as word boundaries.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

std::string Flags(const std::vector<const CGlyphAtts*>& word, GlyphBool::Type flag) {
    std::string flags;
    for (const CGlyphAtts* atts : word)
        flags += atts->Get(flag) ? '1' : '0';
    return flags;
}

} // namespace

CParagraphText ParagraphText(const CParagraph& paragraph, BreakText breakText) {
    CParagraphText out;
    out.paragraph = &paragraph;
    for (int g = 0; g + 1 < paragraph.size(); ++g) {
        const CLogGlyphState& state = paragraph.GetState(g);
        // The readings leave the marks of notes and bookmarks out, as the text of other programs does.
        if (dynamic_cast<const CGlyphNote*>(state.GetGlyph()) != nullptr ||
            dynamic_cast<const CGlyphAnchor*>(state.GetGlyph()) != nullptr)
            continue;
        const std::u16string unit = state.GetBreakType() != Break::None
                                        ? breakText(state.GetBreakType())
                                        : std::u16string(state.GetGlyph()->AsCString().view());
        out.text += unit;
        // One entry per unit keeps glyphs as long as text: a break written as two units at glyph 4
        // adds 4 twice, and a glyph with empty text adds nothing.
        out.glyphs.insert(out.glyphs.end(), unit.size(), g);
    }
    return out;
}

std::vector<const CGlyphAtts*> WordAtts(const std::vector<CParagraphText>& paragraphs, const std::u16string& word) {
    for (const CParagraphText& paragraph : paragraphs) {
        const std::u16string& text = paragraph.text;
        // A rejected hit moves the search on by one unit only. Looking for "art" in "part art",
        // the hit at 1 fails because of the p before it, and the one at 5 is taken.
        for (std::size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if ((at > 0 && IsLetter(text[at - 1])) || (end < text.size() && IsLetter(text[end])))
                continue;
            std::vector<const CGlyphAtts*> atts;
            // Walks glyph indexes, not text units, so a glyph that gave several units is listed
            // once, and a note or bookmark inside the word is listed although the text leaves it
            // out.
            for (int g = paragraph.glyphs[at]; g <= paragraph.glyphs[end - 1]; ++g)
                atts.push_back(paragraph.paragraph->GetState(g).GetAtts());
            return atts;
        }
    }
    ADD_FAILURE() << "the text lacks the word";
    return {};
}

void PrintTo(const CMark& mark, std::ostream* os) { *os << mark.file << " " << CString(mark.word).ToUtf8(); }

void ExpectBoldAndItalic(const std::vector<const CGlyphAtts*>& word, const CMark& mark) {
    // When WordAtts finds nothing it has already recorded a failure; the empty list then equals an
    // empty string here and adds no second one.
    EXPECT_EQ(Flags(word, GlyphBool::IsBold), std::string(word.size(), mark.bold ? '1' : '0'));
    EXPECT_EQ(Flags(word, GlyphBool::IsItalic), std::string(word.size(), mark.italic ? '1' : '0'));
}

void ExpectFont(const std::vector<const CGlyphAtts*>& word, const CMark& mark) {
    std::vector<std::string> faces;
    for (const CGlyphAtts* atts : word)
        faces.push_back(atts->Get(GlyphString::FontFace).ToUtf8());
    EXPECT_EQ(faces, std::vector<std::string>(word.size(), CString(mark.font).ToUtf8()));
}

std::vector<CMark> MarksWithAFont(std::span<const CMark> marks) {
    std::vector<CMark> withAFont;
    std::copy_if(marks.begin(), marks.end(), std::back_inserter(withAFont),
                 [](const CMark& mark) { return mark.font != nullptr; });
    return withAFont;
}

std::string CTestName::operator()(const testing::TestParamInfo<std::string>& info) const {
    std::string name = info.param;
    if (!extension.empty() && name.ends_with(extension))
        name.erase(name.size() - extension.size());
    // The mask brings the value into 0 to 255, which isalnum requires; bytes of non-ASCII UTF-8
    // can be negative in a plain char.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c & 0xFF); }, '_');
    return name;
}

std::string CTestName::operator()(const testing::TestParamInfo<CMark>& info) const {
    std::string word = CString(info.param.word).ToUtf8();
    word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return !std::isalnum(c & 0xFF); }), word.end());
    // With the extension ".rtf", the word "don't" of "a-b.rtf" gives "a_b_dont".
    return (*this)(testing::TestParamInfo<std::string>(info.param.file, info.index)) + "_" + word;
}

} // namespace TestSupport
