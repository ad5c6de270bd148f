// Integer geometry of the layout. Coordinates are ints in document units, y growing downwards;
// boxes may span the whole int range, so every sum or difference that could leave it is taken in
// 64 bits and saturated back to int (Platform::SaturateToInt). Rounded divisions are
// Platform::DivRoundHalfAway and MulDivRoundHalfAway, never MulDiv, whose −1 on overflow would
// pass for a coordinate.
#pragma once

#include "base/Geometry.h"
#include "win/Arithmetic.h"
#include "win/Rect.h"

#include <cstdint>

namespace Vantri {

inline std::int64_t Width64(const RECT& r) { return std::int64_t(r.right) - r.left; }
inline std::int64_t Height64(const RECT& r) { return std::int64_t(r.bottom) - r.top; }

// a + b, saturated.
inline int SaturatedAdd(std::int64_t a, std::int64_t b) { return SaturateToInt(a + b); }

// The rectangle moved by (dx, dy); each coordinate saturates on its own.
CRect OffsetSaturated(const RECT& r, std::int64_t dx, std::int64_t dy);
// The rectangle grown by margins on each side: left − margins.left, top − margins.top,
// right + margins.right, bottom + margins.bottom. Shrinking is growing by the negated margins.
CRect GrowSaturated(const RECT& r, const RECT& margins);
CRect ShrinkSaturated(const RECT& r, const RECT& margins);

// Strict overlap: neither rectangle lies completely left, right, above or below the other, so
// rectangles that only share an edge do not overlap.
bool DoRectsOverlap(const RECT& a, const RECT& b);

} // namespace Vantri
