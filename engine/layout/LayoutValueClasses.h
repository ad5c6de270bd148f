// Registration of the layout's persistent classes (wrap shapes, layout settings, the layout, columns), so
// that archives and property trees can create them by their persisted names.
#pragma once

namespace Vantri {

// Run once by the module's start-up function (again does nothing).
void RegisterLayoutValueClasses();

} // namespace Vantri
