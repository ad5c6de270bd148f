// The consistency reports of the OpenType substitution readers that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_gsrBaseNotLoadable{"GsrBase", 113};

inline constexpr CReport c_gsrCoverageNotStorable{"GsrCoverage", 61};
inline constexpr CReport c_gsrCoverageNotLoadable{"GsrCoverage", 67};

inline constexpr CReport c_gsrLookupNotLoadable{"GsrLookup", 208};

inline constexpr CReport c_gsrLookupsNotLoadable{"GsrLookups", 86};

} // namespace Vantri
