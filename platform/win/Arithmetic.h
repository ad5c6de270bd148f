// MulDiv, the rounded 64-bit divisions beneath it, and the double-to-int roundings the engine
// names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Platform {

// (a × b) / c from a 64-bit product, rounded to nearest with halves away from zero;
// −1 when c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

// numerator / denominator rounded to nearest, halves away from zero, saturated to the 64-bit
// range (INT64_MIN / −1); 0 when the denominator is 0.
std::int64_t DivRoundHalfAway(std::int64_t numerator, std::int64_t denominator);
// (a × b) / c from the exact product, rounded and saturated as DivRoundHalfAway; 0 when c is 0.
std::int64_t MulDivRoundHalfAway(std::int64_t a, std::int64_t b, std::int64_t c);

// floor(x + 0.5) computed without the addition's rounding, so 0.49999999999999994 gives 0.
double RoundHalfUp(double x);
// Halves go to the even neighbour.
double RoundHalfEven(double x);

// Truncates toward zero, saturating at the int range; NaN gives 0.
int SaturateToInt(double x);
// Inline: composition saturates its sums for every glyph.
inline int SaturateToInt(std::int64_t x) {
    return int(std::clamp<std::int64_t>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int RoundHalfUpToInt(double x) { return SaturateToInt(RoundHalfUp(x)); }
inline int RoundHalfEvenToInt(double x) { return SaturateToInt(RoundHalfEven(x)); }

// The value brought to a grid of the precision: round(round(value / precision) × precision),
// both roundings to nearest with halves to even, saturated. A precision that is not positive and
// finite counts as 1.
int Quantise(double value, double precision);

} // namespace Platform
