#include "layout/LayoutValueClasses.h"

#include "layout/WrapShape.h"

namespace Vantri {

void RegisterLayoutValueClasses() {
    RegisterRuntimeClass(CWrapShape::s_runtimeClass);
    RegisterRuntimeClass(CWrapShapeCopy::s_runtimeClass);
}

} // namespace Vantri
