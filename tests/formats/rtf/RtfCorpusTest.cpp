// RTF that other programs wrote (tests/data/rtf/corpus, made by scripts/rtf-corpus), imported from
// its file: each imports without an error, its text is what LibreOffice reads of the same file,
// and a few marked words keep the emphasis and font that the file gives them. The model is checked
// whole after every test (ModelFixture).
#include "formats/rtf/ImportFormatRtf.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "support/CorpusText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
using TestSupport::CMark;
using TestSupport::CParagraphText;

const std::string c_corpus = std::string(VANTRI_TEST_DATA) + "/rtf/corpus/";

// The stems of the corpus files, NAME.TOOL.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> stems;
    for (const auto& entry : std::filesystem::directory_iterator(c_corpus)) {
        if (entry.path().extension() == ".rtf")
            stems.push_back(entry.path().stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

// The reading's rule for both ends of a paragraph: its spaces are no part of it.
std::u16string Trimmed(const std::u16string& text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return std::u16string();
    return text.substr(first, text.find_last_not_of(u' ') + 1 - first);
}

std::vector<std::u16string> ReadingOf(const std::string& stem) {
    std::ifstream in(c_corpus + stem + ".txt", std::ios::binary);
    EXPECT_TRUE(in) << stem << ".txt is missing: run scripts/rtf-corpus";
    std::vector<std::u16string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::u16string(CString::FromUtf8(line).view()));
    return lines;
}

class RtfCorpusFixture : public ModelFixture {
protected:
    // Imports the corpus file into the empty text; false with a failure when it raised an error.
    bool ImportFile(const std::string& stem) {
        CFile file;
        if (!file.Open(CString::FromUtf8(c_corpus + stem + ".rtf"), CFile::modeRead | CFile::typeBinary)) {
            ADD_FAILURE() << "cannot open " << stem << ".rtf";
            return false;
        }
        CImportFormatRtf format;
        EXPECT_TRUE(format.SetFile(&file));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        try {
            format.ImportAt(sink.get());
        } catch (const CException& e) {
            ADD_FAILURE() << stem << ".rtf: " << e.GetErrorText().ToUtf8();
            return false;
        }
        return true;
    }

    // Each paragraph's text without its end, a break glyph of any kind as '\v'.
    std::vector<CParagraphText> Paragraphs() const {
        std::vector<CParagraphText> paragraphs;
        for (int i = 0; i + 1 < m_vantri->size(); ++i)
            paragraphs.push_back(
                TestSupport::ParagraphText(*Paragraph(i), [](Break::Type) { return std::u16string(u"\v"); }));
        return paragraphs;
    }
};

class RtfCorpusTest : public RtfCorpusFixture, public testing::WithParamInterface<std::string> {};

TEST_P(RtfCorpusTest, ImportsIntoAWholeModel) {
    ASSERT_TRUE(ImportFile(GetParam()));
    EXPECT_GT(m_vantri->size(), 2);
}

TEST_P(RtfCorpusTest, GivesTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    std::vector<std::u16string> texts;
    for (const CParagraphText& paragraph : Paragraphs())
        texts.push_back(Trimmed(paragraph.text));
    // A text always has a paragraph after the file's last paragraph end; the file has none there.
    if (!texts.empty() && texts.back().empty())
        texts.pop_back();
    const std::vector<std::u16string> reading = ReadingOf(GetParam());
    for (std::size_t i = 0; i < std::min(texts.size(), reading.size()); ++i)
        EXPECT_EQ(CString(texts[i].c_str()).ToUtf8(), CString(reading[i].c_str()).ToUtf8()) << "paragraph " << i;
    EXPECT_EQ(texts.size(), reading.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, RtfCorpusTest, testing::ValuesIn(CorpusFiles()), TestSupport::CTestName{});

TEST(RtfCorpus, HoldsEveryConversion) {
    EXPECT_EQ(CorpusFiles(), (std::vector<std::string>{"emphasis.libreoffice", "emphasis.pandoc",
                                                       "letter.libreoffice", "lists.libreoffice", "lists.pandoc",
                                                       "notes.pandoc"}));
}

// ---- marked words ----------------------------------------------------------------------------

// A word of a source and what the file makes of it, at the word's first whole occurrence. A null
// font is not checked: LibreOffice's headings name one font in the file, and LibreOffice reads
// them back in the font of the style's base, so there is no one answer to expect. Where the file's
// text takes its font from its Normal, the document's own Normal gives it (Times New Roman): an
// import never changes a style the document has, and formatting that merely repeats the file's
// definition of a style is not stored.

const CMark c_marks[] = {
    {"emphasis.libreoffice", u"Café", true, false, nullptr},
    {"emphasis.libreoffice", u"sturdy", true, false, u"Times New Roman"},
    {"emphasis.libreoffice", u"gently", false, true, u"Times New Roman"},
    {"emphasis.libreoffice", u"twice", true, true, u"Times New Roman"},
    {"emphasis.libreoffice", u"table", false, false, u"Times New Roman"},
    {"emphasis.libreoffice", u"grep", false, false, u"Liberation Mono"},
    {"emphasis.libreoffice", u"typewriter", false, false, u"Courier New"},
    {"emphasis.pandoc", u"Café", true, false, u"Helvetica"},
    {"emphasis.pandoc", u"sturdy", true, false, u"Helvetica"},
    {"emphasis.pandoc", u"gently", false, true, u"Helvetica"},
    {"emphasis.pandoc", u"twice", true, true, u"Helvetica"},
    {"emphasis.pandoc", u"table", false, false, u"Helvetica"},
    {"emphasis.pandoc", u"grep", false, false, u"Courier"},
    {"emphasis.pandoc", u"typewriter", false, false, u"Helvetica"},
    {"lists.libreoffice", u"Packing", true, false, nullptr},
    {"lists.libreoffice", u"warm", true, false, u"Times New Roman"},
    {"lists.libreoffice", u"slowly", false, true, u"Times New Roman"},
    {"lists.libreoffice", u"East", true, false, u"Times New Roman"},
    {"lists.pandoc", u"warm", true, false, u"Helvetica"},
    {"lists.pandoc", u"slowly", false, true, u"Helvetica"},
    {"lists.pandoc", u"East", true, false, u"Helvetica"},
    {"notes.pandoc", u"Field", true, false, u"Helvetica"},
    {"notes.pandoc", u"river", false, true, u"Helvetica"},
    {"notes.pandoc", u"high", true, false, u"Helvetica"},
    {"notes.pandoc", u"rope", false, false, u"Courier"},
    {"letter.libreoffice", u"Dear", false, false, u"Liberation Mono"},
    {"letter.libreoffice", u"Jürgen", false, false, u"Liberation Mono"},
};

class RtfCorpusMarkTest : public TestSupport::CorpusMarkFixture<RtfCorpusFixture> {};

TEST_P(RtfCorpusMarkTest, BoldAndItalic) { TestSupport::ExpectBoldAndItalic(WordAtts(), GetParam()); }

class RtfCorpusFontTest : public RtfCorpusMarkTest {};

TEST_P(RtfCorpusFontTest, Font) { TestSupport::ExpectFont(WordAtts(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Corpus, RtfCorpusMarkTest, testing::ValuesIn(c_marks), TestSupport::CTestName{});
INSTANTIATE_TEST_SUITE_P(Corpus, RtfCorpusFontTest, testing::ValuesIn(TestSupport::MarksWithAFont(c_marks)),
                         TestSupport::CTestName{});

} // namespace
