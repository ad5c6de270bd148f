/*
 * Moves, grows and shrinks rectangles edge by edge through SaturatedAdd, and tests two for
 * overlap.
 */
#include "layout/Geometry.h"

namespace Vantri {

CRect OffsetSaturated(const RECT& r, std::int64_t dx, std::int64_t dy) {
    // Moved by 10, a right edge 5 below the int maximum goes only 5 while the left goes 10, so the
    // width shrinks.
    return CRect(SaturatedAdd(r.left, dx), SaturatedAdd(r.top, dy), SaturatedAdd(r.right, dx),
                 SaturatedAdd(r.bottom, dy));
}

CRect GrowSaturated(const RECT& r, const RECT& margins) {
    // The margin is widened before it is negated, since negating the lowest int would overflow.
    return CRect(SaturatedAdd(r.left, -std::int64_t(margins.left)), SaturatedAdd(r.top, -std::int64_t(margins.top)),
                 SaturatedAdd(r.right, margins.right), SaturatedAdd(r.bottom, margins.bottom));
}

CRect ShrinkSaturated(const RECT& r, const RECT& margins) {
    return CRect(SaturatedAdd(r.left, margins.left), SaturatedAdd(r.top, margins.top),
                 SaturatedAdd(r.right, -std::int64_t(margins.right)),
                 SaturatedAdd(r.bottom, -std::int64_t(margins.bottom)));
}

bool DoRectsOverlap(const RECT& a, const RECT& b) {
    // An empty rectangle strictly inside the other passes this test.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace Vantri
