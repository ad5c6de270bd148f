// DOCX that other programs wrote (tests/data/docx/corpus, made by scripts/docx-corpus), imported
// from its file: each imports into a whole model, its paragraphs outside tables have the text and
// the style names of the script's own reading (readings.tsv), and a few marked words keep the
// emphasis and font that the source gave them. The model is checked whole after every test
// (ModelFixture).
#include "formats/docx/ImportFormatDocX.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "support/CorpusText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using TestSupport::CMark;
using TestSupport::CParagraphText;

const std::string c_corpus = std::string(VANTRI_TEST_DATA) + "/docx/corpus/";

// The corpus files, NAME.TOOL.docx.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(c_corpus)) {
        if (entry.path().extension() == ".docx")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const TestSupport::CTestName c_testName{".docx"};

// ---- the reading ------------------------------------------------------------------------------

struct CReadingRow {
    int paragraph;
    std::string style;
    std::string text;
};

// The escapes of readings.tsv: "\\", "\t", "\n" (line break) and "\f" (page break).
std::string Unescaped(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'f': out += '\f'; break;
        default: out += field[i]; break;
        }
    }
    return out;
}

// The rows of one file outside tables, in reading order.
std::vector<CReadingRow> ReadingOf(const std::string& file) {
    std::ifstream in(c_corpus + "readings.tsv", std::ios::binary);
    EXPECT_TRUE(in) << "readings.tsv is missing: run scripts/docx-corpus";
    std::vector<CReadingRow> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');)
            fields.push_back(field);
        if (line.ends_with('\t'))
            fields.emplace_back();
        if (fields.size() != 5) {
            ADD_FAILURE() << "a line of readings.tsv without five columns: " << line;
            continue;
        }
        if (fields[0] != file || fields[2] == "yes")
            continue;
        rows.push_back({std::stoi(fields[1]), Unescaped(fields[3]), Unescaped(fields[4])});
    }
    return rows;
}

// How the reading writes a break glyph.
std::u16string ReadingBreak(Break::Type kind) {
    switch (kind) {
    case Break::Line: return u"\n";
    case Break::Page: return u"\f";
    default: return u"\v";  // no reading has one
    }
}

// What the importer calls text: an empty paragraph (nothing but breaks) takes the default
// paragraph attributes, its style among them.
bool HasText(const std::string& text) {
    return text.find_first_not_of("\n\f") != std::string::npos;
}

// ---- the import -------------------------------------------------------------------------------

class DocXCorpusFixture : public ModelFixture {
protected:
    // Imports the corpus file into the empty text; false with a failure when it raised an error.
    bool ImportFile(const std::string& name) {
        CFile file;
        if (!file.Open(CString::FromUtf8(c_corpus + name), CFile::modeRead | CFile::typeBinary)) {
            ADD_FAILURE() << "cannot open " << name;
            return false;
        }
        CImportFormatDocX format;
        if (!format.SetFile(&file)) {
            ADD_FAILURE() << name << " does not open as a package";
            return false;
        }
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        try {
            format.ImportAt(sink.get());
        } catch (const CException& e) {
            ADD_FAILURE() << name << ": " << e.GetErrorText().ToUtf8();
            return false;
        }
        return true;
    }

    // Each paragraph's text without its end, written as the reading writes it: a page break
    // before the paragraph leads its text.
    CParagraphText TextOf(int i) const {
        CParagraphText out = TestSupport::ParagraphText(*Paragraph(i), ReadingBreak);
        // The mark stands for the paragraph's first glyph, so that units and glyphs stay in step.
        if (Paragraph(i)->GetAtts()->Get(ParaBool::IsPageBreakBefore)) {
            out.text = u"\f" + out.text;
            out.glyphs.insert(out.glyphs.begin(), 0);
        }
        return out;
    }
    // The imported paragraphs: the text's own empty paragraph and its sentinel follow them.
    int ImportedCount() const { return m_vantri->size() - 2; }
    std::vector<CParagraphText> Paragraphs() const {
        std::vector<CParagraphText> paragraphs;
        for (int i = 0; i < ImportedCount(); ++i)
            paragraphs.push_back(TextOf(i));
        return paragraphs;
    }
};

class DocXCorpusTest : public DocXCorpusFixture, public testing::WithParamInterface<std::string> {};

TEST_P(DocXCorpusTest, ImportsIntoAWholeModel) {
    ASSERT_TRUE(ImportFile(GetParam()));
    EXPECT_GT(ImportedCount(), 2);
    EXPECT_TRUE(TextOf(ImportedCount()).text.empty());
}

TEST_P(DocXCorpusTest, GivesTheTextOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CParagraphText> paragraphs = Paragraphs();
    const std::vector<CReadingRow> reading = ReadingOf(GetParam());
    for (std::size_t i = 0; i < std::min(paragraphs.size(), reading.size()); ++i)
        EXPECT_EQ(CString(paragraphs[i].text.c_str()).ToUtf8(), reading[i].text)
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
    EXPECT_EQ(paragraphs.size(), reading.size());
}

TEST_P(DocXCorpusTest, GivesTheStylesOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CReadingRow> reading = ReadingOf(GetParam());
    ASSERT_EQ(std::size_t(ImportedCount()), reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i) {
        if (!HasText(reading[i].text))
            continue;
        EXPECT_EQ(Paragraph(int(i))->GetAtts()->Get(ParaString::Style).ToUtf8(), reading[i].style)
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DocXCorpusTest, testing::ValuesIn(CorpusFiles()), c_testName);

TEST(DocXCorpus, HoldsEveryConversion) {
    EXPECT_EQ(CorpusFiles(), (std::vector<std::string>{"letter.libreoffice.docx", "memo.python-docx.docx",
                                                       "recipe.libreoffice.docx", "trail.pandoc.docx"}));
}

// ---- marked words -----------------------------------------------------------------------------

// A word of a source and what the source makes of it, at the word's first whole occurrence: by
// direct formatting, or through a paragraph style (memo "Weekly", "thanks") or a character style
// (memo "noon"). A null font is not checked.

const CMark c_marks[] = {
    {"trail.pandoc.docx", u"river", false, true, nullptr},
    {"trail.pandoc.docx", u"high", true, false, nullptr},
    {"trail.pandoc.docx", u"twice", true, true, nullptr},
    {"trail.pandoc.docx", u"after", false, false, nullptr},
    {"recipe.libreoffice.docx", u"sturdy", true, false, nullptr},
    {"recipe.libreoffice.docx", u"gently", false, true, nullptr},
    {"recipe.libreoffice.docx", u"twice", true, true, nullptr},
    {"recipe.libreoffice.docx", u"slowly", true, false, nullptr},
    {"recipe.libreoffice.docx", u"milk", false, false, nullptr},
    {"letter.libreoffice.docx", u"red", true, false, nullptr},
    {"letter.libreoffice.docx", u"invoice", false, false, nullptr},
    {"letter.libreoffice.docx", u"marked", false, false, u"Liberation Mono"},
    {"memo.python-docx.docx", u"Weekly", true, false, nullptr},
    {"memo.python-docx.docx", u"To", true, false, nullptr},
    {"memo.python-docx.docx", u"staff", false, false, nullptr},
    {"memo.python-docx.docx", u"noon", true, false, nullptr},
    {"memo.python-docx.docx", u"keys", false, true, u"Courier New"},
    {"memo.python-docx.docx", u"thanks", false, true, nullptr},
};

class DocXCorpusMarkTest : public TestSupport::CorpusMarkFixture<DocXCorpusFixture> {};

TEST_P(DocXCorpusMarkTest, BoldAndItalic) { TestSupport::ExpectBoldAndItalic(WordAtts(), GetParam()); }

class DocXCorpusFontTest : public DocXCorpusMarkTest {};

TEST_P(DocXCorpusFontTest, Font) { TestSupport::ExpectFont(WordAtts(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Corpus, DocXCorpusMarkTest, testing::ValuesIn(c_marks), c_testName);
INSTANTIATE_TEST_SUITE_P(Corpus, DocXCorpusFontTest, testing::ValuesIn(TestSupport::MarksWithAFont(c_marks)),
                         c_testName);

} // namespace
