/*
 * Turns two dragged points into one rectangle per column and then into text ranges of a selection.
 * Select moves the points and rebuilds the ranges: GetCoverage orders the points, has the layout
 * composed as far as the later one and cuts the rectangles, and UpdateSelection hit-tests the
 * lines against them, with a caret as the fallback. The points hold references to their columns
 * until the router reports that the anchor's layout was uncomposed.
 */
#include "layout/ColumnSelecter.h"

#include "base/Callbacks.h"
#include "base/Locks.h"
#include "layout/Column.h"
#include "layout/LayRange.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/VHitTest.h"
#include "model/EventRouter.h"
#include "model/Selection.h"
#include "model/Vantri.h"

#include <algorithm>
#include <utility>

namespace Vantri {

CColumnRect::CColumnRect(CColumn* column, const CRect& rect) : m_column(column), m_rect(rect) {}
CColumnRect::CColumnRect(const CColumnRect& other) = default;
CColumnRect& CColumnRect::operator=(const CColumnRect& other) = default;
CColumnRect::~CColumnRect() = default;

CUndoColumnSelection::CUndoColumnSelection(CLayout* layout, int anchorIndex, int currentIndex, const CPoint& anchor,
                                           const CPoint& current)
    : m_layout(layout), m_anchorIndex(anchorIndex), m_currentIndex(currentIndex), m_anchor(anchor), m_current(current) {}
CUndoColumnSelection::CUndoColumnSelection(const CUndoColumnSelection& other) = default;
CUndoColumnSelection& CUndoColumnSelection::operator=(const CUndoColumnSelection& other) = default;
CUndoColumnSelection::~CUndoColumnSelection() = default;

// ---- the selecter ------------------------------------------------------------------------------------

CColumnSelecter::CColumnSelecter(const CSelection* selection) : m_router(selection->GetEventRouter()) { Register(); }

CColumnSelecter::CColumnSelecter(const CColumnSelecter& other)
    : m_anchor(other.m_anchor), m_current(other.m_current), m_router(other.m_router) {
    // The callback is bound to one object's address, so a copy needs a registration of its own.
    Register();
}

CColumnSelecter& CColumnSelecter::operator=(const CColumnSelecter& other) {
    m_anchor = other.m_anchor;
    m_current = other.m_current;
    if (other.m_router != m_router) {
        // Unregister works on the current m_router, so it has to run before the router is
        // replaced. With the same router the existing registration still fits, as it names this
        // object and not its points.
        Unregister();
        m_router = other.m_router;
        Register();
    }
    return *this;
}

CColumnSelecter::~CColumnSelecter() { Unregister(); }

void CColumnSelecter::Register() {
    if (m_router != nullptr)
        m_router->AddListener(Event::Uncompose, new ZKCallbackR1<CColumnSelecter, const CUncomposeEvent*>(
                                                    this, &CColumnSelecter::OnUncompose));
}

void CColumnSelecter::Unregister() {
    if (m_router != nullptr)
        m_router->RemoveListeners(this);
}

void CColumnSelecter::OnUncompose(const CUncomposeEvent* event) {
    // The router can also report other layouts; their events leave the points alone.
    if (m_anchor.column != nullptr && event->layout == m_anchor.column->GetLayout())
        Clear();
}

void CColumnSelecter::Clear() {
    m_anchor = CColumnPoint();
    m_current = CColumnPoint();
}

void CColumnSelecter::Select(CColumn* column, const CPoint& point, bool extend, CSelection* selection) {
    const CRect& flow = column->GetFlowBox();
    // Offsets from the flow box's corner: with the corner at (100, 50), a point at (130, 90) is
    // kept as (30, 40).
    const CColumnPoint now{column, CPoint(point.x - flow.left, point.y - flow.top)};
    // Selecting the current point again changes nothing, except that a click collapses a
    // column selection there.
    if (m_current == now && (extend || IsEmpty()))
        return;
    selection->Show(false);
    m_current = now;
    // Extending without an anchor, as after Clear, starts a new selection at this point.
    if (!extend || m_anchor.column == nullptr)
        m_anchor = m_current;
    UpdateSelection(selection);
    selection->Show(true);
}

CRect CColumnSelecter::GetLineBoxAt(const CColumn* column, int y) {
    // A column without lines answers with its whole flow box, so snapping an edge there takes in
    // the full height.
    if (column->empty())
        return column->GetFlowBox();
    if (y < column->GetFirstLine()->GetFlowBox().top)
        return column->GetFirstLine()->GetFlowBox();
    // A y on a line's bottom edge belongs to the next line.
    const auto below = std::find_if(column->begin(), column->end(),
                                    [y](const CLinePart* line) { return y < line->GetFlowBox().bottom; });
    // Below the last line, the last line answers: with two lines whose bottoms are 20 and 40, a y
    // of 20 gives the second line, and so does 45.
    return (below != column->end() ? *below : column->GetLastLine())->GetFlowBox();
}

ColumnRects CColumnSelecter::GetCoverage(bool snap) const {
    if (m_current.column == nullptr || m_anchor.column == nullptr || m_anchor.point.x == m_current.point.x)
        return {};
    CLayout* layout = m_anchor.column->GetLayout();
    if (layout == nullptr || m_current.column->GetLayout() != layout)
        return {};
    const CColumnPoint* first = &m_anchor;
    const CColumnPoint* last = &m_current;
    // Across columns the index decides, within one column the height: a drag from column 2 back to
    // column 0 swaps the points whatever their heights.
    const bool swap = first->column != last->column ? last->column->GetIndex() < first->column->GetIndex()
                                                    : last->point.y < first->point.y;
    if (swap)
        std::swap(first, last);
    // The lines must exist before GetLineBoxAt and UpdateSelection walk them.
    layout->Compose(last->column.get(), true);

    // These are offsets, applied to each column's own left edge: points at x 80 and 20 cover 320
    // to 380 in a column whose box starts at 300.
    const int low = std::min(m_anchor.point.x, m_current.point.x);
    const int high = std::max(m_anchor.point.x, m_current.point.x);
    ColumnRects rects;
    for (int i = first->column->GetIndex(); i <= last->column->GetIndex(); ++i) {
        CColumn* column = layout->GetColumn(i);
        if (column == nullptr)
            break;
        const CRect& flow = column->GetFlowBox();
        CRect rect(flow.left + low, flow.top, flow.left + high, flow.bottom);
        if (column == first->column)
            rect.top = flow.top + first->point.y;
        if (column == last->column)
            rect.bottom = flow.top + last->point.y;
        if (snap) {
            if (column == first->column)
                rect.top = GetLineBoxAt(column, rect.top).top;
            if (column == last->column)
                rect.bottom = GetLineBoxAt(column, rect.bottom).bottom;
            // A span wider than this column is cut off here, and a column left with nothing gets
            // no rectangle, so the snapped list can be shorter than the unsnapped one.
            if (!rect.IntersectRect(rect, flow))
                continue;
        }
        rects.emplace_back(column, rect);
    }
    return rects;
}

void CColumnSelecter::UpdateSelection(CSelection* selection) const {
    const ColumnRects coverage = GetCoverage(false);
    ZKRecursiveLock lock(m_current.column != nullptr ? m_current.column->GetCriticalSection() : nullptr, true);
    // The old ranges go first, since the loop only adds. The test for a root at the end then tells
    // whether the loop gave the selection a position.
    selection->SetNoPosition();
    CVHitTest hitTest;
    for (const CColumnRect& covered : coverage) {
        const CRect& rect = covered.GetRect();
        for (CLinePart* line : *covered.GetColumn()) {
            // Two rectangles of zero width probe each line over the covered height: the left edge
            // gives the start of the range, the right edge its end. A line that the left edge
            // misses adds nothing.
            hitTest.ResetTarget(CRect(rect.left, rect.top, rect.left, rect.bottom), false, false);
            hitTest.HitTestGlyph(line);
            if (!hitTest.HadHit())
                continue;
            const CLayPos begin = hitTest.GetResult();
            hitTest.ResetTarget(CRect(rect.right, rect.top, rect.right, rect.bottom), true, false);
            hitTest.HitTestGlyph(line);
            selection->FastAddRange(CLayRange(begin, hitTest.GetResult()));
        }
    }
    if (selection->GetRoot() == nullptr && m_current.column != nullptr)
        PlaceCaret(selection);
}

// At the current point's hit, else at the start of its column, else at the start of the text.
void CColumnSelecter::PlaceCaret(CSelection* selection) const {
    CColumn* column = m_current.column.get();
    const CRect& flow = column->GetFlowBox();
    CVHitTest hitTest;
    hitTest.ResetTarget(CPoint(m_current.point.x + flow.left, m_current.point.y + flow.top), false, false);
    hitTest.ForceVisitColumn(column);
    // With no hit, no lines and no layout or text to reach, no caret is set.
    if (hitTest.HadHit())
        selection->SetCaret(hitTest.GetResult(), false);
    else if (column->HasText())
        selection->SetCaret(column->gbegin(), false);
    else if (CLayout* layout = column->GetLayout(); layout != nullptr && layout->GetVantri() != nullptr)
        selection->SetCaret(layout->GetVantri()->gbegin(), false, layout);
}

CUndoColumnSelection* CColumnSelecter::GetUndoColumnSelection() const {
    if (IsEmpty() || m_anchor.column == nullptr || m_current.column == nullptr)
        return nullptr;
    return new CUndoColumnSelection(m_anchor.column->GetLayout(), m_anchor.column->GetIndex(),
                                    m_current.column->GetIndex(), m_anchor.point, m_current.point);
}

// A layout that no longer has the record's columns gives a cleared selecter.
void CColumnSelecter::UndoColumnSelection(const CUndoColumnSelection& record) {
    CLayout* layout = record.GetLayout();
    CColumn* anchor = layout != nullptr ? layout->GetColumn(record.GetAnchorColumnIndex()) : nullptr;
    CColumn* current = layout != nullptr ? layout->GetColumn(record.GetCurrentColumnIndex()) : nullptr;
    // Points at one x cover nothing in GetCoverage, so such a record clears the selecter even when
    // their heights differ.
    if (record.GetAnchorPoint().x == record.GetCurrentPoint().x || anchor == nullptr || current == nullptr) {
        Clear();
        return;
    }
    m_anchor = CColumnPoint{anchor, record.GetAnchorPoint()};
    m_current = CColumnPoint{current, record.GetCurrentPoint()};
}

} // namespace Vantri
