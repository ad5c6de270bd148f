// Registration of the attribute value classes and tab stops, so that archives and property trees
// can create them by their persisted names.
#pragma once

namespace Vantri {

// Run once by the module's start-up function (again does nothing).
void RegisterAttValueClasses();

} // namespace Vantri
