// The extents the engine gives where the text has no bound, shared by composition, the layout and
// their tests. Caps that belong to one reader or one class stay with it.
#pragma once

#include <climits>

namespace Vantri {

// The open side of an artistic column while it is composed, and the width of a line that does
// not wrap: far beyond any page, and twice it still fits an int.
inline constexpr int c_unbounded = 0x3FFFFFFF;

// The largest coordinate: the flow box of an overflow column and, without client columns, its
// measure; a right tab at the far end. Positions on a line are pulled back below it.
inline constexpr int c_largestCoordinate = INT_MAX;

} // namespace Vantri
