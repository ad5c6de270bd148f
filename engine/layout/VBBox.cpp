#include "layout/VBBox.h"

#include "common/RecursiveLock.h"
#include "layout/Column.h"

namespace Vantri {

void CVBBox::VisitColumn(CColumn* column, CLayPos begin, CLayPos end) {
    if (column->IsOverflow())
        return;
    // Held over the draw too: the host draws in its listener while no edit can intervene.
    ZKRecursiveLock lock(column->GetCriticalSection(), true);
    m_bbox.SetRectEmpty();
    CVisitorLayout::VisitColumn(column, begin, end);
    VisitBBox(column, m_bbox);
}

void CVBBox::VisitLine(CLinePart* line, const_iterator, const_iterator) {
    m_bbox.UnionRect(m_bbox, line->GetBBox());
}

void CVInvalidater::VisitBBox(CColumn* column, const CRect& box) { column->AddInvalidArea(box); }

void CVDrawer::VisitBBox(CColumn* column, const CRect& box) {
    column->AddInvalidArea(box);
    column->Draw(box, m_flag);
}

} // namespace Vantri
