/*
 * Descends from a layout through columns and lines to runs, each level calling the next through a
 * virtual method, so a subclass can add work at one level and leave the rest to the base.
 */
#include "render/RunWalker.h"

#include "common/RecursiveLock.h"
#include "model/Root.h"

#include <algorithm>

namespace Host {

using namespace Vantri;

void CRunWalker::VisitClientLayout(CLayout* layout) {
    // Held until the last column is visited; a layout without a root passes null.
    const ZKRecursiveLock lock(layout->GetRoot() != nullptr ? layout->GetRoot()->GetCriticalSection() : nullptr, true);
    std::for_each(layout->begin(), layout->client_end(), [this](const auto& column) { VisitColumn(column.get()); });
}

void CRunWalker::VisitColumn(CColumn* column) {
    for (CLinePart* line : *column)
        VisitLine(line);
}

void CRunWalker::VisitLine(CLinePart* line) {
    const const_iterator end = line->end();
    for (const_iterator first = line->begin(); first != end;) {
        const CGlyphAtts* atts = first->GetAtts();
        // Attribute sets are compared by address, not content.
        const_iterator last = std::find_if(first, end, [atts](const CLayGlyphState& state) { return state.GetAtts() != atts; });
        // A run cut here resumes at the cut in the next round.
        if (IsHighlightShown())
            last = m_selection->GetRunEnd(line, first, last);
        VisitRun(line, first, last);
        first = last;
    }
}

bool CRunWalker::IsHighlightShown() const { return m_selection != nullptr && m_selection->IsHighlightVisible(); }

bool CRunWalker::IsSelected(const CLinePart* line, const_iterator state) const {
    return IsHighlightShown() && m_selection->Contains(line, state);
}

} // namespace Host
