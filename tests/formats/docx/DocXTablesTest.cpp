// The DOCX table reader, through whole packages and a host factory that records what it is told:
// the grid, rows and cells, merges, the calls to the host and the bounds on what it is asked to
// make. Lengths are the document's own by hand: at 72,000 units per inch a twip is 50 units and
// an eighth of a point 125.
#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"
#include "DocXSnippets.h"

#include "attributes/AttributeValues.h"
#include "attributes/ParaAtts.h"
#include "common/CompressionArchive.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/ObjectFactory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"
#include "support/ModelInvariants.h"
#include "support/TextBuilder.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// The using-declarations make two members callable from a test. The exception test needs both: it
// starts a second table read inside the host's call and compares the sink before and after.
class CTableReader : public CImportFormatDocX {
public:
    using CImportFormatDocX::GetSink;
    using CImportFormatDocX::ReadTable;
};

// Makes one flowing-text object of the root per grid cell and keeps the records it is given.
class CTableFactory : public ObjectFactory {
public:
    explicit CTableFactory(CRoot& root) : m_root(root) {}
    // Each cell is checked and then taken out of its root while the smart pointer still holds it.
    // This needs the roots to be alive, so a root that lends cells must be built before the
    // factory and go after it.
    ~CTableFactory() override {
        for (std::vector<Kernel::CPtr<CVantri>>& table : m_cells) {
            for (const Kernel::CPtr<CVantri>& cell : table) {
                EXPECT_TRUE(TestSupport::ModelIsWhole(*cell));
                cell->RemoveFromRoot();
            }
        }
    }

    // The steps run in a fixed order: count the call, run the hook, throw if asked to, record the
    // properties, then answer. A call that throws therefore leaves nothing in m_created or
    // m_cells, while m_calls still counts it. The override is const, which is why the records are
    // mutable.
    CGlyph* CreateTableObject(const TableProps& props, std::vector<CVantri*>& cells) const override {
        // The number is kept in a local because the hook may come back here and raise m_calls.
        // With the outer call at 1 and the nested one at 2, a throw set for 2 hits only the nested
        // call, even though m_calls is 2 when the outer one goes on.
        const int call = ++m_calls;
        if (m_onCreate) {
            // Taken out and cleared before it runs, since the hook reads a table that calls this
            // function again. Left in place, it would start itself over without end. A moved-from
            // function has no specified state, hence the explicit null on the next line.
            const std::function<void()> hook = std::move(m_onCreate);
            m_onCreate = nullptr;
            hook();
        }
        if (call == m_throwOnCall)
            AfxThrowArchiveException(CArchiveException::genericException);
        m_created.push_back(props);
        // A refused table is in m_created but gets no entry in m_cells, so the two lists need not
        // share indexes.
        if (!m_answers)
            return nullptr;
        m_cells.emplace_back();
        // With m_makeCells off the host still answers with a glyph but hands over no cell objects,
        // which keeps the tests of 100,000 cells and more cheap. Otherwise cells go out row by
        // row, so the index is row × columns + column.
        for (int i = 0; m_makeCells && i < props.m_rowCount * props.m_columnCount; ++i) {
            CRoot& root = i == m_foreignCell ? *m_foreignRoot : m_root;
            const Kernel::CPtr<CVantri> cell = root.GetFactory()->NewVantri();
            root.Append(cell.get());
            m_cells.back().push_back(cell);
            cells.push_back(cell.get());
        }
        // HoldsTable recognises an imported table by this glyph's runtime class, so the two must
        // change together.
        return new CGlyphAnchor(CString(u"table"));
    }
    // The second set of properties is kept apart from the first, so that a test can tell what was
    // known when the table was made from what reading its cells added.
    void FinishTableObject(const TableProps& props, CGlyph* glyph) const override {
        EXPECT_NE(glyph, nullptr);
        m_finished.push_back(props);
    }
    // Paragraph borders bring the reader here, which gives the exception test a way to fail in the
    // middle of a cell. The null answer means that no line attribute is supplied.
    CLineAtt* CreateLineAtt(int, int, bool, COLORREF, ObFactLineStyle::Type) const override {
        if (m_throwOnLine)
            AfxThrowArchiveException(CArchiveException::genericException);
        return nullptr;
    }

    // The table index counts the tables that were answered, in the order in which their cells were
    // made. A table made from inside the hook comes before the one whose call ran the hook.
    std::u16string CellText(int table, int cell) const { return TestSupport::TextOf(*m_cells[table][cell]); }
    const CVantri& Cell(int table, int cell) const { return *m_cells[table][cell]; }

    CRoot& m_root;
    bool m_answers = true;
    bool m_makeCells = true;
    // That cell's object comes from the other root.
    int m_foreignCell = -1;
    CRoot* m_foreignRoot = nullptr;
    // Compared with a count that starts at 1, so 0 means that no call throws.
    int m_throwOnCall = 0;
    bool m_throwOnLine = false;
    // Run once, at the start of the next call to make a table.
    mutable std::function<void()> m_onCreate;
    mutable int m_calls = 0;
    mutable std::vector<TableProps> m_created;
    mutable std::vector<TableProps> m_finished;
    // Holding references lets a test read the cells after the import, and lets the destructor
    // check them before it removes them.
    mutable std::vector<std::vector<Kernel::CPtr<CVantri>>> m_cells;
};

// A body imported into the text of a fresh root, whose own empty last paragraph follows it.
class CTableImport {
public:
    explicit CTableImport(double unitsPerInch = 72000.0)
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(unitsPerInch))),
          m_text(m_root->GetFactory()->NewVantri()),
          m_factory(*m_root) {
        m_root->Append(m_text.get());
    }
    // The body runs before any member is destroyed, so the text is checked while its root and the
    // factory still stand.
    ~CTableImport() { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_text)); }

    void Import(const std::string& body) {
        ImportPackage(m_format, {{"word/document.xml", DocumentXml(body)}, {"word/styles.xml", StylesXml("")}}, *m_text,
                      &m_factory);
    }

    // Two entries of the text are not imported paragraphs: its own empty last paragraph and the
    // one entry that size() counts beyond the paragraphs. A body of "before", a table and "after"
    // gives a size of 5 and so 3.
    int Imported() const { return m_text->size() - 2; }
    const CParagraph& Paragraph(int i) const { return *m_text->GetParagraph(i); }
    std::u16string Text(int i) const {
        std::u16string text;
        // Stops one short of the size, because a paragraph's last glyph is its end and no part of
        // its text.
        for (int g = 0; g + 1 < Paragraph(i).size(); ++g)
            text += Paragraph(i).GetState(g).GetGlyph()->AsCString().view();
        return text;
    }
    // A paragraph that holds a table glyph and its end, nothing more.
    bool HoldsTable(int i) const {
        return Paragraph(i).size() == 2 &&
               Paragraph(i).GetState(0).GetGlyph()->GetRuntimeClass() == &CGlyphAnchor::s_runtimeClass;
    }

    // Declared first because the text and the factory are built from it. Members are destroyed in
    // reverse order, so the factory can still take its cells out of the root.
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_text;
    CTableFactory m_factory;
    CTableReader m_format;
};

// ---- building tables ------------------------------------------------------------------------------

std::string Paragraph(const std::string& text, const std::string& pPr = "") {
    return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Empty properties leave out the whole w:tcPr element instead of writing an empty one. A cell
// without the element is a case of its own in the merge tests, different from one whose properties
// do not mention merging.
std::string Cell(const std::string& text, const std::string& tcPr = "") {
    return "<w:tc>" + (tcPr.empty() ? "" : "<w:tcPr>" + tcPr + "</w:tcPr>") + Paragraph(text) + "</w:tc>";
}

std::string Row(const std::string& cells, const std::string& trPr = "") {
    return "<w:tr>" + (trPr.empty() ? "" : "<w:trPr>" + trPr + "</w:trPr>") + cells + "</w:tr>";
}

// Widths are in twips: the default of 1000 makes a column of 50,000 units at 72,000 per inch.
std::string Grid(int columns, int width = 1000) {
    std::string grid = "<w:tblGrid>";
    for (int i = 0; i < columns; ++i)
        grid += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
    return grid + "</w:tblGrid>";
}

std::string Table(const std::string& content) { return "<w:tbl>" + content + "</w:tbl>"; }

// Rows without cells still count towards the table's size, which is the number of grid columns
// times the number of rows. That makes them a short way to reach the bounds: 50 columns by 2000
// rows are 100,000 cells.
std::string EmptyRows(int rows) {
    std::string xml;
    for (int i = 0; i < rows; ++i)
        xml += "<w:tr/>";
    return xml;
}

const std::string c_before = Paragraph("before");
const std::string c_after = Paragraph("after");

using Area = std::array<int, 4>;

// Turns the rectangles into arrays that can be written as plain lists in the cases. The order is
// left, top, right, bottom, with right and bottom one past the end: {0, 1, 2, 2} covers columns 0
// and 1 of row 1.
std::vector<Area> Areas(const TableProps& table) {
    std::vector<Area> areas;
    for (const CRect& area : table.m_mergedAreas)
        areas.push_back({int(area.left), int(area.top), int(area.right), int(area.bottom)});
    return areas;
}

// ---- a worked table -----------------------------------------------------------------------------

const std::string c_worked = Table(
    "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>"
    "<w:tblCellMar><w:top w:w=\"100\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:right w:w=\"120\" w:type=\"dxa\"/><w:bottom w:w=\"50\" w:type=\"pct\"/></w:tblCellMar></w:tblPr>"
    "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>" +
    Row(Cell("a", "<w:tcW w:w=\"2000\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/>"
                  "<w:tcBorders><w:top w:val=\"single\" w:sz=\"4\" w:color=\"FF0000\"/>"
                  "<w:left w:val=\"double\" w:sz=\"8\" w:color=\"auto\"/><w:insideH w:val=\"single\" w:sz=\"99\"/>"
                  "</w:tcBorders>") +
            Cell("b", "<w:tcW w:w=\"5000\" w:type=\"pct\"/><w:shd w:val=\"pct25\" w:color=\"000000\" w:fill=\"FFFFFF\"/>"),
        "<w:trHeight w:val=\"400\" w:hRule=\"exact\"/>") +
    Row(Cell("c", "<w:gridSpan w:val=\"2\"/><w:tcW w:w=\"5000\" w:type=\"dxa\"/>")));

// The host hears of a table twice. At creation it gets the columns and counts only; when the table
// is finished it also gets heights, margins, shading, borders and merges, which come from reading
// the rows and cells.
TEST(DocXTablesTest, AWorkedTableReachesTheHostWhole) {
    CTableImport import;
    import.Import(c_before + c_worked + c_after);
    const CTableFactory& host = import.m_factory;
    ASSERT_EQ(host.m_created.size(), 1u);
    ASSERT_EQ(host.m_finished.size(), 1u);

    // Made from the grid alone.
    const TableProps& created = host.m_created[0];
    EXPECT_EQ(created.m_columnWidths, (std::vector<int>{100000, 150000}));
    // The width is the sum of the columns, 2000 + 3000 twips at 50 units each. The height has the
    // same value and owes nothing to the rows, whose heights are not known yet.
    EXPECT_EQ(created.m_extent, CSize(250000, 250000));
    EXPECT_EQ(created.m_columnCount, 2);
    EXPECT_EQ(created.m_rowCount, 2);
    EXPECT_TRUE(created.m_rowHeights.empty());
    EXPECT_TRUE(created.m_cellShading.empty());

    // From here on the values come from the table, row and cell properties. The exact row height
    // is 400 × 50 = 20000, and the row that gives none gets 0. The margins are 108, 100 and 120
    // twips × 50 for left, top and right.
    const TableProps& table = host.m_finished[0];
    EXPECT_EQ(table.m_rowHeights, (std::vector<int>{20000, 0}));
    EXPECT_EQ(table.m_rowHeightRules, (std::vector<int>{RowHeightRule::Exact, RowHeightRule::Automatic}));
    // A percentage margin leaves its side as it was.
    EXPECT_EQ(table.m_frameRect, CRect(5400, 5000, 6000, 0));
    EXPECT_TRUE(table.m_automaticWidth);
    // Yellow fill; a quarter of black over white is (0 × 25 + 255 × 75) / 100 = 191 a byte.
    EXPECT_EQ(table.m_cellShading, (std::map<int, COLORREF>{{0, 0x00FFFF}, {1, 0xBFBFBF}}));
    ASSERT_EQ(table.m_cellBorders.size(), 1u);
    // Widths are eighths of a point at 125 units: 4 × 125 = 500 and 8 × 125 = 1000. The automatic
    // colour is stored as white. The w:insideH line leaves no trace, since only top and left are
    // set here.
    BaseProps::Borders borders;
    borders.m_top = {ObFactLineStyle::Single, 500, 0x0000FF};
    borders.m_left = {ObFactLineStyle::Double, 1000, 0xFFFFFF};
    EXPECT_EQ(*table.m_cellBorders.at(0), borders);
    // The span's cells give up their widths to the area: 250000 over its two columns.
    EXPECT_EQ(Areas(table), (std::vector<Area>{{0, 1, 2, 2}}));
    EXPECT_EQ(table.m_mergedAreaWidths, (std::vector<int>{125000}));
    // Keys are cell indexes, row × 2 + column, so 2 and 3 are the merged second row. Cell 1 has no
    // entry because its preferred width is a percentage.
    EXPECT_EQ(table.m_cellPreferredWidths, (std::map<int, int>{{0, 100000}, {2, 0}, {3, 0}}));

    EXPECT_EQ(host.CellText(0, 0), u"a");
    EXPECT_EQ(host.CellText(0, 1), u"b");
    EXPECT_EQ(host.CellText(0, 2), u"c");
    // The cell that the span covers still has an object of its own, which stays empty.
    EXPECT_EQ(host.CellText(0, 3), u"");

    // The table stands in a centred paragraph of its own.
    ASSERT_EQ(import.Imported(), 3);
    EXPECT_EQ(import.Text(0), u"before");
    EXPECT_TRUE(import.HoldsTable(1));
    // The table's own w:jc ends up on the paragraph that holds its glyph. The check on the
    // paragraph after it shows that the alignment does not carry over.
    EXPECT_EQ(import.Paragraph(1).GetAtts()->Get(ParaInt::AlignType), Align::Center);
    EXPECT_EQ(import.Text(2), u"after");
    EXPECT_EQ(import.Paragraph(2).GetAtts()->Get(ParaInt::AlignType), Align::Left);
}

// Reads the same table in two units. At 1440 units per inch a twip is 1 unit, so lengths come out
// as written, and the border of 4 eighths of a point is 10 twips and so 10 units.
TEST(DocXTablesTest, LengthsAreInTheRootsUnit) {
    struct Case {
        double unitsPerInch;
        std::vector<int> columns;
        int extent;
        int height;
        int margin;
        int border;
    } const cases[] = {
        {72000.0, {100000, 150000}, 250000, 20000, 5400, 500},
        {1440.0, {2000, 3000}, 5000, 400, 108, 10},
    };
    for (const Case& c : cases) {
        CTableImport import(c.unitsPerInch);
        import.Import(c_worked);
        ASSERT_EQ(import.m_factory.m_finished.size(), 1u) << c.unitsPerInch;
        const TableProps& table = import.m_factory.m_finished[0];
        EXPECT_EQ(table.m_columnWidths, c.columns) << c.unitsPerInch;
        EXPECT_EQ(table.m_extent.cx, c.extent) << c.unitsPerInch;
        EXPECT_EQ(table.m_rowHeights[0], c.height) << c.unitsPerInch;
        EXPECT_EQ(table.m_frameRect.left, c.margin) << c.unitsPerInch;
        EXPECT_EQ(table.m_cellBorders.at(0)->m_top.m_width, c.border) << c.unitsPerInch;
    }
}

// ---- rows, spans and merges ---------------------------------------------------------------------

struct GridCase {
    // Also becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    std::string rows;
    std::vector<Area> areas;
    // Each grid cell's text, row by row over three columns.
    std::vector<std::u16string> texts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// These strings must stand ahead of the case tables that use them: globals of one source file are
// initialised in the order of their definitions.
const std::string c_restart = "<w:vMerge w:val=\"restart\"/>";
const std::string c_continue = "<w:vMerge w:val=\"continue\"/>";
// Properties that say nothing of merging.
const std::string c_noMerge = "<w:tcW w:w=\"0\" w:type=\"auto\"/>";

// A vertical merge runs from its restart row to the first row whose cell in that column does not
// continue it, or to the end of the table. In the second case column 1 restarts in row 0 and is
// continued in rows 1 and 2, so its area is {1, 0, 2, 3}. A restart with nothing below it still
// gives an area, one row high.
const GridCase c_gridCases[] = {
    {"ASpanMakesTheNextCellTheOneAfterIt",
     Row(Cell("a") + Cell("b") + Cell("c")) + Row(Cell("d", "<w:gridSpan w:val=\"2\"/>") + Cell("e")),
     {{0, 1, 2, 2}},
     {u"a", u"b", u"c", u"d", u"", u"e"}},
    {"AVerticalMergeEndsWhereACellSaysNothingOfIt",
     Row(Cell("x") + Cell("m", c_restart) + Cell("x")) + Row(Cell("x") + Cell("", "<w:vMerge/>") + Cell("x")) +
         Row(Cell("x") + Cell("", c_continue) + Cell("x")) + Row(Cell("x") + Cell("n", c_noMerge) + Cell("x")),
     {{1, 0, 2, 3}},
     {u"x", u"m", u"x", u"x", u"", u"x", u"x", u"", u"x", u"x", u"n", u"x"}},
    {"AMergeOpenAtTheEndReachesTheLastRow",
     Row(Cell("m", c_restart) + Cell("x") + Cell("x")) + Row(Cell("", c_continue) + Cell("x") + Cell("x")) +
         Row(Cell("", c_continue) + Cell("x") + Cell("x")) + Row(Cell("", c_continue) + Cell("x") + Cell("x")),
     {{0, 0, 1, 4}},
     {u"m", u"x", u"x", u"", u"x", u"x", u"", u"x", u"x", u"", u"x", u"x"}},
    {"ARestartThatNothingContinuesIsOneRow",
     Row(Cell("m", c_restart) + Cell("x") + Cell("x")) + Row(Cell("y", c_noMerge) + Cell("x") + Cell("x")),
     {{0, 0, 1, 1}},
     {u"m", u"x", u"x", u"y", u"x", u"x"}},
    {"ACellWithoutPropertiesEndsAMerge",
     Row(Cell("m", c_restart) + Cell("x") + Cell("x")) + Row(Cell("y") + Cell("x") + Cell("x")),
     {{0, 0, 1, 1}},
     {u"m", u"x", u"x", u"y", u"x", u"x"}},
    {"ARestartEndsTheMergeBeforeIt",
     Row(Cell("x") + Cell("x") + Cell("m", c_restart)) + Row(Cell("x") + Cell("x") + Cell("", c_continue)) +
         Row(Cell("x") + Cell("x") + Cell("n", c_restart)) + Row(Cell("x") + Cell("x") + Cell("", c_continue)),
     {{2, 0, 3, 2}, {2, 2, 3, 4}},
     {u"x", u"x", u"m", u"x", u"x", u"", u"x", u"x", u"n", u"x", u"x", u""}},
    // The cell after the clamped span has no place left in its row.
    {"ASpanBeyondTheRowIsClampedToIt",
     Row(Cell("a") + Cell("b", "<w:gridSpan w:val=\"2147483647\"/>") + Cell("lost")) + Row(Cell("c") + Cell("d") + Cell("e")),
     {{1, 0, 3, 1}},
     {u"a", u"b", u"", u"c", u"d", u"e"}},
    // Each row starts at its own place, past the columns it leaves out, whatever the row before held.
    {"EveryRowStartsAtItsPlaceInTheGrid",
     Row(Cell("b") + Cell("c"), "<w:gridBefore w:val=\"1\"/>") + Row(Cell("d")) +
         Row(Cell("z"), "<w:gridBefore w:val=\"2\"/>"),
     {},
     {u"", u"b", u"c", u"d", u"", u"", u"", u"", u"z"}},
};

class DocXTableGrid : public testing::TestWithParam<GridCase> {};

// Every case has three columns, so the number of texts also fixes the number of rows: 12 texts
// stand for four rows. Cells that are covered or left out must be there and empty.
TEST_P(DocXTableGrid, PutsEachCellInItsPlace) {
    const GridCase& c = GetParam();
    CTableImport import;
    import.Import(Table(Grid(3) + c.rows));
    // Asserted, not just expected, because the lines below index the first table.
    ASSERT_EQ(import.m_factory.m_finished.size(), 1u);
    EXPECT_EQ(Areas(import.m_factory.m_finished[0]), c.areas);
    ASSERT_EQ(import.m_factory.m_cells[0].size(), c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i)
        EXPECT_EQ(import.m_factory.CellText(0, int(i)), c.texts[i]) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, DocXTableGrid, testing::ValuesIn(c_gridCases),
                         [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Only the first w:trHeight of a row counts: 300 × 50 = 15000, not the 500 after it. A height
// without w:hRule is kept, 200 × 50 = 10000, while its rule stays automatic, so a height above
// zero does not imply a fixed row.
TEST(DocXTablesTest, EachRowHasTheFirstHeightItGivesOrAnAutomaticOne) {
    CTableImport import;
    import.Import(Table(Grid(1) +
                        Row(Cell("a"), "<w:trHeight w:val=\"300\" w:hRule=\"atLeast\"/><w:trHeight w:val=\"500\" w:hRule=\"exact\"/>") +
                        Row(Cell("b")) + Row(Cell("c"), "<w:trHeight w:val=\"200\"/>")));
    ASSERT_EQ(import.m_factory.m_finished.size(), 1u);
    const TableProps& table = import.m_factory.m_finished[0];
    EXPECT_EQ(table.m_rowHeights, (std::vector<int>{15000, 0, 10000}));
    EXPECT_EQ(table.m_rowHeightRules,
              (std::vector<int>{RowHeightRule::AtLeast, RowHeightRule::Automatic, RowHeightRule::Automatic}));
}

// ---- a cell's text ------------------------------------------------------------------------------

TEST(DocXTablesTest, ACellsParagraphsKeepTheirOwnAttributes) {
    CTableImport import;
    import.Import(Table(Grid(2) + Row("<w:tc>" + Paragraph("one", "<w:jc w:val=\"right\"/>") + Paragraph("two") +
                                      Paragraph("three", "<w:jc w:val=\"center\"/>") + "</w:tc>" +
                                      "<w:tc>" + Paragraph("only", "<w:jc w:val=\"both\"/>") + "</w:tc>")));
    ASSERT_EQ(import.m_factory.m_cells.size(), 1u);
    // One end after each paragraph but the last, which ends with the cell's own.
    const CVantri& cell = import.m_factory.Cell(0, 0);
    EXPECT_EQ(import.m_factory.CellText(0, 0), u"one\ntwo\nthree");
    // Three paragraphs and the one entry that size() counts beyond them. A fourth, empty paragraph
    // would show here if the cell's own end were not used for the last one.
    ASSERT_EQ(cell.size(), 4);
    EXPECT_EQ(cell.GetParagraph(0)->GetAtts()->Get(ParaInt::AlignType), Align::Right);
    // This paragraph gives no alignment, so it must not take over the one from the paragraph
    // before it.
    EXPECT_EQ(cell.GetParagraph(1)->GetAtts()->Get(ParaInt::AlignType), Align::Left);
    EXPECT_EQ(cell.GetParagraph(2)->GetAtts()->Get(ParaInt::AlignType), Align::Center);
    const CVantri& single = import.m_factory.Cell(0, 1);
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single.GetParagraph(0)->GetAtts()->Get(ParaInt::AlignType), Align::Justify);
}

// One call in all means that the host is not even asked for the inner table, and the inner text
// does not spill into the outer cell.
TEST(DocXTablesTest, ATableInsideACellIsLeftOut) {
    CTableImport import;
    import.Import(Table(Grid(1) + Row("<w:tc>" + Table(Grid(1) + Row(Cell("inner"))) + Paragraph("outer") + "</w:tc>")));
    EXPECT_EQ(import.m_factory.m_calls, 1);
    EXPECT_EQ(import.m_factory.CellText(0, 0), u"outer");
}

TEST(DocXTablesTest, ACellObjectOfAnotherRootIsNone) {
    // Built before the import and so destroyed after it: the factory's destructor takes the
    // foreign cell out of this root.
    CRoot other(nullptr, CUnit(72000.0));
    CTableImport import;
    import.m_factory.m_foreignRoot = &other;
    import.m_factory.m_foreignCell = 0;
    import.Import(Table(Grid(2) + Row(Cell("a") + Cell("b")) + Row(Cell("c") + Cell("d"))));
    // Without an object the cell is skipped and the current cell stays: the row's next cell
    // finds none either, until the next row starts at its own place.
    EXPECT_EQ(import.m_factory.CellText(0, 0), u"");
    EXPECT_EQ(import.m_factory.CellText(0, 1), u"");
    EXPECT_EQ(import.m_factory.CellText(0, 2), u"c");
    EXPECT_EQ(import.m_factory.CellText(0, 3), u"d");
    // The missing cell does not stop the table, which is still finished once.
    EXPECT_EQ(import.m_factory.m_finished.size(), 1u);
}

// ---- tables left out ----------------------------------------------------------------------------

struct SkipCase {
    const char* name;
    std::string table;
    // Whether the host returns a glyph when asked. The next field says whether the table ends up
    // in the text, and the last how often errTooLarge is reported. A table skipped for want of
    // columns or by the host's refusal is not reported.
    bool answers;
    bool made;
    int reports;
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

// The bounds are tested from both sides. 63 columns pass and 64 do not; 50 × 2000 = 100,000 cells
// pass and 11 × 9091 = 100,001 do not.
const SkipCase c_skipCases[] = {
    {"NoGrid", Table(Row(Cell("a"))), true, false, 0},
    {"AGridWithoutColumns", Table("<w:tblGrid/>" + Row(Cell("a"))), true, false, 0},
    {"TheHostMakesNothing", Table(Grid(1) + Row(Cell("a"))), false, false, 0},
    {"SixtyThreeColumns", Table(Grid(63) + Row("")), true, true, 0},
    {"SixtyFourColumns", Table(Grid(64) + Row("")), true, false, 1},
    {"AHundredThousandCells", Table(Grid(50) + EmptyRows(2000)), true, true, 0},
    {"OneCellMore", Table(Grid(11) + EmptyRows(9091)), true, false, 1},
};

class DocXTableLeftOut : public testing::TestWithParam<SkipCase> {};

TEST_P(DocXTableLeftOut, LeavesTheTextAroundIt) {
    const SkipCase& c = GetParam();
    const CReports reports;
    CTableImport import;
    import.m_factory.m_answers = c.answers;
    import.m_factory.m_makeCells = false;
    import.Import(c_before + c.table + c_after);
    EXPECT_EQ(import.m_factory.m_finished.size(), c.made ? 1u : 0u);
    // Builds a list of as many equal codes as the case expects. For 0 the list is empty, so an
    // unexpected report fails the case too.
    EXPECT_EQ(reports.Codes(), std::vector<LONG>(std::size_t(c.reports), ZKCompressionArchive::errTooLarge));
    // A table left out leaves no empty paragraph behind: two paragraphs remain, against three when
    // it was made.
    ASSERT_EQ(import.Imported(), c.made ? 3 : 2);
    EXPECT_EQ(import.Text(0), u"before");
    EXPECT_EQ(import.Text(import.Imported() - 1), u"after");
}

INSTANTIATE_TEST_SUITE_P(Cases, DocXTableLeftOut, testing::ValuesIn(c_skipCases),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The bound covers the import as a whole. Ten tables of 50 × 2000 cells use up the million
// exactly, each within the bound for one table. The eleventh has a single cell, yet it is refused
// before the host is called and reported once.
TEST(DocXTablesTest, AnImportAsksTheHostForAMillionCellsAtMost) {
    const CReports reports;
    CTableImport import;
    import.m_factory.m_makeCells = false;
    std::string body;
    for (int i = 0; i < 10; ++i)
        body += Table(Grid(50) + EmptyRows(2000));
    import.Import(body + Table(Grid(1) + EmptyRows(1)));
    EXPECT_EQ(import.m_factory.m_calls, 10);
    EXPECT_EQ(reports.Codes(), (std::vector<LONG>{ZKCompressionArchive::errTooLarge}));
    EXPECT_EQ(import.Imported(), 10);
}

// ---- exceptions from the host -------------------------------------------------------------------

// The reader is caught in the middle of an import, where a table of its own is read from inside
// the host's call for the document's table; the host throws while that table is read. The
// reader must stand as before, and the document's table then reads as if nothing had happened.
TEST(DocXTablesTest, AnExceptionFromTheHostLeavesTheReaderAsItWas) {
    struct Case {
        const char* name;
        // Chooses where the host throws: in the call that makes the inner table, or later, at the
        // paragraph border in its second cell, when one cell has already been read.
        bool fromCreate;
    } const cases[] = {
        {"making the table", true},
        {"reading a cell", false},
    };
    for (const Case& c : cases) {
        CTableImport import;
        CTableFactory& host = import.m_factory;
        CSnippets snippets;
        IClassProperty* inner = snippets.Parse(
            Table(Grid(2) + Row(Cell("p") + "<w:tc>" + Paragraph("q", "<w:pBdr><w:top w:val=\"single\"/></w:pBdr>") + "</w:tc>")));
        // Runs inside Import, while the reader is in the middle of the document's table. The
        // captured references are locals of this loop pass and outlive that call.
        host.m_onCreate = [&] {
            CGlyphSink* const sink = import.m_format.GetSink();
            // The outer call is already counted, so the next number belongs to the inner table. In
            // the other case 0 lets the inner table be made and the border throws instead.
            host.m_throwOnCall = c.fromCreate ? host.m_calls + 1 : 0;
            host.m_throwOnLine = !c.fromCreate;
            EXPECT_THROW(import.m_format.ReadTable(inner), CArchiveException) << c.name;
            host.m_throwOnLine = false;
            EXPECT_EQ(import.m_format.GetSink(), sink) << c.name;
        };
        import.Import(c_before + Table(Grid(1) + Row(Cell("outer"))) + c_after);
        ASSERT_FALSE(host.m_cells.empty()) << c.name;
        // The outer table's cells are the last entry in both cases. When making the inner table
        // throws it is the only one; when a cell throws, the inner table's cells were recorded
        // before it.
        EXPECT_EQ(host.CellText(int(host.m_cells.size()) - 1, 0), u"outer") << c.name;
        ASSERT_EQ(import.Imported(), 3) << c.name;
        EXPECT_EQ(import.Text(0), u"before") << c.name;
        EXPECT_TRUE(import.HoldsTable(1)) << c.name;
        EXPECT_EQ(import.Text(2), u"after") << c.name;
    }
}

} // namespace
