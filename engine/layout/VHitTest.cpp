/*
 * Finds the line start or glyph nearest to the target by narrowing from column to line part to
 * glyph. A column that passes the box test sends its line parts to VisitLine, which picks
 * whole-line or glyph measuring by m_line; both drop the parts that IsInLine refuses and pass a
 * nearer candidate to SetHit. m_bestDistance is shared by everything visited, so visits add up and
 * only a strictly smaller distance replaces a hit. ResetTarget has to come before an unrelated
 * search.
 */
#include "layout/VHitTest.h"

#include "base/Locks.h"
#include "layout/Column.h"
#include "layout/Layout.h"

#include <cstdlib>

namespace Vantri {

namespace {

// Strictly overlapping on all four sides.
bool Laps(const CRect& a, const CRect& b) {
    // An empty target still overlaps a box that it lies strictly inside: 5..5 laps 0..10, but 0..0
    // on the edge does not.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect Grown(CRect box, int by) {
    box.InflateRect(by, by);
    return box;
}

bool IsSelectable(const CLinePart* line, const CLayGlyphState& state) {
    const CLayout* layout = line->GetLayout();
    return layout != nullptr ? layout->IsSelectable(&state) : state.IsLogical();
}

} // namespace

CVHitTest::CVHitTest(const CPoint& point, bool extend, bool line)
    : CVHitTest(CRect(point.x, point.y, point.x + 1, point.y + 1), extend, line) {}

CVHitTest::CVHitTest(const CRect& target, bool extend, bool line) : m_target(target), m_extend(extend), m_line(line) {}

void CVHitTest::ResetTarget(const CPoint& point, bool extend, bool line) {
    ResetTarget(CRect(point.x, point.y, point.x, point.y), extend, line);
}

void CVHitTest::ResetTarget(const CRect& target, bool extend, bool line) {
    m_target = target;
    m_extend = extend;
    m_line = line;
    m_bestDistance = c_noHit;
    m_placeHolderHit = false;
}

void CVHitTest::VisitColumn(CColumn* column) {
    if (column == nullptr)
        return;
    ZKRecursiveLock lock(column->GetCriticalSection(), true);
    if (m_strictness != HitTestStrictness::BandsInEveryColumn &&
        !Laps(Grown(column->GetBBox(), m_maxColumnDistance), m_target))
        return;
    CVisitorLayout::VisitColumn(column);
    HitTestPlaceHolders(column);
}

void CVHitTest::ForceVisitColumn(CColumn* column) {
    if (column == nullptr)
        return;
    ZKRecursiveLock lock(column->GetCriticalSection(), true);
    if (!HitTestPlaceHolders(column))
        CVisitorLayout::VisitColumn(column);
}

bool CVHitTest::HitTestPlaceHolders(CColumn* column) {
    if (column->wempty() || HadHit() || m_extend)
        return false;
    CLayPos position;
    if (!FindPlaceHolder(column, &position))
        return false;
    // At distance 0 no line can win afterwards, because both line tests turn away when the
    // vertical gap is not below the best distance.
    m_placeHolderHit = true;
    m_bestDistance = 0;
    m_result = position;
    return true;
}

void CVHitTest::VisitLine(CLinePart* line) {
    if (m_line)
        HitTestWholeLine(line);
    else
        HitTestGlyph(line);
}

bool CVHitTest::IsInLine(const CLinePart* line) const {
    if (m_strictness == HitTestStrictness::Overlap) {
        CRect box;
        box.IntersectRect(line->GetFlowBox(), line->GetBBox());
        return Laps(Grown(box, m_maxColumnDistance), m_target);
    }
    return IsInBand(line);
}

// Above a part only its column's first row is hit; below it, the band reaches down to the next
// whole line.
bool CVHitTest::IsInBand(const CLinePart* line) const {
    const CColumn* column = line->GetColumn();
    if (m_target.bottom < line->GetFlowBox().top)
        return column != nullptr && column->HasText() && column->GetFirstLine()->GetFlowBox().top == line->GetFlowBox().top;
    const CLinePart* last = line;
    // Takes in the remaining parts of the same whole line, so that parts side by side share one
    // lower limit.
    while (!last->IsParagraphEnd() && last->GetNextLine() != nullptr && !last->GetNextLine()->IsWholeLineStart())
        last = last->GetNextLine();
    const CLinePart* following = last->GetNextLine();
    if (following == nullptr || (column != nullptr && column->HasText() && column->GetLastLine() == last))
        return true;
    // With the next whole line's top at 130, a target top of 129 still belongs here and 130 does
    // not.
    return m_target.top < following->GetFlowBox().top;
}

std::int64_t CVHitTest::GetDistanceY(const CLinePart* line) const {
    const CRect& flow = line->GetFlowBox();
    if (m_target.top < flow.bottom && m_target.bottom > flow.top)
        return 0;
    // Widened to 64 bits before subtracting, so that far-apart coordinates cannot overflow.
    if (m_target.top >= flow.bottom)
        return std::int64_t(m_target.top) - flow.bottom;
    return std::int64_t(flow.top) - m_target.bottom;
}

void CVHitTest::HitTestWholeLine(CLinePart* line) {
    if (!IsInLine(line))
        return;
    const CLinePart* next = line->GetNextLine();
    // A drop cap part leaves the hit to the part after it in the same whole line.
    if (line->HasDropCap() && next != nullptr && !next->IsWholeLineStart() && !line->IsParagraphEnd())
        return;
    const std::int64_t dy = GetDistanceY(line);
    if (dy >= m_bestDistance)
        return;
    const int left = line->GetFlowBox().left;
    const std::int64_t dx = left < m_target.left    ? std::int64_t(m_target.left) - left
                            : left > m_target.right ? std::int64_t(left) - m_target.right
                                                    : 0;
    if (dx + dy < m_bestDistance)
        SetHit(line, line->begin(), line->begin(), dx + dy);
}

void CVHitTest::HitTestGlyph(CLinePart* line) {
    if (!IsInLine(line))
        return;
    const std::int64_t dy = GetDistanceY(line);
    if (dy >= m_bestDistance)
        return;
    std::int64_t x = std::int64_t(line->GetFlowBox().left) + line->GetAlignIndent();
    const_iterator at = line->begin();
    for (; at != line->end() && !IsSelectable(line, *at); ++at)
        x += at->GetAdvance();
    while (at != line->end()) {
        const const_iterator cell = at;
        std::int64_t width = at->GetAdvance();
        // A cell is a selectable state plus the unselectable ones behind it, so the state after a
        // cell is again selectable or the part's end.
        for (++at; at != line->end() && !IsSelectable(line, *at); ++at)
            width += at->GetAdvance();
        const std::int64_t reference = UseGlyphMiddle(cell->GetGlyph()) ? x + width / 2 : x + width;
        // Cells 100..120 and 120..140 have their middles at 110 and 130. A target at 113 is 3 from
        // the first and past its middle, so the hit is the second cell; at 120 both are 10 away,
        // the first stays the candidate and the hit is the same.
        const std::int64_t distance = std::llabs(reference - m_target.left) + dy;
        if (distance < m_bestDistance)
            SetHit(line, cell, m_target.left <= reference ? cell : at, distance);
        x += width;
    }
}

void CVHitTest::SetHit(CLinePart* line, const_iterator candidate, const_iterator hit, std::int64_t distance) {
    m_bestDistance = distance;
    if (hit != line->end()) {
        m_result = CLayPos(line, int(hit - line->begin()));
        return;
    }
    // No state follows in this part. Without extending, the hit falls back to the candidate, as it
    // does when the next part is empty or starts with an unselectable glyph.
    CLinePart* next = line->GetNextLine();
    if (m_extend && next == nullptr)
        m_result = CLayPos(line, line->size());
    else if (m_extend && !next->empty() && IsSelectable(next, next->GetState(0)))
        m_result = CLayPos(next, 0);
    else
        m_result = CLayPos(line, int(candidate - line->begin()));
}

bool CVHitTest::UseGlyphMiddle(const CGlyph*) const { return true; }

} // namespace Vantri
