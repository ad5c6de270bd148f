/*
 * Exercises wrap shapes, outlines of one or more polygons kept as a flat point array plus an array
 * of counts, from construction to storage. Building a shape closes its polygons and computes its
 * box; scan conversion turns the part of the outline within a horizontal band into edges, and
 * applying the shape widens those edges by the borders and cuts a line's free boxes with them.
 * Further tests fit rectangles around or into the shape's box, then carry shapes through archives
 * and property trees, with malformed input refused or reported. The tests share no shape: each
 * builds its own, and only the constant archive bytes and the small helpers are common.
 */
#include "layout/LayoutValueClasses.h"
#include "layout/Reports.h"
#include "layout/WrapShape.h"

#include "base/Checks.h"
#include "base/Persist.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/ClassProperty.h"
#include "support/ArchiveBytes.h"
#include "support/RecordingAssertHandler.h"
#include "support/TestWrapLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::Bytes;
using Edge = CWrapShape::CEdge;
using Kernel::CClassPropertyNode;
using TestSupport::CTestWrapLine;
using Intervals = IWrapLine::CIntervals;

namespace Platform {
// gtest finds PrintTo by argument-dependent lookup, so the overload has to live in the namespace
// of the type it prints. Placed in the unnamed namespace below, it would be missed and a failed
// comparison would fall back to generic output.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
void PrintTo(const CPoint& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}
} // namespace Platform

namespace Vantri {
// Edges carry a flag besides their two ends. Printing it matters because two edge lists can have
// the same extents and differ only in what crosses the band.
void PrintTo(const CWrapShape::CEdge& e, std::ostream* os) {
    *os << "{" << e.left << "," << e.right << (e.crossing ? ",crossing}" : "}");
}
} // namespace Vantri

namespace {

using WrapShapeTest = ::testing::Test;

// The points are passed without their length, so the counts alone say how far the constructor
// reads: their sum must not exceed the number of points. Counts {4, 3}, for example, take the
// first four points as one polygon and the next three as another.
CWrapShapeCopy Polygons(const std::vector<CPoint>& points, const std::vector<int>& counts) {
    return CWrapShapeCopy(points.data(), counts.data(), counts.data() + counts.size());
}

// Copies the points out, so that the result can still be compared after the shape has replaced or
// moved its own array. The total includes the points added to close polygons, and a shape without
// polygons yields an empty vector from its null pointer.
std::vector<CPoint> PointsOf(const CWrapShape& shape) {
    return std::vector<CPoint>(shape.GetPoints(), shape.GetPoints() + shape.GetTotalCount());
}

// These are the counts the shape keeps, not those it was given: an open triangle passed as 3 comes
// back as 4, and a polygon of two points does not appear.
std::vector<int> CountsOf(const CWrapShape& shape) {
    const auto counts = shape.GetCounts();
    return std::vector<int>(counts.begin(), counts.end());
}

// ---- building and closing polygons ----------------------------------------------------------

TEST_F(WrapShapeTest, ANewShapeIsEmptySquareAllFromTheHost) {
    // A constructed shape starts as Square, while a property node that resets missing values makes
    // it Tight. The two defaults differ, and the property tests below depend on that.
    const CWrapShapeCopy shape;
    EXPECT_EQ(shape.GetBBox(), CRect());
    EXPECT_EQ(shape.GetBorders(), CRect());
    EXPECT_EQ(shape.GetPoints(), nullptr);
    EXPECT_EQ(shape.GetPolygonCount(), 0);
    EXPECT_EQ(shape.GetWrapStyle(), WrapStyle::Square);
    EXPECT_EQ(shape.GetWrapToSide(), WrapToSide::All);
    EXPECT_EQ(shape.GetSource(), WrapSource::Host);
    EXPECT_FALSE(shape.IsAuto());
    EXPECT_FALSE(shape.IsColumn() || shape.IsIncludeInUsedWidth() || shape.IsIncludeInUsedHeight());
    EXPECT_EQ(shape.GetOwner(), nullptr);
}

TEST_F(WrapShapeTest, EnsureClosedDropsShortPolygonsAndClosesOpenOnes) {
    // Two points, an open triangle, a closed square.
    const CWrapShapeCopy shape = Polygons({{0, 0}, {5, 5},
                                           {10, 0}, {20, 0}, {15, 10},
                                           {0, 20}, {10, 20}, {10, 30}, {0, 30}, {0, 20}},
                                          {2, 3, 5});
    // The two-point polygon goes, the triangle grows from 3 to 4 points by repeating (10, 0), and
    // the square already ends where it began, so its 5 points stay. The kept points must move
    // together with their counts, or the second polygon would start at the wrong offset.
    EXPECT_EQ(CountsOf(shape), (std::vector<int>{4, 5}));
    EXPECT_EQ(PointsOf(shape), (std::vector<CPoint>{{10, 0}, {20, 0}, {15, 10}, {10, 0},
                                                    {0, 20}, {10, 20}, {10, 30}, {0, 30}, {0, 20}}));
    EXPECT_EQ(shape.GetBBox(), CRect(0, 0, 20, 30));

    // A polygon given as a range of points, and one that is too short to keep.
    const std::vector<CPoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
    // This constructor takes the begin and end of a single polygon and needs no counts; the same
    // closing and dropping applies to it.
    const CWrapShapeCopy open(triangle.data(), triangle.data() + triangle.size());
    EXPECT_EQ(PointsOf(open), (std::vector<CPoint>{{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
    const CWrapShapeCopy line(triangle.data(), triangle.data() + 2);
    EXPECT_EQ(line.GetPolygonCount(), 0);
    EXPECT_EQ(line.GetPoints(), nullptr);
    EXPECT_EQ(line.GetBBox(), CRect());
}

TEST_F(WrapShapeTest, BadCountsAreReportedAndChangeNothing) {
    // The shape starts as a valid rectangle, so that a refused call can be told from one that
    // cleared the outline before it looked at its arguments.
    CWrapShapeCopy shape(CRect(0, 0, 10, 10));
    const std::vector<CPoint> points = {{0, 0}, {1, 0}, {1, 1}};
    const std::vector<int> negative = {3, -1};
    const std::vector<int> beyondInt = {INT_MAX, 1};
    const std::vector<int> some = {3};
    RecordingAssertHandler reports;
    // Each call breaks one rule: a negative count, counts whose sum exceeds INT_MAX, and a count
    // of 3 with no points. The points array holds just three entries, so the refusal has to come
    // before any point is read by those counts. One report per call gives the total of 3.
    shape.SetPolyPolygon(points.data(), negative.data(), negative.data() + negative.size());
    shape.SetPolyPolygon(points.data(), beyondInt.data(), beyondInt.data() + beyondInt.size());
    shape.SetPolyPolygon(nullptr, some.data(), some.data() + 1);
    EXPECT_EQ(reports.GetCount(), 3u);
    EXPECT_TRUE(reports.HasReport(c_wrapShapeReport));
    EXPECT_TRUE(shape.IsRect());
    EXPECT_EQ(shape.GetBBox(), CRect(0, 0, 10, 10));
}

TEST_F(WrapShapeTest, SettingItsOwnArraysAgainKeepsThePolygons) {
    CWrapShapeCopy shape = Polygons({{0, 0}, {8, 0}, {0, 8}, {0, 0}, {20, 20}, {30, 20}, {20, 30}}, {4, 3});
    const std::vector<CPoint> before = PointsOf(shape);
    const auto counts = shape.GetCounts();
    // Both arguments point into the shape's own storage, so the new arrays must be filled before
    // the old ones are released. The second triangle was closed during construction, hence counts
    // of {4, 4} before and after; setting them again must not add another closing point.
    shape.SetPolyPolygon(shape.GetPoints(), counts.data(), counts.data() + counts.size());
    EXPECT_EQ(PointsOf(shape), before);
    EXPECT_EQ(CountsOf(shape), (std::vector<int>{4, 4}));
}

TEST_F(WrapShapeTest, BordersGrowTheBoxAndOnlyTheLastOnesCount) {
    CWrapShapeCopy shape(CRect(10, 20, 110, 220));
    shape.SetBorders(CRect(5, 5, 5, 5));
    shape.SetBorders(CRect(1, 2, 3, 4));
    // The box is the outline's box moved out by the last borders alone: 10 - 1, 20 - 2, 110 + 3
    // and 220 + 4. Had the first borders of 5 added up with them, the left side would be 4 instead
    // of 9.
    EXPECT_EQ(shape.GetBBox(), CRect(9, 18, 113, 224));
    EXPECT_EQ(shape.GetPolyPolygonBBox(), CRect(10, 20, 110, 220));

    // Moving the shape shifts the outline and the bordered box by the same amount, so the borders
    // keep their widths: the first corner goes to (0, 25) and the box's left side to 0 - 1.
    shape.Offset(CSize(-10, 5));
    EXPECT_EQ(PointsOf(shape).front(), CPoint(0, 25));
    EXPECT_EQ(shape.GetBBox(), CRect(-1, 23, 103, 229));
}

// Both accepted rings run left-top, right-top, right-bottom, left-bottom for some rectangle. The
// one starting at (10, 5) does so with left 10, top 5, right 0 and bottom 0, so four numbers are
// enough to restore the same point order. The counter-clockwise ring changes y first, which no
// such rectangle gives, and has to be written as points.
TEST_F(WrapShapeTest, IsRectAcceptsOnlyOneFivePointRectangleFromItsFirstCorner) {
    struct Case {
        const char* what;
        std::vector<CPoint> points;
        std::vector<int> counts;
        bool isRect;
    };
    const Case cases[] = {
        {"clockwise from top left", {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, {5}, true},
        {"from the bottom right", {{10, 5}, {0, 5}, {0, 0}, {10, 0}, {10, 5}}, {5}, true},
        {"counter-clockwise", {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}}, {5}, false},
        {"a kite", {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}}, {5}, false},
        {"two rectangles", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}}, {5, 5},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CWrapShapeCopy shape = Polygons(c.points, c.counts);
        EXPECT_EQ(shape.IsRect(), c.isRect);

        CClassPropertyNode node(u"shape");
        ASSERT_TRUE(shape.GetProperties(&node));
        // The node holds either a Rect or Points, depending on IsRect, and Counts only for more
        // than one polygon, since a single polygon's count follows from its points. Reading the
        // node back must give an equal shape in each form.
        EXPECT_EQ(node.HasValue(u"Rect"), c.isRect);
        EXPECT_EQ(node.HasValue(u"Points"), !c.isRect);
        EXPECT_EQ(node.HasValue(u"Counts"), c.counts.size() > 1);
        CWrapShapeCopy read;
        EXPECT_TRUE(read.SetProperties(&node));
        EXPECT_TRUE(read == shape);
    }
    EXPECT_TRUE(CWrapShapeCopy(CRect(3, 4, 5, 6)).IsRect());
}

// ---- comparing, copying, hit tests ------------------------------------------------------------

TEST_F(WrapShapeTest, EveryFieldTakesPartInEquality) {
    // The cases change one property apiece on a fresh copy of this shape. The copy is first
    // checked to be equal, so the inequality that follows can come only from that change.
    const CWrapShapeCopy base(CRect(0, 0, 10, 10));
    const CWrapShapeCopy owner;
    const std::pair<const char*, std::function<void(CWrapShapeCopy&)>> changes[] = {
        {"borders", [](CWrapShapeCopy& s) { s.SetBorders(CRect(0, 0, 0, 1)); }},
        {"style", [](CWrapShapeCopy& s) { s.SetWrapStyle(WrapStyle::Tight); }},
        {"side", [](CWrapShapeCopy& s) { s.SetWrapToSide(WrapToSide::Left); }},
        {"source", [](CWrapShapeCopy& s) { s.SetSource(WrapSource::PlaceHolderObject); }},
        {"column", [](CWrapShapeCopy& s) { s.SetIsColumn(); }},
        {"used width", [](CWrapShapeCopy& s) { s.SetIsIncludeInUsedWidth(true); }},
        {"used height", [](CWrapShapeCopy& s) { s.SetIsIncludeInUsedHeight(true); }},
        {"owner", [&](CWrapShapeCopy& s) { s.SetOwner(&owner); }},
        // Same box, other outline.
        {"points", [](CWrapShapeCopy& s) {
             // The extra point (0, 5) lies on the left side, so box and area are those of the base
             // rectangle. Equality therefore has to compare the points themselves, not what they
             // enclose.
             const std::vector<CPoint> p = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}};
             s.SetPolygon(p.data(), p.data() + p.size());
         }},
    };
    for (const auto& [what, change] : changes) {
        CWrapShapeCopy changed(base);
        EXPECT_TRUE(changed == base) << what;
        change(changed);
        EXPECT_TRUE(changed != base) << what;
    }
}

TEST_F(WrapShapeTest, ACloneOwnsItsArrays) {
    CWrapShapeCopy shape = Polygons({{0, 0}, {4, 0}, {0, 4}, {10, 10}, {14, 10}, {10, 14}}, {3, 3});
    shape.SetWrapStyle(WrapStyle::Edge);
    shape.SetSource(WrapSource::NotePlacement);
    // The caller owns the clone, and CPtr takes it over. The clone has the runtime class of the
    // copy and separate arrays, which is why offsetting the original below leaves the clone's
    // first point at (0, 0).
    const Kernel::CPtr<CWrapShape> clone = shape.Clone();
    EXPECT_EQ(clone->GetRuntimeClass(), RuntimeClassOf<CWrapShapeCopy>());
    EXPECT_TRUE(*clone == shape);
    EXPECT_NE(clone->GetPoints(), shape.GetPoints());
    shape.Offset(CSize(1, 1));
    EXPECT_TRUE(*clone != shape);
    EXPECT_EQ(clone->GetPoints()[0], CPoint(0, 0));
}

TEST_F(WrapShapeTest, LapsAreStrictAndHitsIncludeOnlyTheLeftAndTopEdges) {
    const CWrapShapeCopy shape(CRect(100, 100, 200, 200));
    struct Case {
        CRect rect;
        bool laps;
    };
    // A common edge is not an overlap: the rectangle starting at x 200 meets the shape's right
    // side and does not lap, while the one starting at (199, 199) shares a single unit square and
    // does.
    const Case cases[] = {
        {{150, 150, 160, 160}, true}, {{0, 0, 1000, 1000}, true}, {{199, 199, 300, 300}, true},
        {{200, 100, 300, 200}, false}, {{0, 100, 100, 200}, false}, {{100, 0, 200, 100}, false},
        {{100, 200, 200, 300}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape.DoesLap(c.rect), c.laps) << testing::PrintToString(c.rect);
        // The overload taking another shape must give the same answer as the one taking a
        // rectangle, so the same cases run through both.
        const CWrapShapeCopy other(c.rect);
        EXPECT_EQ(shape.DoesLap(&other), c.laps) << testing::PrintToString(c.rect);
    }
    // The left and top edges belong to the shape and the right and bottom ones do not, so a point
    // on the border between two adjoining rectangles hits just one of them.
    EXPECT_TRUE(shape.HitTest(CPoint(100, 100)));
    EXPECT_FALSE(shape.HitTest(CPoint(200, 150)));
    EXPECT_FALSE(shape.HitTest(CPoint(150, 200)));

    // A shape without points wraps nothing, though its empty box lies inside the rectangle.
    const CWrapShapeCopy empty;
    EXPECT_FALSE(empty.DoesLap(CRect(-10, -10, 10, 10)));
    EXPECT_FALSE(shape.DoesLap(&empty));
    EXPECT_FALSE(empty.HitTest(CPoint(0, 0)));
}

// ---- fitting rectangles ---------------------------------------------------------------------

TEST_F(WrapShapeTest, TheAvoidBoxReachesTheClosedSideOfTheArea) {
    const CRect area(0, 0, 400, 400);
    struct Case {
        WrapStyle::Type style;
        WrapToSide::Type side;
        CRect shape;
        CRect avoid;
    };
    // The avoid box is the shape's box extended over the side that text may not use. With text on
    // the left it runs on to the area's right edge, 400; with text on the right it starts at the
    // area's left edge, 0. TopAndBottom blocks the area's whole width whatever the side. Largest
    // compares the room: 100 on the left against 200 on the right sends the text right.
    const Case cases[] = {
        {WrapStyle::TopAndBottom, WrapToSide::Left, {100, 100, 200, 200}, {0, 100, 400, 200}},
        {WrapStyle::Square, WrapToSide::All, {100, 100, 200, 200}, {100, 100, 200, 200}},
        {WrapStyle::Tight, WrapToSide::Both, {100, 100, 200, 200}, {100, 100, 200, 200}},
        {WrapStyle::Square, WrapToSide::Left, {100, 100, 200, 200}, {100, 100, 400, 200}},
        {WrapStyle::Square, WrapToSide::Right, {100, 100, 200, 200}, {0, 100, 200, 200}},
        // Less room on the left: text goes right.
        {WrapStyle::Square, WrapToSide::Largest, {100, 100, 200, 200}, {0, 100, 200, 200}},
        {WrapStyle::Square, WrapToSide::Largest, {250, 100, 350, 200}, {250, 100, 400, 200}},
        // Equal room: text goes left.
        {WrapStyle::Square, WrapToSide::Largest, {150, 100, 250, 200}, {150, 100, 400, 200}},
    };
    for (const Case& c : cases) {
        CWrapShapeCopy shape(c.shape);
        shape.SetWrapStyle(c.style);
        shape.SetWrapToSide(c.side);
        EXPECT_EQ(shape.GetAvoidBox(area), c.avoid) << c.style << " " << c.side;
    }
}

TEST_F(WrapShapeTest, TryFitRectOutside) {
    const CWrapShapeCopy shape(CRect(100, 100, 200, 200));
    const CRect area(0, 0, 400, 400);
    struct Case {
        const char* what;
        CRect rect;
        CSize direction;
        CRect area;
        bool fits;
        CRect after;
    };
    // The horizontal direction is tried first, then the vertical one. With direction (-1, 1) a
    // rectangle 110 wide would need to start at 100 - 110 = -10, outside the area, so it goes
    // below the shape to y 200 and begins again from the area's right, at 290..400. A direction of
    // zero rules out movement on that axis.
    const Case cases[] = {
        {"clear of it", {0, 0, 50, 50}, {0, 0}, area, true, {0, 0, 50, 50}},
        {"touching it", {50, 100, 100, 150}, {0, 0}, area, true, {50, 100, 100, 150}},
        {"no direction", {150, 150, 180, 180}, {0, 0}, area, false, {150, 150, 180, 180}},
        {"to the left", {150, 150, 180, 180}, {-1, 0}, area, true, {70, 150, 100, 180}},
        {"to the right", {150, 150, 180, 180}, {1, 0}, area, true, {200, 150, 230, 180}},
        {"no room on the left", {150, 150, 260, 180}, {-1, 0}, area, false, {150, 150, 260, 180}},
        {"below", {150, 150, 180, 180}, {0, 1}, area, true, {150, 200, 180, 230}},
        {"above", {150, 150, 180, 180}, {0, -1}, area, true, {150, 70, 180, 100}},
        {"no room below", {150, 150, 180, 180}, {0, 1}, {0, 0, 400, 220}, false, {150, 150, 180, 180}},
        {"below, then to the area's right", {150, 150, 260, 180}, {-1, 1}, area, true, {290, 200, 400, 230}},
        {"below, then to the area's left", {50, 150, 360, 180}, {1, 1}, area, true, {0, 200, 310, 230}},
    };
    for (const Case& c : cases) {
        // The call moves the rectangle in place, so each case works on a copy. On failure it must
        // come back unchanged, which the second expectation checks as well as the successful
        // moves.
        CRect rect = c.rect;
        EXPECT_EQ(shape.TryFitRectOutside(&rect, c.area, c.direction), c.fits) << c.what;
        EXPECT_EQ(rect, c.after) << c.what;
    }
}

TEST_F(WrapShapeTest, TryFitRectInsideRect) {
    const CRect bounds(100, 100, 200, 200);
    struct Case {
        const char* what;
        CRect rect;
        CSize direction;
        bool fits;
        CRect after;
    };
    // The rectangle is shifted by the least amount that brings it inside: 80..110 moves by 20 to
    // 100..130. A nonzero direction permits only moves of that sign, so the same rectangle cannot
    // be placed when only leftward moves are allowed. One that already fits succeeds without
    // moving whatever the direction, and one larger than the bounds fails on size alone.
    const Case cases[] = {
        {"already inside", {120, 120, 150, 150}, {0, 0}, true, {120, 120, 150, 150}},
        {"exactly the bounds", {100, 100, 200, 200}, {-1, -1}, true, {100, 100, 200, 200}},
        {"wider", {0, 120, 150, 150}, {0, 0}, false, {0, 120, 150, 150}},
        {"taller", {120, 0, 150, 150}, {0, 0}, false, {120, 0, 150, 150}},
        {"from the left, any way", {80, 120, 110, 150}, {0, 0}, true, {100, 120, 130, 150}},
        {"from the left, rightwards", {80, 120, 110, 150}, {1, 0}, true, {100, 120, 130, 150}},
        {"from the left, only leftwards", {80, 120, 110, 150}, {-1, 0}, false, {80, 120, 110, 150}},
        {"from the right", {190, 120, 220, 150}, {-1, 0}, true, {170, 120, 200, 150}},
        {"from below, only downwards", {120, 190, 150, 220}, {0, 1}, false, {120, 190, 150, 220}},
        {"from above left", {90, 90, 120, 120}, {1, 1}, true, {100, 100, 130, 130}},
    };
    for (const Case& c : cases) {
        CRect rect = c.rect;
        EXPECT_EQ(CWrapShape::TryFitRectInsideRect(&rect, bounds, c.direction), c.fits) << c.what;
        EXPECT_EQ(rect, c.after) << c.what;
    }
}

TEST_F(WrapShapeTest, TryFitRectGoesByTheStyle) {
    const CRect area(0, 0, 400, 400);
    const CRect overlapping(150, 150, 180, 180);
    struct Case {
        int style;
        CRect area;
        CRect rect;
        bool fits;
        CRect after;
    };
    // None accepts the rectangle as it stands, Tight keeps it outside the shape, and Inside keeps
    // it within the shape's box cut to the area. In the last case that cut leaves x 100..150, so
    // 130..160 moves left by 10. An empty cut counts as a fit and leaves the rectangle where it
    // is.
    const Case cases[] = {
        {WrapStyle::None, area, overlapping, true, overlapping},
        {WrapStyle::Tight, area, overlapping, false, overlapping},
        {WrapStyle::Inside, area, {80, 120, 110, 150}, true, {100, 120, 130, 150}},
        // The shape lies outside the area: nothing to fit into.
        {WrapStyle::Inside, {300, 300, 400, 400}, {80, 120, 110, 150}, true, {80, 120, 110, 150}},
        // Inside the part of the shape within the area.
        {WrapStyle::Inside, {0, 0, 150, 400}, {130, 120, 160, 150}, true, {120, 120, 150, 150}},
    };
    for (const Case& c : cases) {
        CWrapShapeCopy shape(CRect(100, 100, 200, 200));
        shape.SetWrapStyle(WrapStyle::Type(c.style));
        CRect rect = c.rect;
        EXPECT_EQ(shape.TryFitRect(&rect, c.area, CSize(0, 0)), c.fits) << c.style;
        EXPECT_EQ(rect, c.after) << c.style;
    }

    RecordingAssertHandler reports;
    CWrapShapeCopy unknown(CRect(100, 100, 200, 200));
    // A value outside the known styles is reported but does not block placement: the rectangle
    // counts as fitting.
    unknown.SetWrapStyle(WrapStyle::Type(9));
    CRect rect = overlapping;
    EXPECT_TRUE(unknown.TryFitRect(&rect, area, CSize(0, 0)));
    EXPECT_TRUE(reports.HasReport(c_wrapShapeUnknownFitStyle));

    const CWrapShapeCopy empty;
    // An empty shape has its box at the origin, inside this rectangle. The rectangle still fits
    // unmoved, because a shape without points has nothing to avoid.
    CRect atOrigin(-10, -10, 10, 10);
    EXPECT_TRUE(empty.TryFitRect(&atOrigin, area, CSize(0, 0)));
    EXPECT_EQ(atOrigin, CRect(-10, -10, 10, 10));
}

TEST_F(WrapShapeTest, BoxesAsWideAsTheIntRangeSaturateAndNeverWrap) {
    // This box already spans the int range, so widening it sideways by 10 has to stop at INT_MIN
    // and INT_MAX. Wrapped arithmetic would turn the box inside out; the vertical sides have room
    // and move normally.
    CWrapShapeCopy shape(CRect(INT_MIN, 0, INT_MAX, 100));
    shape.SetBorders(CRect(10, 10, 10, 10));
    EXPECT_EQ(shape.GetBBox(), CRect(INT_MIN, -10, INT_MAX, 110));
    EXPECT_EQ(shape.GetPolyPolygonBBox(), CRect(INT_MIN, 0, INT_MAX, 100));

    const CRect everywhere(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // Sideways the rectangle would leave the int range: it goes below instead, to the area's left.
    CRect rect(0, 50, 100, 60);
    EXPECT_TRUE(shape.TryFitRectOutside(&rect, everywhere, CSize(1, 1)));
    EXPECT_EQ(rect, CRect(INT_MIN, 110, INT_MIN + 100, 120));
    // The earlier call moved the rectangle, so it is set again. This direction allows only a move
    // to the left, where the shape leaves no room, and with no vertical direction to fall back on
    // the call fails.
    rect = CRect(0, 50, 100, 60);
    EXPECT_FALSE(shape.TryFitRectOutside(&rect, everywhere, CSize(-1, 0)));
    EXPECT_EQ(rect, CRect(0, 50, 100, 60));

    // Widths beyond INT_MAX are compared as they are.
    CRect full(INT_MIN, 0, INT_MAX, 10);
    EXPECT_FALSE(CWrapShape::TryFitRectInsideRect(&full, CRect(INT_MIN + 1, 0, INT_MAX, 100), CSize(0, 0)));
    // The bounds are 4294967290 wide, which would wrap to -6 in 32 bits and make this rectangle
    // look too wide. Compared in full it fits, and a shift of -5 brings its right side to INT_MAX
    // - 5.
    CRect half(0, 0, INT_MAX, 10);
    EXPECT_TRUE(CWrapShape::TryFitRectInsideRect(&half, CRect(INT_MIN, 0, INT_MAX - 5, 100), CSize(0, 0)));
    EXPECT_EQ(half, CRect(-5, 0, INT_MAX - 5, 10));

    CWrapShapeCopy moved(CRect(0, 0, 10, 10));
    // Each coordinate saturates on its own: left reaches INT_MAX exactly and right, 10 + INT_MAX,
    // stops there too, so the box loses its width. Vertically nothing overflows and the height of
    // 10 survives.
    moved.Offset(CSize(INT_MAX, INT_MIN));
    EXPECT_EQ(moved.GetBBox(), CRect(INT_MAX, INT_MIN, INT_MAX, INT_MIN + 10));
}

// ---- scan conversion ------------------------------------------------------------------------

TEST_F(WrapShapeTest, ScanConvertFindsThePiecesOfTheOutlineWithinTheBand) {
    // One outline with two polygons: the outer square and a smaller one that acts as its hole.
    // Going from left to right, an odd number of crossings means inside, so the solid parts at
    // mid-height are 0..30 and 70..100.
    const std::vector<CPoint> ring = {{0, 0},   {100, 0}, {100, 100}, {0, 100}, {0, 0},
                                      {30, 30}, {70, 30}, {70, 70},   {30, 70}, {30, 30}};
    struct Case {
        const char* what;
        std::vector<CPoint> points;
        std::vector<int> counts;
        int y1, y2;
        std::vector<Edge> edges;
    };
    // An edge is one passage of the outline through the open band: its least and greatest x, and
    // whether it left by the opposite side from the one it came in by. The dip enters through the
    // top line at x 40, turns at 50 and leaves through the top at 60, giving 40..60 without a
    // crossing. Edges come out ordered from left to right, not in the order of the points, since
    // parity is counted along the line.
    const Case cases[] = {
        {"a square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, {5}, 40, 60,
         {{0, 0, true}, {100, 100, true}}},
        {"a ring through its hole", ring, {5, 5}, 40, 60,
         {{0, 0, true}, {30, 30, true}, {70, 70, true}, {100, 100, true}}},
        {"a ring above its hole", ring, {5, 5}, 10, 20, {{0, 0, true}, {100, 100, true}}},
        {"a triangle's slope", {{0, 0}, {100, 100}, {0, 100}, {0, 0}}, {4}, 40, 60,
         {{0, 0, true}, {40, 60, true}}},
        // In and out through the top line.
        {"a dip", {{0, 0}, {50, 50}, {100, 0}, {0, 0}}, {4}, 40, 60, {{40, 60, false}}},
        // Starting inside the band: the first and last pieces are one piece of the outline.
        {"starting inside, upwards", {{0, 50}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}}, {6}, 40, 60,
         {{0, 0, true}, {0, 0, false}, {100, 100, true}}},
        {"starting inside, downwards", {{0, 50}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 50}}, {6}, 40, 60,
         {{0, 0, false}, {0, 0, true}, {100, 100, true}}},
        // Points on a band line lie outside it.
        {"touching the band", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, {5}, 100, 120, {}},
        // Rounded halves away from zero: 25 + 50 × 5 / 100 = 27.5.
        {"a rounded crossing", {{25, 0}, {75, 100}, {0, 100}, {25, 0}}, {4}, 5, 95,
         {{1, 24, true}, {28, 73, true}}},
        // A vertex on a band line lies outside: each side runs through the band in one step.
        // 50 + 50 × 20 / 60 = 66.7 and 50 − 50 × 20 / 60 = 33.3.
        {"an apex on the top line", {{50, 40}, {100, 100}, {0, 100}, {50, 40}}, {4}, 40, 60,
         {{33, 50, true}, {50, 67, true}}},
        {"an apex on the bottom line", {{0, 0}, {100, 0}, {50, 60}, {0, 0}}, {4}, 40, 60,
         {{33, 50, true}, {50, 67, true}}},
        {"an apex touching the top line from above", {{0, 0}, {50, 40}, {100, 0}, {0, 0}}, {4}, 40, 60, {}},
        // A horizontal side on a band line is not in the band.
        {"a bottom side on the top line", {{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}}, {5}, 40, 60, {}},
        {"a top side on the top line", {{0, 40}, {100, 40}, {100, 100}, {0, 100}, {0, 40}}, {5}, 40, 60,
         {{0, 0, true}, {100, 100, true}}},
        // A horizontal step inside the band makes one piece with the sides that meet it.
        {"a step inside the band", {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}, {0, 0}}, {7}, 40,
         60, {{0, 0, true}, {50, 100, true}}},
        // Leaving through the top line from a corner inside: 100 − 100 × 10 / 50.
        {"a corner inside the band", {{0, 0}, {100, 0}, {100, 50}, {0, 0}}, {4}, 40, 60, {{80, 100, false}}},
    };
    for (const Case& c : cases) {
        const CWrapShapeCopy shape = Polygons(c.points, c.counts);
        // The list starts with a stale edge to show that scan conversion replaces its contents
        // instead of adding to them.
        CWrapShape::CEdges edges = {{1, 2, false}};
        shape.ScanConvert(edges, c.y1, c.y2);
        EXPECT_EQ(edges, c.edges) << c.what;
    }
    CWrapShape::CEdges edges = {{1, 2, false}};
    CWrapShapeCopy().ScanConvert(edges, 0, 10);
    EXPECT_TRUE(edges.empty());
}

// A shape over arrays it does not own, which may hold open polygons.
class CWrapShapeView : public CWrapShape {
public:
    // The base keeps the pointers it is given, so both vectors must outlive the view and may not
    // be resized meanwhile; passing temporaries would leave it dangling. The base setter closes
    // nothing, and the box has to be computed by a separate call once the arrays are set.
    CWrapShapeView(const std::vector<CPoint>& points, const std::vector<int>& counts) {
        SetPolyPolygon(points.data(), counts.data(), counts.data() + counts.size());
        SetBBox();
    }
    void Offset(const CSize&) override {}
    CWrapShape* BaseClone() const override { return new CWrapShapeView(*this); }
};

TEST_F(WrapShapeTest, OpenPolygonsKeepTheirParityAsGiven) {
    struct Case {
        const char* what;
        std::vector<CPoint> points;
        std::vector<Edge> edges;
    };
    const Case cases[] = {
        // Starting inside, counted as entered from below: leaving upwards crosses.
        {"starting inside", {{0, 50}, {0, 0}, {100, 0}, {100, 100}}, {{0, 0, true}, {100, 100, true}}},
        // Ending inside: the open piece is kept and nothing marks it crossing.
        {"ending inside", {{0, 0}, {100, 0}, {100, 50}}, {{100, 100, false}}},
        {"ending inside after a crossing", {{0, 100}, {0, 0}, {100, 0}, {100, 50}}, {{0, 0, true}, {100, 100, false}}},
    };
    for (const Case& c : cases) {
        // Declared before the shape because the view goes on pointing into it; the view is
        // destroyed first.
        const std::vector<int> counts = {int(c.points.size())};
        const CWrapShapeView shape(c.points, counts);
        CWrapShape::CEdges edges;
        shape.ScanConvert(edges, 40, 60);
        EXPECT_EQ(edges, c.edges) << c.what;
    }
    // The same open triangle closed: the crossing count stays even.
    CWrapShape::CEdges edges = {{0, 0, true}, {100, 100, false}};
    // The list holds one crossing, an odd number, which would leave everything to the right of the
    // outline counted as inside. Marking the last edge as crossing makes the count even again.
    CWrapShape::FixFinalIntersection(edges);
    EXPECT_EQ(edges, (CWrapShape::CEdges{{0, 0, true}, {100, 100, true}}));
    // Only the edges from the given one on count: those of the polygon just converted.
    CWrapShape::CEdges two = {{0, 0, true}, {100, 100, false}};
    // Counting from index 1 leaves just the second edge, with no crossing among the edges
    // considered. Zero is even, so it stays as it is; the odd count of an earlier polygon must not
    // alter a later one.
    CWrapShape::FixFinalIntersection(two, 1);
    EXPECT_EQ(two.back(), (Edge{100, 100, false}));
}

TEST_F(WrapShapeTest, TheBandOfALineIsWidenedByTheBordersByStyle) {
    CWrapShapeCopy shape(CRect(0, 0, 100, 100));
    shape.SetBorders(CRect(0, 5, 0, 7));
    // The outline's bottom lies 5 above the line, within its bottom border of 7.
    const CRect line(0, 105, 200, 110);
    CWrapShape::CEdges edges;
    // Outside text is kept clear by the shape's bottom border above the line and its top border
    // below it, so the band is 105 - 7 = 98 to 110 + 5 = 115. The outline comes down into it, runs
    // along y 100 and goes back up: one piece, 0..100, that does not cross.
    shape.ScanConvertEdge(edges, line);
    EXPECT_EQ(edges, (CWrapShape::CEdges{{0, 100, false}}));
    // For text inside the shape the borders change places, and the band starts at 105 - 5 = 100.
    // The bottom side now lies exactly on the band line, which counts as outside, so no edge is
    // left.
    shape.ScanConvertInside(edges, line);
    EXPECT_TRUE(edges.empty());

    // Bands beyond the int range, and segments whose products need more than 64 bits.
    CWrapShapeCopy small(CRect(0, 0, 10, 10));
    small.SetBorders(CRect(0, 5, 0, 5));
    // The band covers the whole outline, which therefore meets neither band line and gives a
    // single piece without a crossing.
    small.ScanConvertEdge(edges, CRect(0, INT_MIN, 10, INT_MAX));
    EXPECT_EQ(edges, (CWrapShape::CEdges{{0, 10, false}}));
    const CWrapShapeCopy huge = Polygons({{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}, {3});
    // The slanted side spans 4294967295 units in both directions, so multiplying its width by a
    // height of nearly the same size exceeds a signed 64-bit integer. The exact result is needed
    // to place the crossing at INT_MAX - 2.
    huge.ScanConvert(edges, INT_MAX - 2, INT_MAX);
    EXPECT_EQ(edges, (CWrapShape::CEdges{{INT_MIN, INT_MIN, true}, {INT_MAX - 2, INT_MAX, true}}));
}

TEST_F(WrapShapeTest, EdgeBordersAndStylesOfIntervals) {
    CWrapShapeCopy shape(CRect(0, 0, 10, 10));
    shape.SetBorders(CRect(1, 0, 3, 0));
    struct Case {
        WrapStyle::Type style;
        Edge widened;
        bool inside, outside;
    };
    // Borders of 1 on the left and 3 on the right turn 10..20 into 9..23. For Inside the text lies
    // on the other side of each edge, so the two swap and give 7..21. The flags say which side of
    // the outline may take text: Edge is the one style here that permits both.
    const Case cases[] = {
        {WrapStyle::TopAndBottom, {9, 23, true}, false, true}, {WrapStyle::Square, {9, 23, true}, false, true},
        {WrapStyle::Tight, {9, 23, true}, false, true},        {WrapStyle::Edge, {9, 23, true}, true, true},
        {WrapStyle::Inside, {7, 21, true}, true, false},
    };
    for (const Case& c : cases) {
        shape.SetWrapStyle(c.style);
        CWrapShape::CEdges edges = {{10, 20, true}};
        shape.ApplyEdgeBorders(edges);
        EXPECT_EQ(edges.front(), c.widened) << c.style;
        EXPECT_EQ(shape.WrapStyleAllows(true), c.inside) << c.style;
        EXPECT_EQ(shape.WrapStyleAllows(false), c.outside) << c.style;
    }
    CWrapShape::CEdges extreme = {{INT_MIN, INT_MAX, false}};
    shape.ApplyEdgeBorders(extreme);
    EXPECT_EQ(extreme.front(), (Edge{INT_MIN, INT_MAX, false}));
}

// ---- applying a shape to a line -------------------------------------------------------------

std::string Describe(const Intervals& intervals) {
    // Intervals are compared as text, so that a failure shows both sets in full. An empty set
    // reads as "none" instead of leaving a blank in the message.
    std::string text;
    for (const IWrapLine::CInterval& interval : intervals)
        text += "[" + std::to_string(interval.left) + "," + std::to_string(interval.right) + ")";
    return text.empty() ? "none" : text;
}

TEST_F(WrapShapeTest, StylesAndSidesCutTheLine) {
    // A bar from x 40 to 60 with side borders 2 and 3 on a line 0..100, and a triangle
    // (50,0) (100,100) (0,100) on a line 0..200, whose sides cross the band 40..60 at 20..30
    // and 70..80.
    CWrapShapeCopy bar(CRect(40, 0, 60, 100));
    bar.SetBorders(CRect(2, 0, 3, 0));
    const std::vector<CPoint> triangle = {{50, 0}, {100, 100}, {0, 100}};
    CWrapShapeCopy spike(triangle.data(), triangle.data() + triangle.size());
    struct Case {
        const CWrapShapeCopy* shape;
        int lineRight;
        WrapStyle::Type style;
        // By side: All, Both, Left, Right, Largest.
        Intervals bySide[5];
    };
    const Intervals none;
    // For the bar, Tight blocks 40 - 2 = 38 to 60 + 3 = 63, and Square ends one unit further
    // because its right edge is 60..61. Edge also frees the interior, from 40 + 3 = 43 to 60 - 2 =
    // 58, but only when all sides are allowed: Both keeps just the parts left and right of the
    // shape. Largest follows the shape's box, so it picks the left on the bar's tie and the right
    // for the triangle, whose box starts at the line's left end.
    const Case cases[] = {
        {&bar, 100, WrapStyle::None, {{{0, 100}}, {{0, 100}}, {{0, 100}}, {{0, 100}}, {{0, 100}}}},
        {&bar, 100, WrapStyle::TopAndBottom, {none, none, none, none, none}},
        // The outline's box as edges {40, 41} and {60, 61}, widened by the borders.
        {&bar, 100, WrapStyle::Square, {{{0, 38}, {64, 100}}, {{0, 38}, {64, 100}}, {{0, 38}}, {{64, 100}}, {{0, 38}}}},
        {&bar, 100, WrapStyle::Tight, {{{0, 38}, {63, 100}}, {{0, 38}, {63, 100}}, {{0, 38}}, {{63, 100}}, {{0, 38}}}},
        {&bar, 100, WrapStyle::Edge,
         {{{0, 38}, {43, 58}, {63, 100}}, {{0, 38}, {63, 100}}, {{0, 38}}, {{63, 100}}, {{0, 38}}}},
        // The line shrinks to 40..60; the borders, swapped, push the text in to 42..57.
        {&bar, 100, WrapStyle::Inside, {{{42, 57}}, none, none, none, none}},
        {&spike, 200, WrapStyle::None, {{{0, 200}}, {{0, 200}}, {{0, 200}}, {{0, 200}}, {{0, 200}}}},
        {&spike, 200, WrapStyle::TopAndBottom, {none, none, none, none, none}},
        {&spike, 200, WrapStyle::Square, {{{101, 200}}, {{101, 200}}, none, {{101, 200}}, {{101, 200}}}},
        {&spike, 200, WrapStyle::Tight,
         {{{0, 20}, {80, 200}}, {{0, 20}, {80, 200}}, {{0, 20}}, {{80, 200}}, {{80, 200}}}},
        {&spike, 200, WrapStyle::Edge,
         {{{0, 20}, {30, 70}, {80, 200}}, {{0, 20}, {80, 200}}, {{0, 20}}, {{80, 200}}, {{80, 200}}}},
        {&spike, 200, WrapStyle::Inside, {{{30, 70}}, none, none, none, none}},
    };
    const WrapToSide::Type sides[] = {WrapToSide::All, WrapToSide::Both, WrapToSide::Left, WrapToSide::Right,
                                      WrapToSide::Largest};
    for (const Case& c : cases) {
        for (int side = 0; side < 5; ++side) {
            // Each combination runs on its own clone and a new line, because applying a shape
            // changes the line and the next case must start from one full-width box.
            std::unique_ptr<CWrapShape> shape(c.shape->Clone());
            shape->SetWrapStyle(c.style);
            shape->SetWrapToSide(sides[side]);
            CTestWrapLine line(0, 40, c.lineRight, 60);
            shape->Apply(&line);
            EXPECT_EQ(Describe(line.GetBoxes()), Describe(c.bySide[side]))
                << Kernel::GetEnumName(c.style).ToUtf8() << " " << Kernel::GetEnumName(sides[side]).ToUtf8()
                << " on the " << (c.shape == &bar ? "bar" : "triangle");
            // The line counts as wrapped once the shape's box overlaps it, even when style None
            // leaves its box whole or nothing of it remains.
            EXPECT_TRUE(line.IsWrapped());
            EXPECT_EQ(line.IsInside(), c.style == WrapStyle::Inside);
        }
    }
}

TEST_F(WrapShapeTest, LargestGivesTheTextToTheFartherSideAndLeftOnATie) {
    struct Case {
        int left, right;
        Intervals boxes;
    };
    const Case cases[] = {
        {40, 60, {{0, 40}}},   // 40 each side
        {30, 50, {{51, 100}}}, // nearer the left edge
        {50, 70, {{0, 50}}},   // nearer the right edge
    };
    for (const Case& c : cases) {
        CWrapShapeCopy shape(CRect(c.left, 0, c.right, 100));
        // The style stays Square as constructed, which is why the second case resumes at 51, one
        // past the shape's right side. The choice compares the room beside the shape: 30 on the
        // left against 50 on the right.
        shape.SetWrapToSide(WrapToSide::Largest);
        CTestWrapLine line(0, 40, 100, 60);
        shape.Apply(&line);
        EXPECT_EQ(Describe(line.GetBoxes()), Describe(c.boxes)) << c.left << ".." << c.right;
    }
}

TEST_F(WrapShapeTest, ARingsHoleTakesTextOnlyWhenEverySideIsAllowed) {
    const std::vector<CPoint> ring = {{0, 0},   {100, 0}, {100, 100}, {0, 100}, {0, 0},
                                      {30, 30}, {70, 30}, {70, 70},   {30, 70}, {30, 30}};
    CWrapShapeCopy shape = Polygons(ring, {5, 5});
    shape.SetWrapStyle(WrapStyle::Tight);
    // The edges lie at 0, 30, 70 and 100, so after two crossings the hole 30..70 is outside the
    // area and free. Both accepts only what lies left or right of the whole shape and therefore
    // gives up the hole.
    const std::pair<WrapToSide::Type, Intervals> cases[] = {
        {WrapToSide::All, {{-50, 0}, {30, 70}, {100, 150}}},
        {WrapToSide::Both, {{-50, 0}, {100, 150}}},
    };
    for (const auto& [side, boxes] : cases) {
        shape.SetWrapToSide(side);
        CTestWrapLine line(-50, 40, 150, 60);
        shape.Apply(&line);
        EXPECT_EQ(Describe(line.GetBoxes()), Describe(boxes)) << side;
    }
    // Above the hole the ring is solid.
    CTestWrapLine line(-50, 10, 150, 20);
    // The band 10..20 ends above the hole's top at y 30, so only the crossings at 0 and 100 count.
    // The shape still has the side set by the last pass of the loop.
    shape.Apply(&line);
    EXPECT_EQ(Describe(line.GetBoxes()), Describe({{-50, 0}, {100, 150}}));
}

TEST_F(WrapShapeTest, ShapesCutTheBoxesThatEarlierShapesLeft) {
    CWrapShapeCopy first(CRect(20, 0, 30, 100));
    CWrapShapeCopy second(CRect(60, 0, 70, 100));
    first.SetWrapStyle(WrapStyle::Tight);
    second.SetWrapStyle(WrapStyle::Tight);
    // The first shape leaves 0..20 and 30..100. The second then cuts only the box it falls in,
    // 30..100, and must hand on the other one unchanged.
    CTestWrapLine line(0, 40, 100, 60);
    first.Apply(&line);
    second.Apply(&line);
    EXPECT_EQ(Describe(line.GetBoxes()), Describe({{0, 20}, {30, 60}, {70, 100}}));

    // The parity carries from one old box to the next: 50..60 lies inside the outline.
    CWrapShapeCopy across(CRect(20, 0, 60, 100));
    across.SetWrapStyle(WrapStyle::Tight);
    CTestWrapLine split(0, 40, 100, 60);
    // The line begins with two boxes and a gap at 30..50. The outline is entered at 20 in the
    // first box and left at 60 in the second. If the parity began afresh for the second box,
    // 50..60 would be taken as free and 60..100 as blocked.
    split.SetPartBoxes({{0, 30}, {50, 100}});
    across.Apply(&split);
    EXPECT_EQ(Describe(split.GetBoxes()), Describe({{0, 20}, {60, 100}}));
}

TEST_F(WrapShapeTest, TheFirstBoxMakesRoomForTheStartIndent) {
    struct Case {
        int left, right, indent;
        Intervals boxes;
    };
    // A box can come first only if it is at least as wide as the indent. With an indent of 21 the
    // 20 units before the shape are dropped and the text starts at 40. In the third case the first
    // box satisfies the indent of 60, so the following one may be just 20 wide; in the last
    // neither 60 nor 20 reaches 61, and nothing is left.
    const Case cases[] = {
        {20, 40, 20, {{0, 20}, {40, 100}}},
        {20, 40, 21, {{40, 100}}},
        // Once a box is there, any width will do.
        {60, 80, 60, {{0, 60}, {80, 100}}},
        {60, 80, 61, {}},
    };
    for (const Case& c : cases) {
        CWrapShapeCopy shape(CRect(c.left, 0, c.right, 100));
        shape.SetWrapStyle(WrapStyle::Tight);
        CTestWrapLine line(0, 40, 100, 60, c.indent);
        shape.Apply(&line);
        EXPECT_EQ(Describe(line.GetBoxes()), Describe(c.boxes)) << c.left << " " << c.indent;
    }
}

TEST_F(WrapShapeTest, LinesThatOnlyTouchTheBoxAreLeftAlone) {
    CWrapShapeCopy shape(CRect(20, 10, 40, 30));
    shape.SetBorders(CRect(0, 5, 0, 5));
    // With its borders the shape's box is (20, 5) to (40, 35). The first three lines share just an
    // edge with it, at y 35, y 5 and x 40, and the fourth ends at x 15, short of it. None may be
    // marked as wrapped.
    const CRect lines[] = {{0, 35, 100, 45}, {0, -5, 100, 5}, {40, 0, 100, 50}, {-10, 0, 15, 50}};
    for (const CRect& rect : lines) {
        CTestWrapLine line(rect.left, rect.top, rect.right, rect.bottom);
        shape.Apply(&line);
        EXPECT_FALSE(line.IsWrapped());
        EXPECT_EQ(Describe(line.GetBoxes()), Describe({{rect.left, rect.right}}));
    }
    // Within the bottom border: the band reaches the outline.
    CTestWrapLine near(0, 34, 100, 44);
    shape.Apply(&near);
    EXPECT_TRUE(near.IsWrapped());
    EXPECT_EQ(Describe(near.GetBoxes()), Describe({{0, 20}, {41, 100}}));

    CTestWrapLine line(0, 0, 100, 50);
    // An empty shape leaves the line untouched, and applying a shape to a null line does nothing.
    CWrapShapeCopy().Apply(&line);
    CWrapShapeCopy(CRect(20, 10, 40, 30)).Apply(nullptr);
    EXPECT_FALSE(line.IsWrapped());
}

TEST_F(WrapShapeTest, UnknownStylesAndSidesAreReported) {
    RecordingAssertHandler reports;
    CWrapShapeCopy shape(CRect(20, 0, 40, 100));
    shape.SetWrapStyle(WrapStyle::Type(9));
    CTestWrapLine line(0, 40, 100, 60);
    shape.Apply(&line);
    EXPECT_TRUE(reports.HasReport(c_wrapShapeUnknownStyle));
    EXPECT_EQ(Describe(line.GetBoxes()), Describe({{0, 100}}));

    shape.SetWrapStyle(WrapStyle::Square);
    shape.SetWrapToSide(WrapToSide::Type(7));
    // The unknown style left the line in one piece, so it can be used again. An unknown side is
    // reported and then treated as allowing both sides of the shape.
    shape.Apply(&line);
    EXPECT_TRUE(reports.HasReport(c_wrapShapeUnknownSide));
    EXPECT_EQ(Describe(line.GetBoxes()), Describe({{0, 20}, {41, 100}}));
}

// ---- archives -------------------------------------------------------------------------------

// The rectangle (10, 20, 110, 220) with borders (1, 2, 3, 4), Tight, All.
const Bytes c_tightRectangle = {
    0x0A,                                            // schema
    0x0A,                                            // the shape's schema
    0x03, 0x00,                                      // Tight, All
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // borders
    0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // one polygon of 5 points
    0x05, 0x00, 0x00, 0x00,                          // 5 points
    0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // (10, 20)
    0x6E, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // (110, 20)
    0x6E, 0x00, 0x00, 0x00, 0xDC, 0x00, 0x00, 0x00,  // (110, 220)
    0x0A, 0x00, 0x00, 0x00, 0xDC, 0x00, 0x00, 0x00,  // (10, 220)
    0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // (10, 20)
};

// Has to describe the same shape as the archive bytes above: a change to one needs the same change
// to the other. The side stays at its default, All, and the source at Host, which the bytes do not
// hold.
CWrapShapeCopy TightRectangle() {
    CWrapShapeCopy shape(CRect(10, 20, 110, 220));
    shape.SetBorders(CRect(1, 2, 3, 4));
    shape.SetWrapStyle(WrapStyle::Tight);
    return shape;
}

// Serialize works in both directions, so it takes a shape it may modify even when storing. The
// archive decides which way the data goes.
Bytes Stored(CWrapShape& shape) {
    return TestSupport::Store([&](CArchive& ar) { shape.Serialize(ar); });
}

void LoadInto(CWrapShapeCopy& shape, const Bytes& bytes) {
    TestSupport::Load(bytes, [&](CArchive& ar) { shape.Serialize(ar); });
}

TEST_F(WrapShapeTest, ArchiveFormOfATightRectangle) {
    CWrapShapeCopy shape = TightRectangle();
    EXPECT_EQ(Stored(shape), c_tightRectangle);

    CWrapShapeCopy loaded;
    loaded.SetSource(WrapSource::NotePlacement);
    LoadInto(loaded, c_tightRectangle);
    // The box is not part of the record. It has to be computed again from the loaded points and
    // borders: 10 - 1, 20 - 2, 110 + 3 and 220 + 4.
    EXPECT_EQ(loaded.GetBBox(), CRect(9, 18, 113, 224));
    // Source and flags are not stored.
    loaded.SetSource(WrapSource::Host);
    EXPECT_TRUE(loaded == shape);

    // As an object, read back through the base class.
    const std::string name = "Vantri::CWrapShapeCopy";
    // The class name stands ahead of the record with its length in a single byte, so this layout
    // holds for names shorter than 256 characters.
    Bytes object = {0xFF, 0xFF, 0x0A, 0x00, BYTE(name.size()), 0x00};
    object.insert(object.end(), name.begin(), name.end());
    object.insert(object.end(), c_tightRectangle.begin(), c_tightRectangle.end());
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&shape); }), object);
    Kernel::CPtr<CWrapShape> read;
    TestSupport::Load(object, [&](CArchive& ar) {
        // The archive creates the object from the stored class name and returns a raw pointer to
        // the base. The smart pointer takes it over within the callback, so it is released even if
        // a later expectation fails.
        CWrapShape* raw = nullptr;
        ar >> raw;
        read = raw;
    });
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == shape);
}

TEST_F(WrapShapeTest, LoadingClosesThePolygonsAndLetsGoOfTheOwner) {
    const CWrapShapeCopy owner;
    CWrapShapeCopy shape(CRect(0, 0, 1, 1));
    shape.SetOwner(&owner);
    // Schema 0; Square, Left; no borders; a segment and an open triangle.
    LoadInto(shape, {0x00, 0x0A, 0x02, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0x02, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0,
                     0x05, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0,  0x09, 0, 0, 0, 0x09, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0,  0x0A, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0x0A, 0, 0, 0});
    // The owner is not in the record, so a pointer held from before would no longer belong to the
    // loaded shape; loading clears it. The two-point polygon to (9, 9) is dropped, and the
    // triangle gains its closing point.
    EXPECT_EQ(shape.GetOwner(), nullptr);
    EXPECT_EQ(shape.GetWrapToSide(), WrapToSide::Left);
    EXPECT_EQ(CountsOf(shape), (std::vector<int>{4}));
    EXPECT_EQ(PointsOf(shape), (std::vector<CPoint>{{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
    EXPECT_EQ(shape.GetBBox(), CRect(0, 0, 10, 10));
}

TEST_F(WrapShapeTest, StylesAndSidesOutOfRangeLoadAsTheDefaults) {
    Bytes bytes = c_tightRectangle;
    // The style and side bytes follow the two schema bytes. Each one out of range is reported and
    // replaced on its own while loading goes on, which gives two reports and not an exception.
    bytes[2] = 6;
    bytes[3] = 0xFF;
    RecordingAssertHandler reports;
    CWrapShapeCopy shape;
    LoadInto(shape, bytes);
    EXPECT_EQ(shape.GetWrapStyle(), WrapStyle::Square);
    EXPECT_EQ(shape.GetWrapToSide(), WrapToSide::All);
    EXPECT_EQ(reports.GetCount(), 2u);
    EXPECT_TRUE(reports.HasReport(c_wrapShapeReport));
}

TEST_F(WrapShapeTest, SchemasOutOfRangeAreRefused) {
    // The copy's record reads schemas 0 to 10, the shape's record 10 alone.
    const std::pair<std::size_t, BYTE> cases[] = {{0, 11}, {0, 0xFF}, {1, 9}, {1, 11}};
    for (const auto& [at, schema] : cases) {
        Bytes bytes = c_tightRectangle;
        bytes[at] = schema;
        CWrapShapeCopy shape;
        // The two schema bytes are checked against different ranges: 0 is accepted for the first,
        // as the previous loading test shows, while 9 is refused for the second.
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(bytes, [&](CArchive& ar) { shape.Serialize(ar); }))
            << at << " " << int(schema);
    }
}

TEST_F(WrapShapeTest, CraftedCountsAreRefused) {
    const auto le32 = [](Bytes& out, int value) {
        // The cast to unsigned makes the shifts well defined for negative values too: -1 becomes
        // four bytes of 0xFF, lowest byte first.
        for (int i = 0; i < 4; ++i)
            out.push_back(BYTE(unsigned(value) >> (8 * i)));
    };
    // The first 20 bytes are valid and shared: two schemas, style, side and four border values of
    // 4 bytes each. The tails then continue with the number of polygons, their counts, the number
    // of points and the coordinates.
    const Bytes head(c_tightRectangle.begin(), c_tightRectangle.begin() + 20);
    struct Case {
        const char* what;
        std::vector<int> tail;
        int cause;
    };
    // The counts 5 and -2 add up to the 3 points that follow, so only a check of each count's sign
    // can refuse them. A count that is valid in itself but has no data behind it fails
    // differently, by reaching the end of the file.
    const Case cases[] = {
        {"a negative number of polygons", {-1}, CArchiveException::genericException},
        {"a negative count", {2, 5, -2, 3, 0, 0, 0, 0, 0, 0}, CArchiveException::genericException},
        {"more points than counted", {1, 3, 4, 0, 0, 1, 0, 0, 1, 0, 0}, CArchiveException::genericException},
        {"fewer points than counted", {1, 3, 2, 0, 0, 1, 0}, CArchiveException::genericException},
        {"a negative number of points", {0, -1}, CArchiveException::genericException},
        // Added in 32 bits the counts would come to 2.
        {"counts beyond the int range", {3, INT_MAX, INT_MAX, 4, 2, 0, 0, 0, 0}, CArchiveException::genericException},
        {"a huge count and no data", {INT_MAX}, CArchiveException::endOfFile},
        {"points cut short", {1, 3, 3, 0, 0, 1}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        Bytes bytes = head;
        for (const int value : c.tail)
            le32(bytes, value);
        CWrapShapeCopy shape(CRect(0, 0, 5, 5));
        try {
            LoadInto(shape, bytes);
            // Reached only if loading did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what;
        }
        // What was read so far stands; the base still points at the shape's own arrays.
        EXPECT_EQ(PointsOf(shape).size(), 5u) << c.what;
    }
}

// ---- property trees -------------------------------------------------------------------------

TEST_F(WrapShapeTest, PropertyFormOfAShape) {
    CWrapShapeCopy shape = TightRectangle();
    CClassPropertyNode node(u"shape");
    // The side is All, its default, and is left out, which makes four values. Their order is part
    // of what is checked, since they are read by index below.
    ASSERT_TRUE(shape.GetProperties(&node));
    // Tight and All are defaults, but the style is always written.
    ASSERT_EQ(node.GetValueCount(), 4);
    EXPECT_EQ(node.GetValueName(0), CString(u"wrapStyle"));
    EXPECT_EQ(node.GetValue(0).AsString(), CString(u"Tight"));
    EXPECT_EQ(node.GetValueName(1), CString(u"borders"));
    EXPECT_EQ(node.GetValue(1), CVariant(CRect(1, 2, 3, 4)));
    EXPECT_EQ(node.GetValueName(2), CString(u"isColumn"));
    EXPECT_EQ(node.GetValueName(3), CString(u"Rect"));
    EXPECT_EQ(node.GetValue(3), CVariant(CRect(10, 20, 110, 220)));

    // A reader that keeps what is missing still gets Tight back.
    node.SetResetMissing(false);
    CWrapShapeCopy read;
    EXPECT_TRUE(read.SetProperties(&node));
    EXPECT_EQ(read.GetWrapStyle(), WrapStyle::Tight);
    EXPECT_TRUE(read == shape);

    CClassPropertyNode all(u"shape");
    // Asked for all values, the writer also includes those at their defaults, and the side then
    // takes index 1, directly after the style.
    all.SetWantsAllValues(true);
    shape.GetProperties(&all);
    EXPECT_EQ(all.GetValue(1).AsString(), CString(u"All"));
}

TEST_F(WrapShapeTest, MissingPropertiesGetDefaultsOnlyWhenAsked) {
    for (const bool reset : {true, false}) {
        CWrapShapeCopy shape(CRect(0, 0, 10, 10));
        shape.SetWrapStyle(WrapStyle::Edge);
        shape.SetWrapToSide(WrapToSide::Right);
        shape.SetBorders(CRect(1, 1, 1, 1));
        shape.SetIsColumn();
        CClassPropertyNode node(u"shape");
        node.SetResetMissing(reset);
        // An empty node is valid input and reads successfully. The flag decides whether the
        // attributes fall back to their defaults or stay, but the outline is not covered by it:
        // missing points clear the polygons in both cases.
        EXPECT_TRUE(shape.SetProperties(&node));
        EXPECT_EQ(shape.GetWrapStyle(), reset ? WrapStyle::Tight : WrapStyle::Edge);
        EXPECT_EQ(shape.GetWrapToSide(), reset ? WrapToSide::All : WrapToSide::Right);
        EXPECT_EQ(shape.GetBorders(), reset ? CRect() : CRect(1, 1, 1, 1));
        EXPECT_EQ(shape.IsColumn(), !reset);
        // Without points the shape has no polygons either way.
        EXPECT_EQ(shape.GetPolygonCount(), 0);
    }
}

TEST_F(WrapShapeTest, PointsAndCountsThatDisagreeAreRefused) {
    const std::vector<CPoint> five = {{0, 0}, {10, 0}, {5, 8}, {20, 0}, {30, 0}};
    struct Case {
        const char* what;
        CVariant points;
        CVariant counts;
        bool read;
        std::vector<int> counted;
    };
    // Without counts the points form one polygon. The counts {3, 2} match the five points, but the
    // second polygon is too short to keep, so one of 4 points remains. The counts {6, -1} also add
    // up to five and can be refused only by their sign, and text with three numbers leaves a point
    // without its y.
    const Case cases[] = {
        {"one polygon without counts", CVariant(std::vector<CPoint>(five.begin(), five.begin() + 3)), CVariant(),
         true, {4}},
        {"counts that add up", CVariant(five), CVariant(std::vector<int>{3, 2}), true, {4}},
        {"points from text", CVariant(u"0,0,10,0,5,8"), CVariant(u"3"), true, {4}},
        {"too few counted", CVariant(five), CVariant(std::vector<int>{3, 1}), false, {}},
        {"a negative count", CVariant(five), CVariant(std::vector<int>{6, -1}), false, {}},
        {"counts without points", CVariant(), CVariant(std::vector<int>{3}), false, {}},
        {"points that are not points", CVariant(u"0,0,10"), CVariant(), false, {}},
        {"counts that are not counts", CVariant(five), CVariant(u"three"), false, {}},
    };
    for (const Case& c : cases) {
        CClassPropertyNode node(u"shape");
        // An empty variant stands for an absent property: nothing is written to the node, which
        // differs from writing an empty value.
        if (!c.points.IsEmpty())
            node.WriteValue(u"Points", c.points);
        if (!c.counts.IsEmpty())
            node.WriteValue(u"Counts", c.counts);
        CWrapShapeCopy shape(CRect(0, 0, 1, 1));
        EXPECT_EQ(shape.SetProperties(&node), c.read) << c.what;
        // A refused node must leave the outline alone, so the rectangle from the constructor is
        // still there; a successful read replaces it.
        if (c.read)
            EXPECT_EQ(CountsOf(shape), c.counted) << c.what;
        else
            EXPECT_TRUE(shape.IsRect()) << c.what;
    }
}

TEST_F(WrapShapeTest, PointsAndCountsMayBeChildItems) {
    CClassPropertyNode node(u"shape");
    // The arrays sit one level down, under child nodes that hold them as their tagged value.
    // Reading has to look there when the node has no value of that name, and then closes both
    // triangles as usual.
    node.AddChild(u"Points")->WriteValue(IClassProperty::VALUE_TAG,
                                         CVariant(std::vector<CPoint>{{0, 0}, {4, 0}, {0, 4}, {9, 9}, {12, 9}, {9, 12}}));
    node.AddChild(u"Counts")->WriteValue(IClassProperty::VALUE_TAG, CVariant(std::vector<int>{3, 3}));
    CWrapShapeCopy shape;
    EXPECT_TRUE(shape.SetProperties(&node));
    EXPECT_EQ(CountsOf(shape), (std::vector<int>{4, 4}));
    EXPECT_EQ(shape.GetBBox(), CRect(0, 0, 12, 12));
}

TEST_F(WrapShapeTest, TheBaseLetsGoOfItsArraysWhenItReads) {
    CWrapShapeCopy source(CRect(0, 0, 10, 10));
    const CWrapShapeCopy owner;
    source.SetOwner(&owner);
    // A plain shape that points at another shape's arrays.
    class CView : public CWrapShape {
    public:
        // Copying the base copies the pointers and not the points, so the view shares the source's
        // arrays and must not outlive them.
        explicit CView(const CWrapShape& shape) : CWrapShape(shape) {}
        void Offset(const CSize&) override {}
        CWrapShape* BaseClone() const override { return new CView(*this); }
    } view(source);
    EXPECT_EQ(view.GetPoints(), source.GetPoints());
    EXPECT_EQ(view.GetOwner(), &owner);
    CClassPropertyNode node(u"shape");
    // The node has no points, so the view lets go of the arrays and of the owner. It may only
    // forget the pointers and not free them, since the arrays belong to the source.
    EXPECT_TRUE(view.SetProperties(&node));
    EXPECT_EQ(view.GetPoints(), nullptr);
    EXPECT_EQ(view.GetPolygonCount(), 0);
    EXPECT_EQ(view.GetOwner(), nullptr);
}

} // namespace
