// Hit tests over lines laid by hand: which position a point hits within a line, after its last
// glyph, between lines and above them, by strictness and with extending.
#include "support/ComposedFixture.h"

#include "layout/VHitTest.h"
#include "layout/WrapShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::ComposedFixture;

// Each glyph advances 10. Column 0: "abc" at (0, 0, 200, 20), "de¶" at (0, 30, 200, 50), a gap of
// 10 between them; column 1: "xy¶" at (300, 0, 500, 20).
class VHitTestTest : public ComposedFixture {
protected:
    VHitTestTest() {
        SetText(u"abcde\nxy");
        m_parts = m_lines.BreakParagraph(0, 3);
        m_parts.push_back(m_lines.Expand(1));
        m_lines.Place(m_parts[0], 0, CRect(0, 0, 200, 20), 16);
        m_lines.Place(m_parts[1], 0, CRect(0, 30, 200, 50), 16);
        m_lines.Place(m_parts[2], 1, CRect(300, 0, 500, 20), 16);
        m_lines.ComposedTo(2, 2);
    }
    CLayPos At(int part, int index) const { return CLayPos(m_parts[std::size_t(part)], index); }

    std::vector<CLinePart*> m_parts;
};

TEST_F(VHitTestTest, PointsHitTheNearestGlyphBoundary) {
    struct Case {
        const char* name;
        CPoint point;
        bool extend;
        int strictness;
        int columnDistance;
        CLayPos hit;
    };
    const Case cases[] = {
        {"left of b's middle", {14, 10}, false, 1, 0, At(0, 1)},
        {"right of b's middle", {16, 10}, false, 1, 0, At(0, 2)},
        {"on b's middle", {15, 10}, false, 1, 0, At(0, 1)},
        {"left of the line, near the column", {-20, 35}, false, 1, 30, At(1, 0)},
        {"right of the last glyph", {90, 10}, false, 1, 0, At(0, 2)},
        {"right of the last glyph, extending", {90, 10}, true, 1, 0, At(1, 0)},
        {"right of the text's end", {480, 10}, false, 1, 0, At(2, 2)},
        {"right of the text's end, extending", {480, 10}, true, 1, 0, At(2, 3)},
        {"between lines: the upper band", {14, 25}, false, 1, 0, At(0, 1)},
        {"below the last line", {14, 80}, false, 1, 0, At(1, 1)},
        {"above the first row, near the column", {24, -5}, false, 1, 10, At(0, 2)},
        {"above the first row, every column", {24, -5}, false, 2, 0, At(0, 2)},
        {"inside a line box at strictness 0", {14, 10}, false, 0, 0, At(0, 1)},
    };
    for (const Case& c : cases) {
        CVHitTest hitTest(c.point, c.extend, false);
        hitTest.SetStrictness(HitTestStrictness::Type(c.strictness));
        hitTest.SetMaxColumnDistance(c.columnDistance);
        hitTest.VisitLayout(m_layout.get());
        EXPECT_TRUE(hitTest.HadHit()) << c.name;
        EXPECT_EQ(hitTest.GetResult(), c.hit) << c.name;
        EXPECT_FALSE(hitTest.HadPlaceHolderHit()) << c.name;
    }
}

TEST_F(VHitTestTest, SomePointsHitNothing) {
    struct Case {
        const char* name;
        CPoint point;
        int strictness;
    };
    const Case cases[] = {
        {"between lines at strictness 0", {14, 25}, 0},
        {"beside a line at strictness 0", {250, 10}, 0},
        {"above the column", {14, -5}, 1},
        {"between the columns", {250, 10}, 1},
    };
    for (const Case& c : cases) {
        CVHitTest hitTest(c.point, false, false);
        hitTest.SetStrictness(HitTestStrictness::Type(c.strictness));
        hitTest.VisitLayout(m_layout.get());
        EXPECT_FALSE(hitTest.HadHit()) << c.name;
        EXPECT_FALSE(hitTest.GetResult().HasPosition()) << c.name;
        EXPECT_EQ(hitTest.GetBestDistance(), CVHitTest::c_noHit) << c.name;
    }
}

TEST_F(VHitTestTest, WholeLinesAreHitAtTheirStart) {
    CVHitTest hitTest(CPoint(150, 35), false, true);
    hitTest.VisitLayout(m_layout.get());
    EXPECT_EQ(hitTest.GetResult(), At(1, 0));
    // The distance is the way to the line's left edge.
    EXPECT_EQ(hitTest.GetBestDistance(), 150);
}

// Exposes the target.
class CTargetHitTest : public CVHitTest {
public:
    using CVHitTest::CVHitTest;
    using CVHitTest::GetTarget;
    using CVHitTest::IsExtend;
    using CVHitTest::IsLine;
};

TEST_F(VHitTestTest, TargetsOfTheConstructorsAndOfResetTarget) {
    CTargetHitTest square(CPoint(3, 4), true, true);
    EXPECT_EQ(square.GetTarget(), CRect(3, 4, 4, 5));
    EXPECT_TRUE(square.IsExtend());
    EXPECT_TRUE(square.IsLine());
    EXPECT_EQ(square.GetStrictness(), HitTestStrictness::Bands);
    EXPECT_EQ(square.GetMaxColumnDistance(), 0);
    EXPECT_FALSE(square.HadHit());

    CTargetHitTest hitTest(CRect(14, 10, 16, 12), false, false);
    EXPECT_EQ(hitTest.GetTarget(), CRect(14, 10, 16, 12));
    hitTest.VisitLayout(m_layout.get());
    ASSERT_EQ(hitTest.GetResult(), At(0, 1));

    // Reset to a point between the columns: the last result stays, the best distance goes.
    hitTest.ResetTarget(CPoint(250, 10), true, true);
    EXPECT_EQ(hitTest.GetTarget(), CRect(250, 10, 250, 10));
    EXPECT_TRUE(hitTest.IsExtend());
    EXPECT_FALSE(hitTest.HadHit());
    hitTest.VisitLayout(m_layout.get());
    EXPECT_FALSE(hitTest.HadHit());
    EXPECT_EQ(hitTest.GetResult(), At(0, 1));

    // A default hit test is ready once its target is set.
    CTargetHitTest later;
    EXPECT_FALSE(later.HadHit());
    later.ResetTarget(CPoint(16, 35), false, false);
    later.HitTestGlyph(m_parts[1]);
    EXPECT_EQ(later.GetResult(), At(1, 2));
}

// The glyph test of one line part, as the line selecters use it: a hidden glyph is no cell of its
// own but widens the cell before it.
TEST_F(VHitTestTest, UnselectableStatesWidenTheCellBeforeThem) {
    const auto layoutOnly = Delta(GlyphBool::IsLayoutOnly, true);
    CLinePart* line = m_parts[0];
    line->Apply(line->begin() + 1, line->begin() + 2, layoutOnly.get());
    // Cells: a (0-20, b folded in, middle 10), c (20-30, middle 25).
    struct Case {
        int x;
        int index;
    };
    const Case cases[] = {{9, 0}, {11, 2}, {24, 2}, {26, 2}};
    for (const Case& c : cases) {
        CVHitTest hitTest(CPoint(c.x, 10), false, false);
        hitTest.HitTestGlyph(line);
        EXPECT_EQ(hitTest.GetResult(), At(0, c.index)) << c.x;
    }
}

// Stands in for the layout's placeholder records: one placeholder at the position, whose shape
// is the rectangle.
class CPlaceHolderHitTest : public CVHitTest {
public:
    CPlaceHolderHitTest(const CPoint& point, bool extend, const CRect& shape, const CLayPos& at)
        : CVHitTest(point, extend, false), m_shape(shape), m_at(at) {}

protected:
    bool FindPlaceHolder(const CColumn*, CLayPos* position) const override {
        CRect overlap;
        if (!overlap.IntersectRect(m_shape, GetTarget()))
            return false;
        *position = m_at;
        return true;
    }

private:
    CRect m_shape;
    CLayPos m_at;
};

TEST_F(VHitTestTest, APlaceHoldersShapeUnderThePointIsHitUnlessExtending) {
    const CRect shape(100, 0, 150, 50);
    // A column without wrap shapes has no placeholder to hit.
    CPlaceHolderHitTest bare(CPoint(120, 35), false, shape, At(0, 1));
    bare.ForceVisitColumn(Column(0));
    EXPECT_FALSE(bare.HadPlaceHolderHit());

    const Kernel::CPtr<CWrapShapeCopy> wrap(new CWrapShapeCopy());
    wrap->SetRectangle(shape);
    Column(0)->AddWrapShape(wrap.get());
    // Visited, the lines come first and a hit there leaves the placeholder alone.
    CPlaceHolderHitTest visited(CPoint(120, 35), false, shape, At(0, 1));
    visited.VisitColumn(Column(0));
    EXPECT_FALSE(visited.HadPlaceHolderHit());
    EXPECT_EQ(visited.GetResult(), At(1, 2));
    // Forced, the placeholder comes first.
    CPlaceHolderHitTest forced(CPoint(120, 35), false, shape, At(0, 1));
    forced.ForceVisitColumn(Column(0));
    EXPECT_TRUE(forced.HadPlaceHolderHit());
    EXPECT_EQ(forced.GetResult(), At(0, 1));
    EXPECT_EQ(forced.GetBestDistance(), 0);
    // Extending never hits a placeholder: after the line's end is the next part's start.
    CPlaceHolderHitTest extending(CPoint(120, 35), true, shape, At(0, 1));
    extending.ForceVisitColumn(Column(0));
    EXPECT_FALSE(extending.HadPlaceHolderHit());
    EXPECT_EQ(extending.GetResult(), At(2, 0));
    // A point beside the shape.
    CPlaceHolderHitTest beside(CPoint(180, 35), false, shape, At(0, 1));
    beside.ForceVisitColumn(Column(0));
    EXPECT_FALSE(beside.HadPlaceHolderHit());
}

} // namespace
} // namespace LayoutTest
