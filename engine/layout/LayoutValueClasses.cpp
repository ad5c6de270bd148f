/*
 * Hands the runtime class of each persistent layout type to the registry, the column classes
 * through their own function, so these calls must precede any loading by class name.
 */
#include "layout/LayoutValueClasses.h"

#include "composition/NotePlacer.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LayoutAtts.h"
#include "layout/WrapShape.h"

namespace Vantri {

void RegisterLayoutValueClasses() {
    RegisterRuntimeClass(CWrapShape::s_runtimeClass);
    RegisterRuntimeClass(CWrapShapeCopy::s_runtimeClass);
    RegisterRuntimeClass(CLayoutAtts::s_runtimeClass);
    RegisterRuntimeClass(CLayout::s_runtimeClass);
    RegisterColumnClasses();
    RegisterRuntimeClass(CNotePlacer::s_runtimeClass);
}

} // namespace Vantri
