#include "layout/VBBox.h"

#include "base/Locks.h"
#include "layout/Column.h"
#include "layout/LinePart.h"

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

namespace {

// The walk from the column's start to its end reaches every line, except an empty last line
// that ends the chain (the walk's end is its start then). A next column with text continues the
// chain, which saves a look at the line.
bool ReachesEveryLine(const CColumn* column) {
    if (!column->HasText())
        return false;
    if (const CColumn* next = column->GetNextColumn(); next != nullptr && next->HasText())
        return true;
    const CLinePart* last = column->GetLastLine();
    return last->size() > 0 || last->GetNextLine() != nullptr;
}

} // namespace

void CVBBox::VisitColumn(CColumn* column) {
    if (column == nullptr || column->IsOverflow())
        return;
    if (!ReachesEveryLine(column)) {
        CVisitorLayout::VisitColumn(column);
        return;
    }
    ZKRecursiveLock lock(column->GetCriticalSection(), true);
    m_bbox.SetRectEmpty();
    m_bbox.UnionRect(m_bbox, column->GetLineBBox());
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
