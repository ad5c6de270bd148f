// Registration of the glyph substitution classes by name, and the making of the two shared
// substitution deltas, once, at module start-up (before any font's rules can be read).
#pragma once

namespace Vantri {

// Run once by the module's start-up function (again does nothing).
void RegisterGsrClasses();

} // namespace Vantri
