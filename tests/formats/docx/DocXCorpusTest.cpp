// DOCX that other programs wrote (tests/data/docx/corpus, made by scripts/docx-corpus), imported
// from its file: each imports into a whole model, its paragraphs outside tables have the text, the
// style names, the list levels, the links and the notes of the script's own reading
// (readings.tsv), each table's cells, made by a host factory of the test's own, hold the reading's
// paragraphs, and a few marked words keep the emphasis and font that the source gave them. Through
// a host factory that records what it is asked for, its pictures, shapes and text boxes reach the
// host as the script's reading of them says (objects.tsv). The model is checked whole after every
// test.
#include "formats/docx/ImportFormatDocX.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/NoteAtts.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/ObjectFactory.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphNote.h"
#include "support/CorpusText.h"

#include "DocXObjectImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;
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

// A hyperlink of a paragraph: where its text begins and how long it is, in UTF-16 units, and its
// target, an external one or "#" and an anchor.
struct CReadingLink {
    int start;
    int length;
    std::string target;
};

struct CReadingRow {
    int paragraph;
    // (table, row, grid column) of a table's paragraph, -1 outside tables.
    std::tuple<int, int, int> cell;
    // -1 for a paragraph in no list.
    int level;
    std::string style;
    std::string text;
    std::vector<CReadingLink> links;
    // Each note the paragraph refers to: its kind, then its paragraphs' texts.
    std::vector<std::vector<std::string>> notes;

    bool InTable() const { return std::get<0>(cell) >= 0; }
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

// The pieces of an escaped field between the separators "\" + separator, each still escaped; an
// empty field has none.
std::vector<std::string> SplitEscaped(const std::string& field, char separator) {
    std::vector<std::string> pieces;
    if (field.empty())
        return pieces;
    pieces.emplace_back();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == separator) {
            pieces.emplace_back();
            ++i;
        } else if (field[i] == '\\' && i + 1 < field.size()) {
            pieces.back() += field.substr(i, 2);
            ++i;
        } else {
            pieces.back() += field[i];
        }
    }
    return pieces;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// "START,LENGTH,TARGET" items, separated by spaces.
std::vector<CReadingLink> LinksOf(const std::string& field) {
    std::vector<CReadingLink> links;
    if (field.empty())
        return links;
    for (const std::string& item : Split(field, ' ')) {
        const std::size_t first = item.find(',');
        const std::size_t second = item.find(',', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            ADD_FAILURE() << "a link of readings.tsv without a start, a length and a target: " << item;
            continue;
        }
        links.push_back({std::stoi(item.substr(0, first)), std::stoi(item.substr(first + 1, second - first - 1)),
                         item.substr(second + 1)});
    }
    return links;
}

// Notes separated by "\;", a note's kind and each of its paragraphs by "\p".
std::vector<std::vector<std::string>> NotesOf(const std::string& field) {
    std::vector<std::vector<std::string>> notes;
    for (const std::string& note : SplitEscaped(field, ';')) {
        notes.emplace_back();
        for (const std::string& piece : SplitEscaped(note, 'p'))
            notes.back().push_back(Unescaped(piece));
    }
    return notes;
}

std::tuple<int, int, int> CellOf(const std::string& field) {
    if (field == "-")
        return {-1, -1, -1};
    const std::vector<std::string> numbers = Split(field, ',');
    if (numbers.size() != 3) {
        ADD_FAILURE() << "a cell of readings.tsv that is not table,row,column: " << field;
        return {-1, -1, -1};
    }
    return {std::stoi(numbers[0]), std::stoi(numbers[1]), std::stoi(numbers[2])};
}

// Every row of one file, in reading order.
std::vector<CReadingRow> ReadingOf(const std::string& file) {
    std::ifstream in(c_corpus + "readings.tsv", std::ios::binary);
    EXPECT_TRUE(in) << "readings.tsv is missing: run scripts/docx-corpus";
    std::vector<CReadingRow> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 9) {
            ADD_FAILURE() << "a line of readings.tsv without nine columns: " << line;
            continue;
        }
        if (fields[0] != file)
            continue;
        const std::tuple<int, int, int> cell = CellOf(fields[3]);
        if ((fields[2] == "yes") != (std::get<0>(cell) >= 0))
            ADD_FAILURE() << "a line of readings.tsv whose in-table and cell disagree: " << line;
        rows.push_back({std::stoi(fields[1]), cell, fields[4] == "-" ? -1 : std::stoi(fields[4]), Unescaped(fields[5]),
                        Unescaped(fields[6]), LinksOf(Unescaped(fields[7])), NotesOf(fields[8])});
    }
    return rows;
}

// The rows outside tables, which the body's text holds.
std::vector<CReadingRow> BodyReadingOf(const std::string& file) {
    std::vector<CReadingRow> rows = ReadingOf(file);
    std::erase_if(rows, [](const CReadingRow& row) { return row.InTable(); });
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

// How the reading writes a link's target: "#" and the anchor, or the external target.
std::string TargetOf(const CHyperLinkAtt& link) {
    if (link.GetType() == GlyphHyperLink::Anchor) {
        int index = 0;
        CString name;
        link.GetAnchor(index, name);
        return "#" + name.ToUtf8();
    }
    return link.GetString().ToUtf8();
}

// The kind of link a target of the reading asks for; None for a target the corpus has no kind for.
GlyphHyperLink::Type KindOf(const std::string& target) {
    if (target.starts_with("#"))
        return GlyphHyperLink::Anchor;
    if (target.starts_with("http://") || target.starts_with("https://"))
        return GlyphHyperLink::Url;
    if (target.starts_with("mailto:"))
        return GlyphHyperLink::Mail;
    return GlyphHyperLink::None;
}

// Text with each linked stretch written <Kind:target|text>, so that a failure shows which units
// lost or gained a link. links gives the link of each unit, empty for none.
std::string Marked(const std::u16string& text, const std::vector<std::string>& links) {
    std::string marked;
    std::size_t from = 0;
    while (from < text.size()) {
        // Whole stretches are converted, so that no pair of surrogates is split.
        std::size_t to = from;
        while (to < text.size() && links[to] == links[from])
            ++to;
        const std::string stretch = CString(text.substr(from, to - from).c_str()).ToUtf8();
        marked += links[from].empty() ? stretch : "<" + links[from] + "|" + stretch + ">";
        from = to;
    }
    return marked;
}

std::string LinkName(GlyphHyperLink::Type kind, const std::string& target) {
    return GlyphHyperLink::GetNames()[kind].ToUtf8() + ":" + target;
}

// The row's text marked with its links as the reading gives them.
std::string ExpectedMarked(const CReadingRow& row) {
    const std::u16string text(CString::FromUtf8(row.text).view());
    std::vector<std::string> links(text.size());
    for (const CReadingLink& link : row.links) {
        EXPECT_NE(KindOf(link.target), GlyphHyperLink::None) << "a target the corpus has no kind for: " << link.target;
        EXPECT_LE(std::size_t(link.start + link.length), text.size()) << "a link past its paragraph: " << link.target;
        for (int u = link.start; u < link.start + link.length && std::size_t(u) < text.size(); ++u)
            links[std::size_t(u)] = LinkName(KindOf(link.target), link.target);
    }
    return Marked(text, links);
}

// ---- the import -------------------------------------------------------------------------------

// Each paragraph's text without its end, written as the reading writes it: a page break before
// the paragraph leads its text.
CParagraphText ReadingText(const CParagraph& paragraph) {
    CParagraphText out = TestSupport::ParagraphText(paragraph, ReadingBreak);
    // The mark stands for the paragraph's first glyph, so that units and glyphs stay in step.
    if (paragraph.GetAtts()->Get(ParaBool::IsPageBreakBefore)) {
        out.text = u"\f" + out.text;
        out.glyphs.insert(out.glyphs.begin(), 0);
    }
    return out;
}

// The paragraph's text marked with the links its glyphs carry.
std::string ImportedMarked(const CParagraph& paragraph) {
    const CParagraphText text = ReadingText(paragraph);
    const bool pageMark = paragraph.GetAtts()->Get(ParaBool::IsPageBreakBefore);
    std::vector<std::string> links(text.text.size());
    for (std::size_t u = pageMark ? 1 : 0; u < text.text.size(); ++u) {
        const CHyperLinkAtt* link = paragraph.GetState(text.glyphs[u]).GetAtts()->GetHyperLinkAtt();
        if (link != nullptr && !link->IsNone())
            links[u] = LinkName(link->GetType(), TargetOf(*link));
    }
    return Marked(text.text, links);
}

// The paragraphs of a flowing-text object as the reading writes them: the object's own empty
// paragraph after the last end and its sentinel left out.
std::vector<std::string> ImportedParagraphs(const CVantri& vantri, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(CString(ReadingText(*vantri.GetParagraph(i)).text.c_str()).ToUtf8());
    return texts;
}

// Each note glyph of the paragraph: its kind, then its body's paragraphs.
std::vector<std::vector<std::string>> ImportedNotes(const CParagraph& paragraph) {
    std::vector<std::vector<std::string>> notes;
    for (int g = 0; g + 1 < paragraph.size(); ++g) {
        const auto* note = dynamic_cast<const CGlyphNote*>(paragraph.GetState(g).GetGlyph());
        if (note == nullptr)
            continue;
        notes.push_back({note->GetType() == Note::Footnote ? "footnote" : "endnote"});
        if (note->GetBody() == nullptr)
            continue;
        EXPECT_TRUE(TestSupport::ModelIsWhole(*note->GetBody()));
        std::vector<std::string> texts = ImportedParagraphs(*note->GetBody(), note->GetBody()->size() - 2);
        // A body begins with the space that the engine puts after the note's number, before the
        // document's text.
        if (!texts.empty() && texts.front().starts_with(' '))
            texts.front().erase(0, 1);
        notes.back().insert(notes.back().end(), texts.begin(), texts.end());
    }
    return notes;
}

// The host's tables as the test makes them: one flowing-text object of the root per grid cell,
// row by row, kept per table.
class CCorpusTableFactory : public ObjectFactory {
public:
    explicit CCorpusTableFactory(CRoot& root) : m_root(root) {}
    ~CCorpusTableFactory() override {
        for (const CTable& table : m_tables) {
            for (const Kernel::CPtr<CVantri>& cell : table.cells) {
                EXPECT_TRUE(TestSupport::ModelIsWhole(*cell));
                cell->RemoveFromRoot();
            }
        }
    }

    CGlyph* CreateTableObject(const TableProps& props, std::vector<CVantri*>& cells) const override {
        m_tables.push_back({props.m_rowCount, props.m_columnCount, {}});
        for (int i = 0; i < props.m_rowCount * props.m_columnCount; ++i) {
            const Kernel::CPtr<CVantri> cell = m_root.GetFactory()->NewVantri();
            m_root.Append(cell.get());
            m_tables.back().cells.push_back(cell);
            cells.push_back(cell.get());
        }
        return new CGlyphAnchor(CString(u"table"));
    }

    struct CTable {
        int rows;
        int columns;
        std::vector<Kernel::CPtr<CVantri>> cells;
    };
    CRoot& m_root;
    mutable std::vector<CTable> m_tables;
};

// Imports the corpus file into the empty text, through the factory when one is given; false
// with a failure when it raised an error.
bool ImportCorpusFile(const std::string& name, CVantri& text, ObjectFactory* factory) {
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
    format.SetObjectFactory(factory);
    const std::unique_ptr<CGlyphSink> sink(text.NewSink());
    try {
        format.ImportAt(sink.get());
    } catch (const CException& e) {
        ADD_FAILURE() << name << ": " << e.GetErrorText().ToUtf8();
        return false;
    }
    return true;
}

class DocXCorpusFixture : public ModelFixture {
protected:
    bool ImportFile(const std::string& name, ObjectFactory* factory = nullptr) {
        return ImportCorpusFile(name, *m_vantri, factory);
    }

    CParagraphText TextOf(int i) const { return ReadingText(*Paragraph(i)); }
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
    const std::vector<CReadingRow> reading = BodyReadingOf(GetParam());
    for (std::size_t i = 0; i < std::min(paragraphs.size(), reading.size()); ++i)
        EXPECT_EQ(CString(paragraphs[i].text.c_str()).ToUtf8(), reading[i].text)
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
    EXPECT_EQ(paragraphs.size(), reading.size());
}

TEST_P(DocXCorpusTest, GivesTheStylesOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CReadingRow> reading = BodyReadingOf(GetParam());
    ASSERT_EQ(std::size_t(ImportedCount()), reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i) {
        if (!HasText(reading[i].text))
            continue;
        EXPECT_EQ(Paragraph(int(i))->GetAtts()->Get(ParaString::Style).ToUtf8(), reading[i].style)
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
    }
}

// A paragraph in a list holds a list and the reading's level picks its level; any other holds no
// list. Written "-" or the level, as the reading writes it.
TEST_P(DocXCorpusTest, GivesTheListLevelsOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CReadingRow> reading = BodyReadingOf(GetParam());
    ASSERT_EQ(std::size_t(ImportedCount()), reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const CParaAtts* atts = Paragraph(int(i))->GetAtts().get();
        const CListAtts* list = atts->GetListAtts();
        const std::string imported =
            list == nullptr || list->IsNone() ? "-" : std::to_string(atts->Get(ParaInt::IndentLevel));
        EXPECT_EQ(imported, reading[i].level < 0 ? "-" : std::to_string(reading[i].level))
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading): " << reading[i].text;
    }
}

TEST_P(DocXCorpusTest, GivesTheLinksOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CReadingRow> reading = BodyReadingOf(GetParam());
    ASSERT_EQ(std::size_t(ImportedCount()), reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i)
        EXPECT_EQ(ImportedMarked(*Paragraph(int(i))), ExpectedMarked(reading[i]))
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
}

TEST_P(DocXCorpusTest, GivesTheNotesOfTheIndependentReading) {
    ASSERT_TRUE(ImportFile(GetParam()));
    const std::vector<CReadingRow> reading = BodyReadingOf(GetParam());
    ASSERT_EQ(std::size_t(ImportedCount()), reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i)
        EXPECT_EQ(ImportedNotes(*Paragraph(int(i))), reading[i].notes)
            << "paragraph " << i << " (" << reading[i].paragraph << " of the reading)";
}

// Each grid cell holds the paragraphs the reading places there, links marked; a cell that the
// reading places none in (one that a span covers) holds one empty paragraph.
TEST_P(DocXCorpusTest, FillsTheTableCellsOfTheIndependentReading) {
    CCorpusTableFactory factory(*m_root);
    ASSERT_TRUE(ImportFile(GetParam(), &factory));
    std::map<std::tuple<int, int, int>, std::vector<std::string>> expected;
    int tables = 0;
    for (const CReadingRow& row : ReadingOf(GetParam())) {
        if (!row.InTable())
            continue;
        expected[row.cell].push_back(ExpectedMarked(row));
        tables = std::max(tables, std::get<0>(row.cell) + 1);
    }
    ASSERT_EQ(factory.m_tables.size(), std::size_t(tables));
    for (int t = 0; t < tables; ++t) {
        const CCorpusTableFactory::CTable& table = factory.m_tables[std::size_t(t)];
        for (int r = 0; r < table.rows; ++r) {
            for (int c = 0; c < table.columns; ++c) {
                const CVantri& cell = *table.cells[std::size_t(r * table.columns + c)];
                std::vector<std::string> imported;
                for (int i = 0; i + 1 < cell.size(); ++i)
                    imported.push_back(ImportedMarked(*cell.GetParagraph(i)));
                const auto found = expected.find({t, r, c});
                EXPECT_EQ(imported, found != expected.end() ? found->second : std::vector<std::string>{""})
                    << "table " << t << ", row " << r << ", column " << c;
                if (found != expected.end())
                    expected.erase(found);
            }
        }
    }
    for (const auto& [cell, texts] : expected)
        ADD_FAILURE() << "the reading places " << texts.front() << " outside the grid, at table " << std::get<0>(cell)
                      << ", row " << std::get<1>(cell) << ", column " << std::get<2>(cell);
}

INSTANTIATE_TEST_SUITE_P(Corpus, DocXCorpusTest, testing::ValuesIn(CorpusFiles()), c_testName);

TEST(DocXCorpus, HoldsEveryConversion) {
    EXPECT_EQ(CorpusFiles(),
              (std::vector<std::string>{"ferry.python-docx.docx", "harbour.libreoffice.docx", "letter.libreoffice.docx",
                                        "memo.python-docx.docx", "recipe.libreoffice.docx", "regatta.libreoffice.docx",
                                        "roster.python-docx.docx", "trail.pandoc.docx"}));
}

// ---- pictures, shapes and text boxes ------------------------------------------------------------

// An object of objects.tsv: a picture, a shape or a text box, in reading order.
struct CReadingObject {
    int object;
    std::string kind;
    // The paragraph it stands in, counted as readings.tsv counts them.
    int paragraph;
    // Empty where the reading writes "-"; bytes -1.
    std::string name;
    std::string part;
    long long bytes;
    // EMU ("540000") or points as a VML style writes them ("56.6pt").
    std::string width;
    std::string height;
    // A text box's paragraphs.
    std::vector<std::string> texts;
};

std::string Given(const std::string& field) { return field == "-" ? std::string() : field; }

std::vector<CReadingObject> ObjectsOf(const std::string& file) {
    std::ifstream in(c_corpus + "objects.tsv", std::ios::binary);
    EXPECT_TRUE(in) << "objects.tsv is missing: run scripts/docx-corpus";
    std::vector<CReadingObject> objects;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        const std::vector<std::string> extent = fields.size() == 9 ? Split(fields[7], ',') : std::vector<std::string>{};
        if (fields.size() != 9 || extent.size() != 2) {
            ADD_FAILURE() << "a line of objects.tsv without nine columns and an extent of two lengths: " << line;
            continue;
        }
        if (fields[0] != file)
            continue;
        CReadingObject object{std::stoi(fields[1]), fields[2], std::stoi(fields[3]), Unescaped(Given(fields[4])),
                              Given(fields[5]), fields[6] == "-" ? -1 : std::stoll(fields[6]), extent[0], extent[1],
                              {}};
        if (fields[8] != "-") {
            for (const std::string& text : SplitEscaped(fields[8], 'p'))
                object.texts.push_back(Unescaped(text));
            // An empty box has one empty paragraph; SplitEscaped gives none for an empty field.
            if (object.texts.empty())
                object.texts.emplace_back();
        }
        if (object.object != int(objects.size()))
            ADD_FAILURE() << "objects.tsv counts the objects of " << file << " out of order: " << line;
        objects.push_back(std::move(object));
    }
    return objects;
}

// A length of objects.tsv in a root's unit, worked out exactly from its decimal digits: EMU are
// 914400 to the inch and points 72, the result rounded half up. So 56.6pt is 1132 twips and
// 1996.72, that is 1997, hundredths of a millimetre; 540000 EMU are 850.39, that is 850, twips
// and exactly 1500 hundredths of a millimetre.
long long InUnits(const std::string& length, long long unitsPerInch) {
    const bool points = length.ends_with("pt");
    long long digits = 0;
    long long scale = 1;
    bool fraction = false;
    for (char c : std::string_view(length).substr(0, length.size() - (points ? 2 : 0))) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + (c - '0');
        if (fraction)
            scale *= 10;
    }
    const long long numerator = digits * unitsPerInch;
    const long long denominator = scale * (points ? 72 : 914400);
    return (2 * numerator + denominator) / (2 * denominator);
}

// The call the host is asked for an object of the reading's kind.
DocXTest::CRecordingFactory::Call CallFor(const std::string& kind) {
    using Call = DocXTest::CRecordingFactory::Call;
    if (kind == "picture")
        return Call::EmbeddedImage;
    if (kind == "textbox")
        return Call::Frame;
    EXPECT_EQ(kind, "shape") << "a kind that objects.tsv does not have";
    return Call::Shape;
}

const char* CallName(DocXTest::CRecordingFactory::Call call) {
    using Call = DocXTest::CRecordingFactory::Call;
    switch (call) {
    case Call::LinkedImage: return "linked image";
    case Call::EmbeddedImage: return "embedded image";
    case Call::LinkedObject: return "linked object";
    case Call::EmbeddedObject: return "embedded object";
    case Call::Shape: return "shape";
    case Call::Frame: return "frame";
    }
    return "?";
}

// The recording factory, keeping as well the glyph it answered each call with, so that the test
// finds where the importer put it.
class CCorpusObjectFactory : public DocXTest::CRecordingFactory {
public:
    using CRecordingFactory::CRecordingFactory;

    CGlyph* CreateLinkedImage(const CString& link, const ImageProps& props) const override {
        return Kept(CRecordingFactory::CreateLinkedImage(link, props));
    }
    CGlyph* CreateEmbeddedImage(const Kernel::RefRawData* data, const ImageProps& props) const override {
        return Kept(CRecordingFactory::CreateEmbeddedImage(data, props));
    }
    CGlyph* CreateShape(const ImageProps& props) const override { return Kept(CRecordingFactory::CreateShape(props)); }
    CGlyph* CreateLinkedObject(const CString& source, const ObjectProps& props) const override {
        return Kept(CRecordingFactory::CreateLinkedObject(source, props));
    }
    CGlyph* CreateEmbeddedObject(const Kernel::RefRawData* data, const ObjectProps& props) const override {
        return Kept(CRecordingFactory::CreateEmbeddedObject(data, props));
    }
    CGlyph* CreateFrameObject(const FrameProps& props, CVantri*& text) const override {
        return Kept(CRecordingFactory::CreateFrameObject(props, text));
    }

    // In the order of m_calls.
    mutable std::vector<const CGlyph*> m_glyphs;

private:
    CGlyph* Kept(CGlyph* glyph) const {
        m_glyphs.push_back(glyph);
        return glyph;
    }
};

// A corpus file imported into a root of the unit through the recording factory: each call's
// record, each object as the reading gives it, each glyph where the importer put it.
class CCorpusObjectImport {
public:
    CCorpusObjectImport(const std::string& file, double unitsPerInch)
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(unitsPerInch))),
          m_text(m_root->GetFactory()->NewVantri()),
          m_factory(*m_root),
          m_reading(ObjectsOf(file)) {
        m_root->Append(m_text.get());
        m_imported = ImportCorpusFile(file, *m_text, &m_factory);
        // Objects are asked for one after the other: no corpus object holds another.
        const auto kindsCall = [](const CReadingObject& object) { return CallFor(object.kind); };
        m_made = m_imported && std::ranges::equal(m_factory.m_calls, m_reading, {}, {}, kindsCall);
    }
    ~CCorpusObjectImport() { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_text)); }

    // The record given for the object, by the index of the call among the calls of its kind.
    int IndexAmongItsKind(std::size_t object) const {
        const bool frame = m_factory.m_calls[object] == DocXTest::CRecordingFactory::Call::Frame;
        return int(std::count_if(m_factory.m_calls.begin(), m_factory.m_calls.begin() + std::ptrdiff_t(object),
                                 [&](DocXTest::CRecordingFactory::Call call) {
                                     return (call == DocXTest::CRecordingFactory::Call::Frame) == frame;
                                 }));
    }
    const BaseProps& Record(std::size_t object) const {
        const int index = IndexAmongItsKind(object);
        if (m_factory.m_calls[object] == DocXTest::CRecordingFactory::Call::Frame)
            return m_factory.m_frames[std::size_t(index)];
        return m_factory.m_images[std::size_t(index)].props;
    }
    // The body's paragraph (outside tables) whose glyphs hold the glyph; -1 for none.
    int ParagraphOf(const CGlyph* glyph) const {
        for (int i = 0; i + 1 < m_text->size(); ++i) {
            const CParagraph& paragraph = *m_text->GetParagraph(i);
            for (int g = 0; g + 1 < paragraph.size(); ++g) {
                if (paragraph.GetState(g).GetGlyph() == glyph)
                    return i;
            }
        }
        return -1;
    }

    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_text;
    CCorpusObjectFactory m_factory;
    std::vector<CReadingObject> m_reading;
    bool m_imported = false;
    // The importer asked for the reading's objects, of their kinds, in their order.
    bool m_made = false;
};

// The roots' units of the extents: twips, thousandths of a point, hundredths of a millimetre.
constexpr long long c_unitsPerInch[] = {1440, 72000, 2540};

class DocXCorpusObjectsTest : public testing::TestWithParam<std::string> {};

TEST_P(DocXCorpusObjectsTest, AsksTheHostForEachObjectOfTheIndependentReading) {
    const CCorpusObjectImport import(GetParam(), 1440);
    ASSERT_TRUE(import.m_imported);
    std::vector<std::string> expected;
    for (const CReadingObject& object : import.m_reading)
        expected.push_back(CallName(CallFor(object.kind)));
    std::vector<std::string> made;
    for (DocXTest::CRecordingFactory::Call call : import.m_factory.m_calls)
        made.push_back(CallName(call));
    EXPECT_EQ(made, expected);
}

// The picture's part and all its bytes reach the host; a shape and a text box have none.
TEST_P(DocXCorpusObjectsTest, HandsOnThePicturesOfTheIndependentReading) {
    const CCorpusObjectImport import(GetParam(), 1440);
    ASSERT_TRUE(import.m_made);
    for (std::size_t i = 0; i < import.m_reading.size(); ++i) {
        const CReadingObject& object = import.m_reading[i];
        SCOPED_TRACE("object " + std::to_string(i) + ", a " + object.kind);
        if (object.kind == "textbox")
            continue;
        const DocXTest::CRecordingFactory::CImage& image =
            import.m_factory.m_images[std::size_t(import.IndexAmongItsKind(i))];
        EXPECT_EQ(image.props.m_embeddedPart.ToUtf8(), object.part);
        EXPECT_EQ(image.data ? static_cast<long long>(image.data->GetSize()) : -1LL, object.bytes);
        if (object.part.ends_with(".png")) {
            EXPECT_TRUE(DocXTest::CRecordingFactory::Bytes(image.data).starts_with("\x89PNG\r\n\x1a\n"));
        }
    }
}

TEST_P(DocXCorpusObjectsTest, GivesTheNamesAndExtentsOfTheIndependentReading) {
    for (const long long unitsPerInch : c_unitsPerInch) {
        const CCorpusObjectImport import(GetParam(), double(unitsPerInch));
        ASSERT_TRUE(import.m_made);
        for (std::size_t i = 0; i < import.m_reading.size(); ++i) {
            const CReadingObject& object = import.m_reading[i];
            SCOPED_TRACE("object " + std::to_string(i) + ", a " + object.kind + ", " +
                         std::to_string(unitsPerInch) + " units to the inch");
            const BaseProps& record = import.Record(i);
            // A frame's record carries the object's name alone; the others, the picture's.
            const CString& name = object.kind == "textbox"
                                      ? record.m_name
                                      : import.m_factory.m_images[std::size_t(import.IndexAmongItsKind(i))]
                                            .props.m_pictureName;
            EXPECT_EQ(name.ToUtf8(), object.name);
            EXPECT_EQ(record.m_extent.cx, InUnits(object.width, unitsPerInch)) << object.width;
            EXPECT_EQ(record.m_extent.cy, InUnits(object.height, unitsPerInch)) << object.height;
        }
    }
}

TEST_P(DocXCorpusObjectsTest, PlacesEachObjectInTheParagraphOfTheIndependentReading) {
    const CCorpusObjectImport import(GetParam(), 1440);
    ASSERT_TRUE(import.m_made);
    const std::vector<CReadingRow> body = BodyReadingOf(GetParam());
    for (std::size_t i = 0; i < import.m_reading.size(); ++i) {
        const auto row = std::find_if(body.begin(), body.end(), [&](const CReadingRow& each) {
            return each.paragraph == import.m_reading[i].paragraph;
        });
        ASSERT_NE(row, body.end()) << "object " << i << " stands in no paragraph of the body in readings.tsv";
        EXPECT_EQ(import.ParagraphOf(import.m_factory.m_glyphs[i]), int(row - body.begin())) << "object " << i;
    }
}

// A text box's paragraphs go to the flowing-text object the host gave for it, and none of them
// to the body, whose paragraphs keep the reading's text.
TEST_P(DocXCorpusObjectsTest, FillsTheTextBoxesOfTheIndependentReading) {
    const CCorpusObjectImport import(GetParam(), 1440);
    ASSERT_TRUE(import.m_made);
    for (std::size_t i = 0; i < import.m_reading.size(); ++i) {
        if (import.m_reading[i].kind != "textbox")
            continue;
        const CVantri& box = *import.m_factory.m_boxes[std::size_t(import.IndexAmongItsKind(i))];
        EXPECT_EQ(ImportedParagraphs(box, box.size() - 2), import.m_reading[i].texts) << "object " << i;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < import.m_text->size() - 2; ++i)
        texts.push_back(CString(ReadingText(*import.m_text->GetParagraph(i)).text.c_str()).ToUtf8());
    std::vector<std::string> expected;
    for (const CReadingRow& row : BodyReadingOf(GetParam()))
        expected.push_back(row.text);
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, DocXCorpusObjectsTest, testing::ValuesIn(CorpusFiles()), c_testName);

// Every kind of object has a file that holds it, in DrawingML and in VML's fallback.
TEST(DocXCorpusObjects, HoldsEveryKind) {
    std::set<std::string> kinds;
    std::set<bool> inPoints;
    for (const std::string& file : CorpusFiles()) {
        for (const CReadingObject& object : ObjectsOf(file)) {
            kinds.insert(object.kind);
            inPoints.insert(object.width.ends_with("pt"));
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"picture", "shape", "textbox"}));
    EXPECT_EQ(inPoints, (std::set<bool>{false, true}));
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
