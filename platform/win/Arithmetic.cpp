/*
 * Divides integers with a single rounding step and rounds doubles before they become ints. The
 * 64-bit divisions widen to 128 bits, round the exact quotient and clamp at the very end; MulDiv
 * then narrows that result to 32 bits. The double functions work from floor and the distance to
 * it, hand NaN and infinities back unchanged, and leave it to SaturateToInt to make an int of
 * them.
 */
#include "win/Arithmetic.h"

#include <cmath>
#include <limits>

namespace Platform {

namespace {

// Wide enough for the product of two 64-bit values, so nothing on the way overflows.
__extension__ typedef __int128 Int128;

std::int64_t SaturateToInt64(Int128 x) {
    if (x > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (x < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(x);
}

// Both magnitudes below 2^126, so twice the remainder still fits.
Int128 QuotientRoundedHalfAway(Int128 numerator, Int128 denominator) {
    Int128 quotient = numerator / denominator;
    const Int128 remainder = numerator % denominator;
    const Int128 absRemainder = remainder < 0 ? -remainder : remainder;
    const Int128 absDivisor = denominator < 0 ? -denominator : denominator;
    // Division truncates toward zero, so a remainder of half the divisor or more pushes the
    // quotient one step outward: -7 / 2 gives -3 remainder -1, then -4. The direction comes from
    // the operands because the quotient may be 0, as in -1 / 2.
    if (2 * absRemainder >= absDivisor)
        quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
    return quotient;
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t quotient = MulDivRoundHalfAway(a, b, c);
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return int(quotient);
}

std::int64_t DivRoundHalfAway(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0)
        return 0;
    return SaturateToInt64(QuotientRoundedHalfAway(numerator, denominator));
}

std::int64_t MulDivRoundHalfAway(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0)
        return 0;
    return SaturateToInt64(QuotientRoundedHalfAway(Int128(a) * b, c));
}

double RoundHalfUp(double x) {
    if (!std::isfinite(x))
        return x;
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1.0 : f;
}

double RoundHalfEven(double x) {
    if (!std::isfinite(x))
        return x;
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5)
        return f + 1.0;
    if (d < 0.5)
        return f;
    // Exactly halfway: 2.5 has the even floor 2 and stays there, 3.5 goes up to 4.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

int Quantise(double value, double precision) {
    if (!std::isfinite(precision) || precision <= 0.0)
        precision = 1.0;
    return RoundHalfEvenToInt(RoundHalfEven(value / precision) * precision);
}

int SaturateToInt(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (x <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(x);
}

} // namespace Platform
