/*
 * Cuts composed text into runs for drawing, with the selection as an extra border. The column and
 * range entries lend m_selection the layout's own selection for the length of the walk; VisitLine
 * reads it while splitting, and IsSelected answers from the same field. A range visits its columns
 * inside that loan, so when there is a selection they find it set and leave it.
 */
#include "layout/VRenderer.h"

#include "layout/Column.h"
#include "layout/LayRange.h"
#include "layout/Layout.h"
#include "model/Selection.h"

#include <algorithm>
#include <utility>

namespace Vantri {

constinit const CRuntimeClass CVRenderer::s_runtimeClass =
    MakeRuntimeClass<CVRenderer, CObject>("Vantri::CVRenderer", NO_SCHEMA, nullptr);

template <class F>
void CVRenderer::WithSelectionOf(const CLayout* layout, F f) {
    if (m_selection != nullptr || layout == nullptr) {
        f();
        return;
    }
    const CSelection* previous = std::exchange(m_selection, layout->GetSelectionIfAny());
    try {
        f();
    } catch (...) {
        m_selection = previous;
        throw;
    }
    m_selection = previous;
}

void CVRenderer::VisitColumn(CColumn* column) {
    if (column != nullptr)
        WithSelectionOf(column->GetLayout(), [&] { CVisitorLayout::VisitColumn(column); });
}

void CVRenderer::VisitRange(const CLayRange& range) {
    WithSelectionOf(range.gbegin().GetLayout(), [&] { CVisitorLayout::VisitRange(range); });
}

void CVRenderer::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    const bool cut = m_selection != nullptr && m_selection->IsHighlightVisible();
    while (first < last) {
        const_iterator runEnd = GetRunEnd(first, last);
        // At least one state is taken, since a run end at first would keep the loop from ever
        // moving on.
        if (cut)
            runEnd = std::max(m_selection->GetRunEnd(line, first, runEnd), first + 1);
        VisitRun(line, first, runEnd);
        first = runEnd;
    }
}

bool CVRenderer::IsSelected(const CLinePart* line, const_iterator state) const {
    return m_selection != nullptr && m_selection->IsHighlightVisible() && m_selection->Contains(line, state);
}

} // namespace Vantri
