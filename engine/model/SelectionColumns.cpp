// The selection's column selection: the column selecter it makes on first use sets its ranges.
#include "model/Selection.h"

#include "layout/Column.h"
#include "layout/Layout.h"

namespace Vantri {

void CSelection::ColumnSelect(CColumn* column, const CPoint& point, bool extend) {
    if (column == nullptr)
        return;
    if (m_columnSelecter == nullptr)
        m_columnSelecter = std::make_unique<CColumnSelecter>(this);
    // The flag is true just while Select runs. The handler puts it back before rethrowing, so a
    // Select that throws doesn't leave the selection marked as column selecting.
    m_columnSelecting = true;
    try {
        m_columnSelecter->Select(column, point, extend, this);
    } catch (...) {
        m_columnSelecting = false;
        throw;
    }
    m_columnSelecting = false;
}

void CSelection::SetNotColumnSelection() {
    if (m_columnSelecter != nullptr)
        m_columnSelecter->Clear();
}

void CSelection::UndoColumnSelection(const CUndoColumnSelection& record) {
    // A record may be undone before any column was selected here, so the selecter is made first,
    // as in ColumnSelect.
    if (m_columnSelecter == nullptr)
        m_columnSelecter = std::make_unique<CColumnSelecter>(this);
    m_columnSelecter->UndoColumnSelection(record);
}

CUndoColumnSelection* CSelection::GetUndoColumnSelection() const {
    return m_columnSelecter != nullptr ? m_columnSelecter->GetUndoColumnSelection() : nullptr;
}

ColumnRects CSelection::GetColumnSelectCoverage() const {
    return m_columnSelecter != nullptr ? m_columnSelecter->GetCoverage(true) : ColumnRects();
}

void CSelection::DrawColumnSelection() const {
    // Without a selecter the coverage is empty and nothing is drawn.
    for (const CColumnRect& covered : GetColumnSelectCoverage()) {
        CColumn* column = covered.GetColumn();
        const CLayout* layout = column->GetLayout();
        // Skips a rectangle whose column stands in no layout, or whose layout did not ask to be
        // told of selection drawing. The remaining rectangles are invalidated and drawn one at a
        // time.
        if (layout == nullptr || !layout->GetWantDrawSelectionNotifications())
            continue;
        column->AddInvalidArea(covered.GetRect());
        column->DrawInvalidArea(DrawInvalidAreaMode::ComposedLines);
    }
}

} // namespace Vantri
