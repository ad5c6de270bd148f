// The table reader of CImportFormatDocX: the grid, rows and cells of a "w:tbl" into the host's
// table object, each cell's text into the flowing-text object the host gives it.
//
// The host sees the grid and the counts when it makes the table, and everything else (heights,
// spans, merges, borders, widths, shading, margins) only when it is told the table is finished.
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/AttributeValues.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/StyleSheet.h"
#include "formats/docx/DocXVerticalMerges.h"
#include "formats/docx/DocXStyle.h"
#include "model/GlyphSink.h"
#include "model/ObjectFactory.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vantri {

using DocX::CNamedValue;

namespace {

enum WidthType : int { c_nil = 0, c_percent = 1, c_twips = 2, c_auto = 3 };

constexpr CNamedValue c_widthTypes[] = {
    {u"nil", c_nil}, {u"pct", c_percent}, {u"dxa", c_twips}, {u"auto", c_auto}, {nullptr, c_nil},
};

constexpr int c_restart = 1;
constexpr int c_continue = 2;

// An absent "w:val" reads as the empty text: neither restart nor continue, yet still a merge.
constexpr CNamedValue c_verticalMerges[] = {
    {u"restart", c_restart}, {u"continue", c_continue}, {nullptr, -1},
};

constexpr CNamedValue c_heightRules[] = {
    {u"auto", RowHeightRule::Automatic},
    {u"exact", RowHeightRule::Exact},
    {u"atLeast", RowHeightRule::AtLeast},
    {nullptr, RowHeightRule::Automatic},
};

// As the paragraph reader reads "w:jc" and border styles.
constexpr const WCHAR* c_tableTooLarge = u"word/document.xml: a table with too many cells is left out";

int WidthTypeOf(IClassProperty* element) { return DocX::Lookup(c_widthTypes, element, u"w:type"); }

// The host's cell objects the import may write to: those of the importing root.
std::vector<CVantri*> CellsOfRoot(std::vector<CVantri*> cells, const CRoot* root) {
    for (CVantri*& cell : cells) {
        if (cell != nullptr && (root == nullptr || cell->GetRoot() != root))
            cell = nullptr;
    }
    return cells;
}

} // namespace

// A cell's text goes to its own sink; whatever happens, the text around the table goes on as it
// was.
class CImportFormatDocX::CTableCellScope {
public:
    CTableCellScope(CImportFormatDocX& format, CVantri* text) : m_format(format), m_sink(text->NewSink()) {
        m_format.PushSinkState();
        m_format.m_sink = m_sink.get();
    }
    ~CTableCellScope() { m_format.PopSinkState(); }
    CTableCellScope(const CTableCellScope&) = delete;
    CTableCellScope& operator=(const CTableCellScope&) = delete;

private:
    CImportFormatDocX& m_format;
    std::unique_ptr<CGlyphSink> m_sink;
};

void CImportFormatDocX::ReadTable(IClassProperty* tbl) {
    const ObjectFactory* factory = GetObjectFactory();
    IClassProperty* grid = tbl->GetChild(u"w:tblGrid");
    if (factory == nullptr || grid == nullptr)
        return;
    std::vector<IClassProperty*> columns;
    grid->GetChildren(columns, u"w:gridCol");
    std::vector<IClassProperty*> rows;
    tbl->GetChildren(rows, u"w:tr");
    if (columns.empty())
        return;
    const std::int64_t cellCount = std::int64_t(columns.size()) * std::int64_t(rows.size());
    if (columns.size() > std::size_t(m_limits.tableColumns) || cellCount > m_limits.tableCells ||
        m_tableCells + cellCount > m_limits.importTableCells) {
        ZKCompressionArchive::ReportError(ZKCompressionArchive::errTooLarge, c_tableTooLarge);
        return;
    }

    CDocXStyle scratch;
    TableProps table;
    std::int64_t extent = 0;
    for (IClassProperty* column : columns) {
        const int width = Lengths().FromTwips(column->GetAttributeInt(u"w:w"));
        table.m_columnWidths.push_back(width);
        extent += width;
    }
    table.m_extent.cx = table.m_extent.cy = SaturateToInt(extent);
    table.m_columnCount = int(columns.size());
    table.m_rowCount = int(rows.size());

    m_tableCells += cellCount;
    std::vector<CVantri*> hostCells;
    const Kernel::CPtr<CGlyph> glyph(factory->CreateTableObject(table, hostCells));
    if (!glyph)
        return;
    const std::vector<CVantri*> cells = CellsOfRoot(std::move(hostCells), m_sink->GetRoot());

    table.m_currentCell = 0;
    DocX::CVerticalMerges merge(table);
    int row = 0;
    std::vector<IClassProperty*> children;
    tbl->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:tr") {
            ReadTableRow(child, table, cells, merge, row);
            if (table.m_rowHeights.size() <= std::size_t(row)) {
                table.m_rowHeights.push_back(0);
                table.m_rowHeightRules.push_back(RowHeightRule::Automatic);
            }
            ++row;
        } else if (name == u"w:tblPr") {
            ReadTableProperties(child, scratch, table);
        }
    }
    merge.CloseAll();

    m_sink->Add(glyph.get());
    table.MergePreferredWidths();
    factory->FinishTableObject(table, glyph.get());
    // The table glyph ends a paragraph of its own, which carries the table's alignment.
    const CStyleSheet* sheet = GetStyleSheet();
    const CParaAtts* defaults = sheet != nullptr ? sheet->GetDefaultParaAtts() : nullptr;
    const Kernel::CValuePtr<CParaAtts> atts = m_atts.Applied(defaults, scratch.m_paraDelta.get());
    const Kernel::CPtr<CGlyph> end(CGlyphFactory::GetInstance()->NewEop(atts.get()));
    m_sink->Add(end.get());
}

void CImportFormatDocX::ReadTableProperties(IClassProperty* tblPr, CDocXStyle& scratch, TableProps& table) const {
    std::vector<IClassProperty*> children;
    tblPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:jc")
            scratch.m_paraDelta->Add(ParaInt::AlignType, DocX::AlignmentOf(child));
        else if (name == u"w:tblCellMar")
            ReadTableCellMargins(child, table.m_frameRect);
        else if (name == u"w:tblW" && WidthTypeOf(child) == c_auto)
            table.m_automaticWidth = true;
    }
}

void CImportFormatDocX::ReadTableCellMargins(IClassProperty* margins, CRect& rect) const {
    std::vector<IClassProperty*> children;
    margins->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:top")
            ReadTableCellMargin(child, rect.top);
        else if (name == u"w:left")
            ReadTableCellMargin(child, rect.left);
        else if (name == u"w:right")
            ReadTableCellMargin(child, rect.right);
        else if (name == u"w:bottom")
            ReadTableCellMargin(child, rect.bottom);
    }
}

void CImportFormatDocX::ReadTableCellMargin(IClassProperty* margin, LONG& value) const {
    if (WidthTypeOf(margin) == c_twips)
        value = Lengths().FromTwips(margin->GetAttributeInt(u"w:w"));
}

void CImportFormatDocX::ReadTableRow(IClassProperty* tr, TableProps& table, const std::vector<CVantri*>& cells,
                                     DocX::CVerticalMerges& merge, int row) {
    // Whatever the row before held, this row's cells start at its own place in the grid.
    int before = 0;
    if (IClassProperty* trPr = tr->GetChild(u"w:trPr")) {
        if (IClassProperty* gridBefore = trPr->GetChild(u"w:gridBefore"))
            before = std::clamp(gridBefore->GetAttributeInt(u"w:val"), 0, table.m_columnCount);
    }
    table.m_currentCell = row * table.m_columnCount + before;
    std::vector<IClassProperty*> children;
    tr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:tc")
            ReadTableCell(child, table, cells, merge, row);
        else if (name == u"w:trPr")
            ReadTableRowProperties(child, table, row);
    }
}

void CImportFormatDocX::ReadTableRowProperties(IClassProperty* trPr, TableProps& table, int row) const {
    std::vector<IClassProperty*> heights;
    trPr->GetChildren(heights, u"w:trHeight");
    for (IClassProperty* height : heights) {
        if (table.m_rowHeights.size() > std::size_t(row))
            return;
        table.m_rowHeights.push_back(Lengths().FromTwips(height->GetAttributeInt(u"w:val")));
        table.m_rowHeightRules.push_back(DocX::Lookup(c_heightRules, height, u"w:hRule"));
    }
}

void CImportFormatDocX::ReadTableCell(IClassProperty* tc, TableProps& table, const std::vector<CVantri*>& cells,
                                      DocX::CVerticalMerges& merge, int row) {
    const int index = table.m_currentCell;
    // A cell past the row's last column has no place in the grid.
    if (index >= (row + 1) * table.m_columnCount || index >= int(cells.size()) || cells[std::size_t(index)] == nullptr)
        return;
    CVantri* text = cells[std::size_t(index)];
    int span = 1;
    bool hasProperties = false;
    // Each paragraph's end is added only when another paragraph follows: the last paragraph ends
    // with the end the cell's text already has.
    Kernel::CPtr<CGlyph> pending;
    {
        const CTableCellScope scope(*this, text);
        std::vector<IClassProperty*> children;
        tc->GetChildren(children);
        for (IClassProperty* child : children) {
            const CString name = child->GetName();
            if (name == u"w:p") {
                if (pending)
                    m_sink->Add(pending.get());
                pending = ReadParagraph(child, false);
            } else if (name == u"w:tcPr") {
                span = ReadTableCellProperties(child, table, merge);
                hasProperties = true;
            }
        }
    }
    // A cell that says nothing of merging ends its column's merge like one without "w:vMerge".
    if (!hasProperties)
        merge.Close();
    const auto* end = DynamicDownCast<CGlyphEop>(pending.get());
    if (end != nullptr && end->GetAtts() && text->size() >= 2)
        text->GetLastNonSentinalParagraph()->SetAtts(end->GetAtts().get());
    table.m_currentCell = index + span;
}

int CImportFormatDocX::ReadTableCellProperties(IClassProperty* tcPr, TableProps& table, DocX::CVerticalMerges& merge) const {
    const int cellsLeft = table.m_columnCount - table.m_currentCell % table.m_columnCount;
    int span = 1;
    bool vertical = false;
    std::vector<IClassProperty*> children;
    tcPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:shd") {
            ReadShade(child, table);
        } else if (name == u"w:gridSpan") {
            int value = 0;
            if (ReadIntProperty(child, u"w:val", value)) {
                span = std::clamp(value, 1, cellsLeft);
                table.MergeCells(span, true);
            }
        } else if (name == u"w:vMerge") {
            if (DocX::Lookup(c_verticalMerges, child, u"w:val") == c_restart)
                merge.Restart();
            vertical = true;
        } else if (name == u"w:tcBorders") {
            auto borders = std::make_unique<BaseProps::Borders>();
            ReadTableCellBorders(child, *borders);
            table.SetBorders(borders.get());
            borders.release();
        } else if (name == u"w:tcW" && WidthTypeOf(child) == c_twips) {
            table.SetPreferredWidth(Lengths().FromTwips(child->GetAttributeInt(u"w:w")));
        }
    }
    if (!vertical)
        merge.Close();
    return span;
}

void CImportFormatDocX::ReadTableCellBorders(IClassProperty* tcBorders, BaseProps::Borders& borders) const {
    std::vector<IClassProperty*> children;
    tcBorders->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:top")
            ReadTableCellBorders(child, borders.m_top);
        else if (name == u"w:left")
            ReadTableCellBorders(child, borders.m_left);
        else if (name == u"w:bottom")
            ReadTableCellBorders(child, borders.m_bottom);
        else if (name == u"w:right")
            ReadTableCellBorders(child, borders.m_right);
    }
}

void CImportFormatDocX::ReadTableCellBorders(IClassProperty* border, BaseProps::Border& line) const {
    line.m_width = Lengths().FromEighthsOfAPoint(border->GetAttributeInt(u"w:sz"));
    // An automatic colour is white; whether one was given is not kept.
    DocX::ReadColour(border, u"w:color", line.m_colour);
    line.m_lineStyle = DocX::BorderStyleOf(border);
}

void CImportFormatDocX::ReadShade(IClassProperty* shd, TableProps& table) const {
    COLORREF colour = 0;
    if (DocX::ReadShading(shd, colour))
        table.m_cellShading[table.m_currentCell] = colour;
}

} // namespace Vantri
