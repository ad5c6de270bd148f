/*
 * Pins the whole-number arithmetic of the platform layer: rectangle predicates and set operations,
 * MulDiv in its 32-bit and 64-bit forms, and the rounding of doubles. Tables pair inputs with
 * results, and the tie rule differs by function: the integer quotients round halves away from
 * zero, the doubles round halves up or to even. Results that do not fit differ too: 32-bit MulDiv
 * answers -1, a moved rectangle wraps, and the 64-bit forms and the conversions to int clamp.
 */
#include "win/Arithmetic.h"
#include "win/Rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace Platform {
namespace {

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(RectTest, EmptinessIsRightNotAfterLeftOrBottomNotBelowTop) {
    // An inverted rectangle such as {10, 0, 0, 10} counts as empty; it is not normalised first.
    // One side without extent is enough, whatever the other measures.
    const struct {
        RECT r;
        bool empty;
    } cases[] = {
        {{0, 0, 0, 0}, true}, {{0, 0, 1, 1}, false}, {{5, 0, 5, 10}, true},
        {{0, 5, 10, 5}, true}, {{10, 0, 0, 10}, true}, {{-5, -5, -4, -4}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRectEmpty(&c.r) != FALSE, c.empty) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
}

TEST(RectTest, IntersectWithoutOverlapGivesZeroRect) {
    const struct {
        RECT a, b, out;
        bool ok;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false},   // touching edges do not overlap
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {2, 2, 2, 8}, {0, 0, 0, 0}, false},      // degenerate operand
        {{0, 0, 10, 10}, {-5, 2, 50, 3}, {0, 2, 10, 3}, true},
    };
    for (const auto& c : cases) {
        // The sevens show that the call writes its output on failure too: a row without overlap
        // expects zeros, so an untouched rectangle would fail.
        RECT out{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b) != FALSE, c.ok);
        EXPECT_TRUE(Same(out, c.out));
    }
}

TEST(RectTest, UnionIgnoresEmptyOperands) {
    // An inverted operand is ignored as a whole: {50, 50, 40, 60} has its right before its left,
    // so the answer is the other rectangle and not one stretched to 50. Only two empty operands
    // give FALSE and the zero rectangle.
    const struct {
        RECT a, b, out;
        bool ok;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 15, 15}, true},
        {{0, 0, 10, 10}, {100, 100, 100, 200}, {0, 0, 10, 10}, true},
        {{50, 50, 40, 60}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {{0, 0, 0, 0}, {3, 3, 3, 3}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        RECT out{7, 7, 7, 7};
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b) != FALSE, c.ok);
        EXPECT_TRUE(Same(out, c.out));
    }
}

TEST(RectTest, PointsOnLeftAndTopEdgesAreInside) {
    const RECT r{0, 0, 10, 5};
    EXPECT_TRUE(PtInRect(&r, {0, 0}));
    // A rectangle 10 wide and 5 high holds x from 0 to 9 and y from 0 to 4, so this is its last
    // point and the next two are the first ones outside.
    EXPECT_TRUE(PtInRect(&r, {9, 4}));
    EXPECT_FALSE(PtInRect(&r, {10, 0}));
    EXPECT_FALSE(PtInRect(&r, {0, 5}));
    EXPECT_FALSE(PtInRect(&r, {-1, 2}));
}

TEST(RectTest, InflateOffsetAndClassForms) {
    CRect r(10, 20, 30, 40);
    // A positive amount pushes both sides of an axis outward and a negative one pulls them inward:
    // x runs from 10 - 5 = 5 to 30 + 5 = 35, y from 20 + 5 = 25 to 40 - 5 = 35.
    r.InflateRect(5, -5);
    EXPECT_EQ(r, CRect(5, 25, 35, 35));
    r.OffsetRect(-5, 1);
    EXPECT_EQ(r, CRect(0, 26, 30, 36));
    EXPECT_EQ(r.Width(), 30);
    // The overlap takes the larger left and top and the smaller right and bottom: 10, 26, 30, 30.
    EXPECT_EQ((r & CRect(10, 0, 100, 30)), CRect(10, 26, 30, 30));
    // The default rectangle takes no part in the union. Had the origin been joined in, the top
    // would have dropped from 26 to 0.
    EXPECT_EQ((r | CRect()), r);
    CRect wide(INT_MIN, 0, INT_MAX, 1);
    wide.OffsetRect(1, 0);  // wraps as Win32 does, without undefined behaviour
    EXPECT_EQ(wide.right, INT_MIN);
}

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    // The product needs more than 32 bits before the division: 65536 * 65536 is 2^32, yet the
    // quotient fits. A zero divisor and a quotient out of range both give -1, so callers cannot
    // tell these from a true -1.
    const struct {
        int a, b, c, out;
    } cases[] = {
        {10, 3, 2, 15},   {5, 1, 2, 3},         {-5, 1, 2, -3},       {5, -1, 2, -3},
        {5, 1, -2, -3},   {-5, -1, -2, -3},      {7, 1, 3, 2},         {8, 1, 3, 3},
        {-8, 1, 3, -3},   {1, 1, 0, -1},        {INT_MAX, 2, 1, -1},  {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, -1, 1, -1}, {65536, 65536, 65536, 65536}, {0, 5, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MulDivTest, SixtyFourBitFormsRoundHalvesAwayFromZeroAndSaturate) {
    constexpr std::int64_t max = INT64_MAX;
    constexpr std::int64_t min = INT64_MIN;
    // The largest value is odd, so half of it ends in .5 and rounds up to max / 2 + 1. Dividing
    // min by -1 gives 2^63, one too many, and clamps to max. A zero divisor gives 0 here, not the
    // -1 of MulDiv.
    const struct {
        std::int64_t n, d, out;
    } divisions[] = {
        {5, 2, 3}, {-5, 2, -3}, {5, -2, -3}, {-5, -2, 3}, {7, 3, 2}, {8, 3, 3}, {-8, 3, -3}, {0, 7, 0},
        {max, 2, max / 2 + 1}, {min, 2, min / 2}, {min, -1, max}, {max, max, 1}, {1, 0, 0},
    };
    for (const auto& c : divisions)
        EXPECT_EQ(DivRoundHalfAway(c.n, c.d), c.out) << c.n << "/" << c.d;

    const struct {
        std::int64_t a, b, c, out;
    } products[] = {
        {10, 3, 2, 15}, {-5, 1, 2, -3},
        // Products beyond 64 bits.
        {4294967295LL, 4294967293LL, 4294967295LL, 4294967293LL},
        {max, max, max, max}, {min, min, -1, min}, {max, 2, 1, max}, {min, 2, 1, min}, {3, 3, 0, 0},
    };
    for (const auto& c : products)
        EXPECT_EQ(MulDivRoundHalfAway(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(RoundingTest, HalfUpHalfEvenAndSaturation) {
    // This is the largest double below one half. Adding 0.5 to it already rounds to 1.0, so a
    // plain floor(x + 0.5) would answer 1.
    EXPECT_EQ(RoundHalfUp(0.49999999999999994), 0.0);
    EXPECT_EQ(RoundHalfUp(0.5), 1.0);
    // Half up means towards positive infinity, so -0.5 goes to zero and -2.5 to -2. The comparison
    // treats -0.0 and 0.0 as equal, so the sign of the zero is not pinned.
    EXPECT_EQ(RoundHalfUp(-0.5), 0.0);
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(RoundHalfUp(2.4999), 2.0);
    // From 2^52 on doubles have no fraction. Adding 0.5 to this odd value would itself round to
    // the even neighbour, ending in 498.
    EXPECT_EQ(RoundHalfUp(4503599627370497.0), 4503599627370497.0);
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
    EXPECT_EQ(RoundHalfEven(2.5000001), 3.0);
    // Negative ties, the largest values with a fraction, whole values beyond them and the
    // non-finite ones.
    EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
    EXPECT_EQ(RoundHalfEven(-0.7), -1.0);
    EXPECT_EQ(RoundHalfEven(0.49999999999999994), 0.0);
    // Between 2^51 and 2^52 doubles lie 0.5 apart, so ties still occur: 248.5 falls to the even
    // 248 and, below, 249.5 rises to 250.
    EXPECT_EQ(RoundHalfEven(2251799813685248.5), 2251799813685248.0);
    EXPECT_EQ(RoundHalfEven(2251799813685249.5), 2251799813685250.0);
    EXPECT_EQ(RoundHalfEven(-2251799813685249.5), -2251799813685250.0);
    EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);
    EXPECT_EQ(RoundHalfEven(1e300), 1e300);
    EXPECT_EQ(RoundHalfEven(-INFINITY), -INFINITY);
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    EXPECT_EQ(SaturateToInt(1e300), INT_MAX);
    EXPECT_EQ(SaturateToInt(-1e300), INT_MIN);
    EXPECT_EQ(SaturateToInt(std::nan("")), 0);
    // The plain conversion drops the fraction towards zero; rounding is left to the caller.
    EXPECT_EQ(SaturateToInt(-3.9), -3);
    EXPECT_EQ(RoundHalfUpToInt(2147483647.5), INT_MAX);
    EXPECT_EQ(SaturateToInt(std::int64_t(1) << 40), INT_MAX);
}

// Both roundings of the grid take halves to the even neighbour.
TEST(RoundingTest, QuantiseToThePrecisionGrid) {
    // Two roundings follow each other, to a step of the grid and then to an int. 3.75 at 1.5 is
    // 2.5 steps, which goes to 2 steps, or 3; 2.5 at 0.5 is exactly 5 steps, and the 2.5 that
    // results goes to 2. A precision of zero, below zero or NaN leaves just the rounding to int.
    const struct {
        double value, precision;
        int out;
    } cases[] = {
        {2.5, 1, 2}, {3.5, 1, 4}, {-2.5, 1, -2}, {5, 2, 4}, {7, 2, 8}, {6.9, 2, 6}, {2.5, 0.5, 2},
        {3.75, 1.5, 3}, {5.25, 1.5, 6}, {2.5, 0, 2}, {2.5, -1, 2}, {2.5, std::nan(""), 2}, {1e300, 1, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quantise(c.value, c.precision), c.out) << c.value << " at " << c.precision;
}

TEST(RoundingTest, HalfUpToIntSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ties at the ends of the range still fit: 2147483646.5 rises to the largest int, and
    // -2147483648.5 rises to the smallest one without clamping.
    const std::pair<double, int> cases[] = {
        {2.5, 3}, {-2.5, -2}, {2.4, 2}, {-2.7, -3}, {-0.5, 0}, {0.49999999999999994, 0}, {-0.49999999999999994, 0},
        {1e20, std::numeric_limits<int>::max()}, {-1e20, std::numeric_limits<int>::min()},
        {2147483646.5, 2147483647}, {-2147483648.5, std::numeric_limits<int>::min()}, {nan, 0},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(RoundHalfUpToInt(value), rounded) << value;
}

} // namespace
} // namespace Platform
