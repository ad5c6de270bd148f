/*
 * Cuts a line's free intervals around or to the inside of a shape made of polygons with borders,
 * and moves rectangles clear of its box or into it. Apply tests the line against the bounding box,
 * gathers the outline's edges from left to right, widens them by the borders and puts back the
 * pieces that style and side allow. The base class merely points at its arrays; the copying
 * subclass owns them and re-aims the base whenever they change. Polygons are closed when set or
 * loaded, which the counting of crossings relies on.
 */
#include "layout/WrapShape.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "layout/Geometry.h"
#include "layout/Reports.h"

#include <algorithm>
#include <climits>
#include <optional>

const Platform::CString* Kernel::EnumTraits<Vantri::WrapStyle::Type>::Names() {
    static const Platform::CString names[] = {u"None", u"TopAndBottom", u"Square", u"Tight", u"Inside", u"Edge", u""};
    return names;
}

const Platform::CString* Kernel::EnumTraits<Vantri::WrapToSide::Type>::Names() {
    static const Platform::CString names[] = {u"All", u"Both", u"Left", u"Right", u"Largest", u""};
    return names;
}

namespace Vantri {

namespace {

constexpr const WCHAR* c_wrapStyleKey = u"wrapStyle";
constexpr const WCHAR* c_wrapToSideKey = u"wrapToSide";
constexpr const WCHAR* c_bordersKey = u"borders";
constexpr const WCHAR* c_isColumnKey = u"isColumn";
constexpr const WCHAR* c_rectKey = u"Rect";
constexpr const WCHAR* c_pointsKey = u"Points";
constexpr const WCHAR* c_countsKey = u"Counts";

// The number of points the counts describe; none when one of them is negative.
std::optional<std::int64_t> CountedPoints(const std::vector<int>& counts) {
    std::int64_t sum = 0;
    for (const int count : counts) {
        if (count < 0)
            return std::nullopt;
        sum += count;
    }
    return sum;
}

// Keeps walks over the points within their array: counts {4, 5} go with exactly 9 points, and a
// negative count matches nothing.
bool CountsMatch(const std::vector<int>& counts, std::int64_t pointCount) {
    const std::optional<std::int64_t> counted = CountedPoints(counts);
    return counted && *counted == pointCount;
}

// The x at which the segment a→b meets the line at height y, taken within the segment, so that
// a band line beyond the segment's ends gives its end point.
int IntersectX(const CPoint& a, const CPoint& b, std::int64_t y) {
    if (a.y == b.y)
        return a.x;
    y = std::clamp<std::int64_t>(y, std::min(a.y, b.y), std::max(a.y, b.y));
    const std::int64_t dx = std::int64_t(b.x) - a.x;
    // For a = (0, 0), b = (10, 4) and y = 1 this is 10 * 1 / 4 = 2.5, rounded to 3. The
    // differences are 64-bit, since two int coordinates can lie further apart than an int holds.
    return SaturatedAdd(a.x, MulDivRoundHalfAway(dx, y - a.y, std::int64_t(b.y) - a.y));
}

// One polygon's pieces within the band, appended to edges.
class CBandScan {
public:
    CBandScan(CWrapShape::CEdges& edges, std::int64_t y1, std::int64_t y2) : m_edges(edges), m_y1(y1), m_y2(y2) {}

    // Needs at least one point, as the first and last are read untested; ScanConvert skips smaller
    // counts. A stretch of outline within the band becomes one edge from its least to its greatest
    // x.
    void Convert(const CPoint* points, int count) {
        const std::size_t firstEdge = m_edges.size();
        // A polygon that starts inside counts as entered from below.
        if (ZoneOf(points[0]) == Zone::Inside)
            Start(points[0].x, false);
        for (int i = 1; i < count; ++i)
            Step(points[i - 1], points[i]);
        if (m_open)
            m_edges.push_back(m_piece);
        if (points[count - 1] == points[0])
            CWrapShape::FixFinalIntersection(m_edges, firstEdge);
    }

private:
    enum class Zone { Above, Inside, Below };

    // The limits belong to the outer zones, so an outline that merely touches the band gives no
    // edge: in a band from 90 to 125, y = 90 is Above and y = 125 is Below.
    Zone ZoneOf(const CPoint& p) const {
        if (p.y <= m_y1)
            return Zone::Above;
        return p.y >= m_y2 ? Zone::Below : Zone::Inside;
    }
    std::int64_t LineOf(Zone zone) const { return zone == Zone::Above ? m_y1 : m_y2; }

    void Start(int x, bool fromAbove) {
        m_open = true;
        m_fromAbove = fromAbove;
        m_piece = {x, x, false};
    }
    void Grow(int x) {
        m_piece.left = std::min(m_piece.left, x);
        m_piece.right = std::max(m_piece.right, x);
    }
    void Finish(int x, bool leavesBelow) {
        Grow(x);
        // In from above and out below, or the reverse, is a crossing. Leaving on the side of entry
        // is a mere dent and must not switch between inside and outside.
        m_piece.crossing = m_fromAbove == leavesBelow;
        m_edges.push_back(m_piece);
        m_open = false;
    }

    void Step(const CPoint& a, const CPoint& b) {
        const Zone from = ZoneOf(a);
        const Zone to = ZoneOf(b);
        if (from == Zone::Inside) {
            if (to == Zone::Inside)
                Grow(b.x);
            else
                Finish(IntersectX(a, b, LineOf(to)), to == Zone::Below);
        } else if (to == Zone::Inside) {
            Start(IntersectX(a, b, LineOf(from)), from == Zone::Above);
            Grow(b.x);
        } else if (from != to) {
            // Through the whole band in one step.
            const int x1 = IntersectX(a, b, m_y1);
            const int x2 = IntersectX(a, b, m_y2);
            // A slanting segment takes up all the width it covers between the limits: from (0, 0)
            // to (20, 40) in a band from 10 to 30, the edge is 5 to 15.
            m_edges.push_back({std::min(x1, x2), std::max(x1, x2), true});
        }
    }

    CWrapShape::CEdges& m_edges;
    const std::int64_t m_y1;
    const std::int64_t m_y2;
    bool m_open = false;
    bool m_fromAbove = false;
    CWrapShape::CEdge m_piece;
};

// A 32-bit number of things; a negative one is damage.
LONG ReadCount(CArchive& ar) {
    LONG count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    return count;
}

constexpr int c_wrapShapeSchema = 10;
constexpr int c_wrapShapeCopySchema = 10;

} // namespace

// ---- CWrapShape ---------------------------------------------------------------------------

constinit const CRuntimeClass CWrapShape::s_runtimeClass =
    MakeRuntimeClass<CWrapShape, ZKObject>("CWrapShape", c_wrapShapeSchema | VERSIONABLE_SCHEMA, nullptr);

CWrapShape::~CWrapShape() = default;

bool CWrapShape::operator==(const CWrapShape& other) const {
    if (GetRuntimeClass() != other.GetRuntimeClass() || m_borders != other.m_borders || m_bbox != other.m_bbox ||
        m_wrapStyle != other.m_wrapStyle || m_wrapToSide != other.m_wrapToSide || m_source != other.m_source ||
        m_isColumn != other.m_isColumn || m_includeInUsedWidth != other.m_includeInUsedWidth ||
        m_includeInUsedHeight != other.m_includeInUsedHeight || m_owner != other.m_owner)
        return false;
    const std::span<const int> counts = GetCounts();
    const std::span<const int> otherCounts = other.GetCounts();
    if (!std::equal(counts.begin(), counts.end(), otherCounts.begin(), otherCounts.end()))
        return false;
    const int total = GetTotalCount();
    if (total == 0)
        return true;
    if (m_points == nullptr || other.m_points == nullptr)
        return m_points == other.m_points;
    return std::equal(m_points, m_points + total, other.m_points);
}

void CWrapShape::SetBorders(const CRect& borders) {
    const CRect old = m_borders;
    m_borders = borders;
    // From the points where there are any, so that a box saturated at the int range does not
    // stay wrong after its borders change.
    if (HasPoints())
        SetBBox();
    else
        SetBBox(GrowSaturated(ShrinkSaturated(m_bbox, old), borders));
}

CRect CWrapShape::GetPolyPolygonBBox() const {
    CRect extent;
    return GetPointsExtent(extent) ? extent : ShrinkSaturated(m_bbox, m_borders);
}

// Returns false and leaves extent untouched when there are no points, so that callers can fall
// back. The greatest x and y are those of the points themselves, not one past them.
bool CWrapShape::GetPointsExtent(CRect& extent) const {
    if (!HasPoints())
        return false;
    const int total = GetTotalCount();
    extent = CRect(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
    for (int i = 1; i < total; ++i) {
        extent.left = std::min(extent.left, m_points[i].x);
        extent.top = std::min(extent.top, m_points[i].y);
        extent.right = std::max(extent.right, m_points[i].x);
        extent.bottom = std::max(extent.bottom, m_points[i].y);
    }
    return true;
}

std::span<const int> CWrapShape::GetCounts() const {
    if (m_first == nullptr || m_last == nullptr || m_last < m_first)
        return {};
    return {m_first, m_last};
}

int CWrapShape::GetTotalCount() const {
    std::int64_t total = 0;
    for (const int count : GetCounts())
        total += std::max(count, 0);
    return SaturateToInt(total);
}

// Takes one closed polygon of 5 points whose first side is level, the order SetRectangle builds. A
// rectangle that starts with an upright side is not recognised and gets stored as points.
bool CWrapShape::IsRect() const {
    const std::span<const int> counts = GetCounts();
    if (counts.size() != 1 || counts[0] != 5 || m_points == nullptr)
        return false;
    const CPoint* p = m_points;
    return p[0].x == p[3].x && p[0].y == p[1].y && p[2].x == p[1].x && p[2].y == p[3].y && p[4] == p[0];
}

bool CWrapShape::DoesLap(const CRect& rect) const {
    return HasPoints() && DoRectsOverlap(m_bbox, rect);
}

bool CWrapShape::DoesLap(const CWrapShape* other) const {
    return other != nullptr && other->HasPoints() && DoesLap(other->m_bbox);
}

bool CWrapShape::HitTest(const CPoint& point) const {
    return m_bbox.PtInRect(point);
}

// Keeps the pointers without copying, so the arrays must outlive their use here. The box is not
// renewed; UpdateBase calls SetBBox afterwards for that.
void CWrapShape::SetPolyPolygon(const CPoint* points, const int* first, const int* last) {
    m_points = points;
    m_first = first;
    m_last = last;
}

void CWrapShape::SetBBox() {
    CRect extent;
    SetBBox(GetPointsExtent(extent) ? GrowSaturated(extent, m_borders) : CRect());
}

void CWrapShape::ClearArrays() {
    m_points = nullptr;
    m_first = nullptr;
    m_last = nullptr;
    m_owner = nullptr;
}

// ---- fitting a rectangle --------------------------------------------------------------------

bool CWrapShape::TryFitRect(CRect* rect, const CRect& area, const CSize& direction) const {
    if (rect == nullptr)
        return false;
    if (!HasPoints())
        return true;
    // Fitting works with boxes and not with the outline, so a rectangle is kept out of the empty
    // corners of a round shape too. True means the rectangle can stand where it now is, moved or
    // not; false leaves it unchanged.
    switch (m_wrapStyle) {
    case WrapStyle::None:
        return true;
    case WrapStyle::TopAndBottom:
    case WrapStyle::Square:
    case WrapStyle::Tight:
    case WrapStyle::Edge:
        return TryFitRectOutside(rect, area, direction);
    case WrapStyle::Inside:
        return TryFitRectInside(rect, area, direction);
    }
    Verify(false, c_wrapShapeUnknownFitStyle);
    return true;
}

// Adds the sides where text may not stand, out to the area's limits. With an area from 0 to 100
// and a box from 30 to 50, Left gives 30 to 100 and Right 0 to 50. Largest gives 0 to 50 as well,
// since 30 is less than 50; equal room favours the left.
CRect CWrapShape::GetAvoidBox(const CRect& area) const {
    CRect box = m_bbox;
    const auto extendLeft = [&] { box.left = std::min(box.left, area.left); };
    const auto extendRight = [&] { box.right = std::max(box.right, area.right); };
    if (m_wrapStyle == WrapStyle::TopAndBottom) {
        extendLeft();
        extendRight();
        return box;
    }
    switch (m_wrapToSide) {
    case WrapToSide::Left:
        extendRight();
        break;
    case WrapToSide::Right:
        extendLeft();
        break;
    case WrapToSide::Largest:
        if (std::int64_t(m_bbox.left) - area.left < std::int64_t(area.right) - m_bbox.right)
            extendLeft();
        else
            extendRight();
        break;
    default:
        break;
    }
    return box;
}

// Tries sideways first. For a rectangle from 40 to 60, an avoid box from 30 to 70 and a positive
// cx, dx is 70 - 40 = 30 and the result 70 to 90. In an area ending at 80 that does not fit, and
// the vertical move is tried.
bool CWrapShape::TryFitRectOutside(CRect* rect, const CRect& area, const CSize& direction) const {
    if (rect == nullptr)
        return false;
    const CRect avoid = GetAvoidBox(area);
    if (!DoRectsOverlap(*rect, avoid))
        return true;
    if (direction.cx != 0) {
        const std::int64_t dx =
            direction.cx < 0 ? std::int64_t(avoid.left) - rect->right : std::int64_t(avoid.right) - rect->left;
        if (rect->left + dx >= area.left && rect->right + dx <= area.right) {
            *rect = OffsetSaturated(*rect, dx, 0);
            return true;
        }
    }
    if (direction.cy == 0)
        return false;
    const std::int64_t dy =
        direction.cy < 0 ? std::int64_t(avoid.top) - rect->bottom : std::int64_t(avoid.bottom) - rect->top;
    if (rect->top + dy < area.top || rect->bottom + dy > area.bottom)
        return false;
    // After a vertical move the rectangle starts over at the side it travels from: the area's left
    // for a positive cx, its right for a negative one. With cx zero it keeps its x.
    std::int64_t dx = 0;
    if (direction.cx < 0)
        dx = std::int64_t(area.right) - rect->right;
    else if (direction.cx > 0)
        dx = std::int64_t(area.left) - rect->left;
    *rect = OffsetSaturated(*rect, dx, dy);
    return true;
}

bool CWrapShape::TryFitRectInside(CRect* rect, const CRect& area, const CSize& direction) const {
    if (rect == nullptr)
        return false;
    if (!DoRectsOverlap(m_bbox, area))
        return true;
    const CRect common(std::max(m_bbox.left, area.left), std::max(m_bbox.top, area.top),
                       std::min(m_bbox.right, area.right), std::min(m_bbox.bottom, area.bottom));
    return TryFitRectInsideRect(rect, common, direction);
}

bool CWrapShape::TryFitRectInsideRect(CRect* rect, const CRect& bounds, const CSize& direction) {
    if (rect == nullptr || Width64(*rect) > Width64(bounds) || Height64(*rect) > Height64(bounds))
        return false;
    // The least move that brings [low, high] within [boundLow, boundHigh].
    const auto shift = [](LONG low, LONG high, LONG boundLow, LONG boundHigh) -> std::int64_t {
        if (low < boundLow)
            return std::int64_t(boundLow) - low;
        if (high > boundHigh)
            return std::int64_t(boundHigh) - high;
        return 0;
    };
    const std::int64_t dx = shift(rect->left, rect->right, bounds.left, bounds.right);
    const std::int64_t dy = shift(rect->top, rect->bottom, bounds.top, bounds.bottom);
    if (dx == 0 && dy == 0)
        return true;
    // A move against the given direction is refused, while a zero component leaves that axis free.
    // Bringing 10 to 30 into bounds from 20 to 60 takes dx = 10, which passes with a cx of 0 or 1
    // and fails with -1.
    const auto against = [](std::int64_t move, LONG allowed) {
        return move != 0 && allowed != 0 && (move < 0) != (allowed < 0);
    };
    if (against(dx, direction.cx) || against(dy, direction.cy))
        return false;
    *rect = OffsetSaturated(*rect, dx, dy);
    return true;
}

// ---- edges ----------------------------------------------------------------------------------

void CWrapShape::ScanConvert(CEdges& edges, std::int64_t y1, std::int64_t y2) const {
    edges.clear();
    if (m_points == nullptr)
        return;
    const CPoint* polygon = m_points;
    for (const int count : GetCounts()) {
        if (count <= 0)
            continue;
        CBandScan(edges, y1, y2).Convert(polygon, count);
        polygon += count;
    }
    // ApplyEdges sweeps from left to right, and front and back are read as the outermost edges, so
    // the order matters. Edges of several polygons share one list, which makes a polygon within
    // another a hole.
    std::stable_sort(edges.begin(), edges.end(), [](const CEdge& a, const CEdge& b) { return a.left < b.left; });
}

void CWrapShape::ScanConvertEdge(CEdges& edges, const CRect& line) const {
    // The borders swap ends: a line from 100 to 120 with a top border of 5 and a bottom border of
    // 10 scans 90 to 125. An outline ending at 95 still counts, because its bottom border reaches
    // 105.
    ScanConvert(edges, std::int64_t(line.top) - m_borders.bottom, std::int64_t(line.bottom) + m_borders.top);
}

void CWrapShape::ScanConvertInside(CEdges& edges, const CRect& line) const {
    // Text within the outline meets the borders from the other side, so with the same figures the
    // band is 95 to 130.
    ScanConvert(edges, std::int64_t(line.top) - m_borders.top, std::int64_t(line.bottom) + m_borders.bottom);
}

// A closed outline must cross the band an even number of times, or everything to its right would
// count as inside. Convert assumes that a polygon starting within the band came from below; when
// it really returns from above, the count is odd and the last edge, where the outline comes back
// to its start, takes the missing crossing. The parameter `first` keeps earlier polygons out of
// the count.
void CWrapShape::FixFinalIntersection(CEdges& edges, std::size_t first) {
    if (first >= edges.size())
        return;
    const auto crossings = std::count_if(edges.begin() + std::ptrdiff_t(first), edges.end(),
                                         [](const CEdge& edge) { return edge.crossing; });
    if (crossings % 2 != 0)
        edges.back().crossing = true;
}

// Edges grow on both sides, since either can face text, and left and right change roles for text
// inside. With a left border of 3 and a right border of 7, an edge at 50 becomes 47 to 57 outside
// but 43 to 53 inside. The shift is the same for each edge, so the sorted order stands.
void CWrapShape::ApplyEdgeBorders(CEdges& edges) const {
    const bool inside = m_wrapStyle == WrapStyle::Inside;
    const LONG leftBorder = inside ? m_borders.right : m_borders.left;
    const LONG rightBorder = inside ? m_borders.left : m_borders.right;
    for (CEdge& edge : edges) {
        edge.left = SaturatedAdd(edge.left, -std::int64_t(leftBorder));
        edge.right = SaturatedAdd(edge.right, rightBorder);
    }
}

// Edge accepts pieces on both sides of the outline, so it loses just the strips the edges cover.
bool CWrapShape::WrapStyleAllows(bool inside) const {
    if (m_wrapStyle == WrapStyle::Inside)
        return inside;
    return m_wrapStyle == WrapStyle::Edge || !inside;
}

// ---- applying a shape to a line -------------------------------------------------------------

void CWrapShape::Apply(IWrapLine* line) const {
    if (line == nullptr)
        return;
    const CRect rect(line->GetLeftEdge(), line->GetTop(), line->GetRightEdge(), line->GetBottom());
    if (!DoesLap(rect))
        return;
    // Set on a mere overlap of boxes, before any cutting, so a line can count as wrapped although
    // its part boxes stay as they were, as happens with None.
    line->SetWrapped(true);
    if (m_wrapStyle == WrapStyle::Inside)
        line->SetInside(true);
    switch (m_wrapStyle) {
    case WrapStyle::None:
        return;
    case WrapStyle::TopAndBottom:
        ApplyTopAndBottom(*line);
        return;
    case WrapStyle::Square:
        ApplySquare(*line);
        return;
    case WrapStyle::Tight:
    case WrapStyle::Edge:
        ApplyEdge(*line);
        return;
    case WrapStyle::Inside:
        ApplyInside(*line);
        return;
    }
    Verify(false, c_wrapShapeUnknownStyle);
}

void CWrapShape::ApplyTopAndBottom(IWrapLine& line) {
    line.RemovePartBoxes();
}

void CWrapShape::ApplySquare(IWrapLine& line) const {
    const CRect box = GetPolyPolygonBBox();
    // The box's two sides stand in for the outline, one unit wide and without borders, which
    // ApplyEdgeBorders adds. A box from 30 to 60 with side borders of 5 gives edges 25 to 36 and
    // 55 to 66, so a free interval from 0 to 100 keeps 0 to 25 and 66 to 100 when both sides are
    // allowed.
    CEdges edges = {{box.left, SaturatedAdd(box.left, 1), true}, {box.right, SaturatedAdd(box.right, 1), true}};
    ApplyEdgeBorders(edges);
    ApplyEdges(line, edges);
}

void CWrapShape::ApplyEdge(IWrapLine& line) const {
    CEdges edges;
    ScanConvertEdge(edges, CRect(line.GetLeftEdge(), line.GetTop(), line.GetRightEdge(), line.GetBottom()));
    ApplyEdgeBorders(edges);
    ApplyEdges(line, edges);
}

void CWrapShape::ApplyInside(IWrapLine& line) const {
    CEdges edges;
    ScanConvertInside(edges, CRect(line.GetLeftEdge(), line.GetTop(), line.GetRightEdge(), line.GetBottom()));
    // Must come before the borders are added: the extent follows the bare outline, and ApplyEdges
    // then takes the borders off the boxes. In the other order the borders would shift the indents
    // as well.
    ApplyInsideIndents(line, edges);
    ApplyEdgeBorders(edges);
    ApplyEdges(line, edges);
}

void CWrapShape::ApplyInsideIndents(IWrapLine& line, const CEdges& edges) {
    // A line that is already cut keeps its extent, because ResetPartBoxes would put one whole box
    // back and undo the earlier cuts.
    if (edges.empty() || !line.IsFullWidth())
        return;
    // The extent can shrink to the span between the outermost edges but not grow. The reset has to
    // follow, since the box is laid between the new indents.
    line.SetExtent(std::max(edges.front().right, line.GetLeftEdge()), std::min(edges.back().left, line.GetRightEdge()));
    line.ResetPartBoxes();
}

// Takes the boxes out and puts the allowed pieces back in one sweep, with x as the start of the
// piece not yet settled and `inside` switching at crossing edges. A box from 0 to 100 with
// crossing edges 30 to 31 and 60 to 61 splits into 0 to 30 outside, 31 to 60 inside and 61 to 100
// outside.
void CWrapShape::ApplyEdges(IWrapLine& line, const CEdges& edges) const {
    const IWrapLine::CIntervals boxes = line.GetPartBoxExtents();
    line.RemovePartBoxes();
    bool inside = false;
    std::size_t next = 0;
    for (const IWrapLine::CInterval& box : boxes) {
        int x = box.left;
        for (;;) {
            if (next == edges.size()) {
                AddIfStyleAllows(line, edges, x, box.right, inside);
                break;
            }
            const CEdge& edge = edges[next];
            // An edge wholly left of x cuts nothing, but its crossing must be counted or `inside`
            // would be wrong for the rest of the line.
            if (edge.right <= x) {
                inside = inside != edge.crossing;
                ++next;
                continue;
            }
            if (box.right <= edge.left) {
                AddIfStyleAllows(line, edges, x, box.right, inside);
                break;
            }
            if (x < edge.left)
                AddIfStyleAllows(line, edges, x, edge.left, inside);
            // An edge reaching past the box stays for the next one.
            if (edge.right >= box.right)
                break;
            inside = inside != edge.crossing;
            ++next;
            x = edge.right;
        }
    }
}

void CWrapShape::AddIfStyleAllows(IWrapLine& line, const CEdges& edges, int left, int right, bool inside) const {
    if (!WrapStyleAllows(inside) || !WrapToSideAllows(line, edges, left))
        return;
    // Until a box is accepted, a piece must have room for the start indent: with an indent of 20,
    // a piece 15 wide is dropped and one 20 wide stays. Later pieces are taken at any width.
    if (!line.HasPartBoxes() && std::int64_t(right) - left < line.GetStartIndent())
        return;
    line.AppendPartBox(left, right);
}

// Goes by where the piece begins. With edges 30 to 31 and 60 to 61, a piece at 0 is on the left
// and one at 61 on the right. A gap between two humps of the outline is neither, so All takes it
// and Both does not.
bool CWrapShape::WrapToSideAllows(const IWrapLine& line, const CEdges& edges, int left) const {
    if (edges.empty())
        return true;
    const bool leftOf = left < edges.front().left;
    const bool rightOf = left >= edges.back().right;
    switch (m_wrapToSide) {
    case WrapToSide::All:
        return true;
    case WrapToSide::Both:
        return leftOf || rightOf;
    case WrapToSide::Left:
        return leftOf;
    case WrapToSide::Right:
        return rightOf;
    case WrapToSide::Largest:
        return IsLeftSideLargest(line) ? leftOf : rightOf;
    }
    Verify(false, c_wrapShapeUnknownSide);
    return true;
}

bool CWrapShape::IsLeftSideLargest(const IWrapLine& line) const {
    return std::int64_t(m_bbox.left) - line.GetLeftEdge() >= std::int64_t(line.GetRightEdge()) - m_bbox.right;
}

// ---- persistence ----------------------------------------------------------------------------

void CWrapShape::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_wrapShapeSchema, c_wrapShapeSchema);
    CRefCount::Serialize(ar);
    SerializeKnownByte(ar, m_wrapStyle, WrapStyle::None, WrapStyle::Edge, WrapStyle::Square, c_wrapShapeReport);
    SerializeKnownByte(ar, m_wrapToSide, WrapToSide::All, WrapToSide::Largest, WrapToSide::All, c_wrapShapeReport);
    if (ar.IsStoring()) {
        ar << LONG(m_borders.left) << LONG(m_borders.top) << LONG(m_borders.right) << LONG(m_borders.bottom);
        return;
    }
    LONG left = 0, top = 0, right = 0, bottom = 0;
    ar >> left >> top >> right >> bottom;
    m_borders = CRect(left, top, right, bottom);
    // The points are not part of what is read here, so the old pointers must go. CWrapShapeCopy
    // aims them at its own vectors again straight after this call.
    ClearArrays();
}

bool CWrapShape::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    // Always written: a reader that asks for defaults of missing values would take Tight, one
    // that does not would keep its own style.
    WriteStringProperty(node, c_wrapStyleKey, Kernel::GetEnumName(m_wrapStyle));
    WriteEnumProperty(node, c_wrapToSideKey, m_wrapToSide, WrapToSide::All);
    WriteRectProperty(node, c_bordersKey, m_borders);
    WriteBoolProperty(node, c_isColumnKey, m_isColumn);
    return true;
}

bool CWrapShape::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    ReadEnumProperty(node, c_wrapStyleKey, m_wrapStyle, WrapStyle::Tight);
    ReadEnumProperty(node, c_wrapToSideKey, m_wrapToSide, WrapToSide::All);
    ReadRectPropertyOrDefault(node, c_bordersKey, m_borders);
    // A missing key leaves the flag as it was unless the node asks for defaults.
    if (!ReadBoolProperty(node, c_isColumnKey, m_isColumn) && node != nullptr && node->WantsResetMissing())
        m_isColumn = false;
    ClearArrays();
    return true;
}

// ---- CWrapShapeCopy -------------------------------------------------------------------------

constinit const CRuntimeClass CWrapShapeCopy::s_runtimeClass =
    MakeRuntimeClass<CWrapShapeCopy, CWrapShape>("Vantri::CWrapShapeCopy", c_wrapShapeCopySchema | VERSIONABLE_SCHEMA);

CWrapShapeCopy::CWrapShapeCopy(const CRect& rect) {
    SetRectangle(rect);
}

CWrapShapeCopy::CWrapShapeCopy(const CPoint* first, const CPoint* last) {
    SetPolygon(first, last);
}

CWrapShapeCopy::CWrapShapeCopy(const CPoint* points, const int* first, const int* last) {
    SetPolyPolygon(points, first, last);
}

CWrapShapeCopy::CWrapShapeCopy(const CWrapShapeCopy& other)
    : CWrapShape(other), m_pointArray(other.m_pointArray), m_countArray(other.m_countArray) {
    // The copied base still points into the other shape's vectors and would dangle once that shape
    // changes or goes away.
    UpdateBase();
}

CWrapShapeCopy::~CWrapShapeCopy() = default;

bool CWrapShapeCopy::operator==(const CWrapShape& other) const {
    return CWrapShape::operator==(other);
}

void CWrapShapeCopy::SetPolyPolygon(const CPoint* points, const int* first, const int* last) {
    // The arguments may be this shape's own arrays: copy before replacing.
    std::vector<int> counts;
    if (first != nullptr && last != nullptr && first < last)
        counts.assign(first, last);
    const std::optional<std::int64_t> total = CountedPoints(counts);
    // A negative count, a sum past INT_MAX or counts without points leave the shape as it was.
    // Passing no counts is valid and empties it.
    if (!Verify(total && *total <= INT_MAX && (*total == 0 || points != nullptr), c_wrapShapeReport))
        return;
    m_pointArray.assign(points, points + *total);
    m_countArray = std::move(counts);
    EnsureClosed();
    UpdateBase();
}

void CWrapShapeCopy::SetRectangle(const CRect& rect) {
    m_pointArray = {CPoint(rect.left, rect.top), CPoint(rect.right, rect.top), CPoint(rect.right, rect.bottom),
                    CPoint(rect.left, rect.bottom), CPoint(rect.left, rect.top)};
    m_countArray = {5};
    UpdateBase();
}

void CWrapShapeCopy::SetPolygon(const CPoint* first, const CPoint* last) {
    const std::ptrdiff_t count = (first != nullptr && last != nullptr && first < last) ? last - first : 0;
    if (!Verify(count <= INT_MAX, c_wrapShapeReport))
        return;
    const int counts[] = {int(count)};
    // An empty or null range passes no counts and so empties the shape. One or two points end the
    // same way, since EnsureClosed drops them.
    SetPolyPolygon(first, counts, counts + (count > 0 ? 1 : 0));
}

// Coordinates stop at the int limits, so a shape pushed against them is flattened, and moving it
// back does not restore it.
void CWrapShapeCopy::Offset(const CSize& size) {
    for (CPoint& point : m_pointArray)
        point = CPoint(SaturatedAdd(point.x, size.cx), SaturatedAdd(point.y, size.cy));
    UpdateBase();
}

CWrapShape* CWrapShapeCopy::BaseClone() const {
    return new CWrapShapeCopy(*this);
}

// Drops polygons of fewer than three points and repeats the first point of open ones at their end.
// Counts {2, 3, 5}, with an open triangle and a closed rectangle, become {4, 5}. The counts must
// already match the points, since nothing is checked here.
void CWrapShapeCopy::EnsureClosed() {
    std::vector<CPoint> points;
    std::vector<int> counts;
    points.reserve(m_pointArray.size() + m_countArray.size());
    std::size_t start = 0;
    for (const int count : m_countArray) {
        const auto first = m_pointArray.begin() + std::ptrdiff_t(start);
        // Advanced before the skip, so that a dropped polygon's points are passed over too.
        start += std::size_t(count);
        if (count < 3)
            continue;
        points.insert(points.end(), first, first + count);
        const bool open = points.back() != *first;
        if (open)
            points.push_back(*first);
        counts.push_back(open ? count + 1 : count);
    }
    m_pointArray = std::move(points);
    m_countArray = std::move(counts);
}

// Has to follow any change to the vectors, whose storage may have moved. The base version is named
// outright because the plain call would reach this class's own SetPolyPolygon, which ends here
// again.
void CWrapShapeCopy::UpdateBase() {
    CWrapShape::SetPolyPolygon(m_pointArray.empty() ? nullptr : m_pointArray.data(),
                               m_countArray.empty() ? nullptr : m_countArray.data(),
                               m_countArray.empty() ? nullptr : m_countArray.data() + m_countArray.size());
    SetBBox();
}

void CWrapShapeCopy::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_wrapShapeCopySchema);
    CWrapShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << LONG(m_countArray.size());
        for (const int count : m_countArray)
            ar << LONG(count);
        ar << LONG(m_pointArray.size());
        for (const CPoint& point : m_pointArray)
            ar << LONG(point.x) << LONG(point.y);
        return;
    }
    // Loading the base let go of the arrays; keep it aimed at them whatever follows.
    UpdateBase();
    // Read into locals, so an exception halfway leaves the earlier polygons in place. The vectors
    // grow with what arrives, not by the stated number.
    std::vector<int> counts;
    for (LONG i = ReadCount(ar); i > 0; --i)
        counts.push_back(ReadCount(ar));
    const LONG pointCount = ReadCount(ar);
    if (!CountsMatch(counts, pointCount))
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    std::vector<CPoint> points;
    for (LONG i = 0; i < pointCount; ++i) {
        LONG x = 0, y = 0;
        ar >> x >> y;
        points.emplace_back(x, y);
    }
    m_countArray = std::move(counts);
    m_pointArray = std::move(points);
    EnsureClosed();
    UpdateBase();
}

bool CWrapShapeCopy::GetProperties(IClassProperty* node) const {
    if (!CWrapShape::GetProperties(node))
        return false;
    if (IsRect()) {
        WriteRectProperty(node, c_rectKey, CRect(m_pointArray[0].x, m_pointArray[0].y, m_pointArray[2].x,
                                                 m_pointArray[2].y));
    } else if (!m_countArray.empty()) {
        WritePointArrayProperty(node, c_pointsKey, m_pointArray.data(), int(m_pointArray.size()));
        // A single count would merely repeat the number of points; SetProperties fills it in when
        // the key is missing.
        if (m_countArray.size() > 1)
            WriteIntArrayProperty(node, c_countsKey, m_countArray.data(), int(m_countArray.size()));
    }
    return true;
}

bool CWrapShapeCopy::SetProperties(IClassProperty* node) {
    const bool read = CWrapShape::SetProperties(node);
    // The base let go of the arrays.
    UpdateBase();
    if (!read)
        return false;
    if (node == nullptr)
        return true;
    CVariant stored;
    // A rectangle takes precedence, and points or counts in the same node are then not looked at.
    if (node->ReadValue(c_rectKey, stored)) {
        CRect rect;
        if (!stored.GetRect(rect))
            return false;
        SetRectangle(rect);
        return true;
    }
    std::vector<CPoint> points;
    std::vector<int> counts;
    if (ReadValueOrChildValue(node, c_pointsKey, stored) && !stored.GetArray(points))
        return false;
    if (ReadValueOrChildValue(node, c_countsKey, stored)) {
        if (!ReadIntArray(stored, counts))
            return false;
    } else if (!points.empty()) {
        counts = {int(std::min<std::size_t>(points.size(), INT_MAX))};
    }
    // With neither points nor counts this compares 0 with 0, and the shape becomes empty. On a
    // mismatch the polygons stay, though the base has already taken its own properties.
    if (!CountsMatch(counts, std::int64_t(points.size())))
        return false;
    m_pointArray = std::move(points);
    m_countArray = std::move(counts);
    EnsureClosed();
    UpdateBase();
    return true;
}

} // namespace Vantri
