#include "layout/VHitTest.h"

namespace Vantri {

// The layout keeps no placeholder records yet, so no placeholder can be hit.
bool CVHitTest::FindPlaceHolder(const CColumn*, CLayPos*) const { return false; }

} // namespace Vantri
