/*
 * Pins down the rectangle arithmetic at its edges: overlap tests where boxes merely touch, and
 * sums and differences that leave the int range.
 */
#include "layout/Geometry.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Vantri;

namespace {

TEST(GeometryTest, OverlapIsStrictOnAllFourSides) {
    const CRect box(10, 10, 20, 20);
    struct Case {
        CRect other;
        bool overlaps;
    };
    // Boxes that share just an edge or a corner don't overlap: {20, 10, 30, 20} starts at x = 20,
    // where `box` ends.
    const Case cases[] = {
        {{15, 15, 16, 16}, true},  {{0, 0, 30, 30}, true},   {{19, 19, 40, 40}, true},
        {{20, 10, 30, 20}, false}, {{0, 10, 10, 20}, false}, {{10, 0, 20, 10}, false},
        {{10, 20, 20, 30}, false}, {{30, 30, 40, 40}, false},
        // A line across the box overlaps it; one along its edge does not.
        {{15, 0, 15, 30}, true},   {{10, 0, 10, 30}, false},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DoRectsOverlap(box, c.other), c.overlaps) << c.other.left << "," << c.other.top;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(DoRectsOverlap(c.other, box), c.overlaps) << c.other.left << "," << c.other.top;
    }
}

TEST(GeometryTest, SumsSaturateAtTheIntRange) {
    // INT_MAX - INT_MIN is 2^32 - 1, too big for an int, and an inverted rectangle keeps its
    // negative height.
    EXPECT_EQ(Width64(CRect(INT_MIN, 0, INT_MAX, 0)), 4294967295LL);
    EXPECT_EQ(Height64(CRect(0, INT_MAX, 0, INT_MIN)), -4294967295LL);
    EXPECT_EQ(SaturatedAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatedAdd(INT_MIN, -1), INT_MIN);
    // Each edge saturates by itself: the right one would reach INT_MAX + 1 and stops at INT_MAX,
    // while the bottom one, 5 + INT_MIN, still fits.
    EXPECT_EQ(OffsetSaturated(CRect(0, -5, INT_MAX - 1, 5), 2, INT_MIN),
              CRect(2, INT_MIN, INT_MAX, INT_MIN + 5));
    const CRect margins(1, 2, 3, 4);
    EXPECT_EQ(GrowSaturated(CRect(10, 10, 20, 20), margins), CRect(9, 8, 23, 24));
    EXPECT_EQ(ShrinkSaturated(CRect(9, 8, 23, 24), margins), CRect(10, 10, 20, 20));
    EXPECT_EQ(GrowSaturated(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), margins),
              CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // Negative margins shrink; INT_MIN as a margin is negated in 64 bits.
    EXPECT_EQ(GrowSaturated(CRect(0, 0, 0, 0), CRect(INT_MIN, 0, INT_MIN, 0)), CRect(INT_MAX, 0, INT_MIN, 0));
}

} // namespace
