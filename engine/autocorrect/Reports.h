// The consistency reports of autocorrection that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_replacementMapUnsaved{".\\AutoCorrectReplacementMap", 0};

} // namespace Vantri
