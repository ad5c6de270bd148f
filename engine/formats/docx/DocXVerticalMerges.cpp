/*
 * Turns vertically merged cells into merged areas of the table being read. The table's current
 * cell is the shared state: Restart and Close derive column and row from it, so they must run
 * while it still points at the cell concerned. CloseAll goes by the row count instead.
 */
#include "formats/docx/DocXVerticalMerges.h"

#include "model/ImportedObjectProps.h"

#include <cstddef>

namespace Vantri::DocX {

namespace {

constexpr int c_none = -1;

} // namespace

CVerticalMerges::CVerticalMerges(TableProps& table)
    : m_table(table), m_openSince(std::size_t(table.m_columnCount > 0 ? table.m_columnCount : 0), c_none) {}

// Callers test m_openSince first; it is empty without columns, which prevents a division by zero.
// Cell 7 of 3 columns is column 1, row 2.
int CVerticalMerges::Column() const { return m_table.m_currentCell % m_table.m_columnCount; }

int CVerticalMerges::Row() const { return m_table.m_currentCell / m_table.m_columnCount; }

void CVerticalMerges::Restart() {
    if (m_openSince.empty() || m_table.m_currentCell < 0)
        return;
    Close();
    m_openSince[std::size_t(Column())] = Row();
}

void CVerticalMerges::Close() {
    if (m_openSince.empty() || m_table.m_currentCell < 0)
        return;
    int& since = m_openSince[std::size_t(Column())];
    if (since == c_none)
        return;
    // Opened at row 1 and closed at row 4, the merge spans 3 rows; the current row stays out.
    m_table.MergeCells(CPoint(Column(), since), Row() - since);
    since = c_none;
}

void CVerticalMerges::CloseAll() {
    for (std::size_t column = 0; column < m_openSince.size(); ++column) {
        int& since = m_openSince[column];
        if (since == c_none)
            continue;
        m_table.MergeCells(CPoint(int(column), since), m_table.m_rowCount - since);
        since = c_none;
    }
}

} // namespace Vantri::DocX
