// The vertical alignment that a frame answers for a column, persisted by name.
#pragma once

#include "kernel/EnumTraits.h"

namespace Vantri {

namespace VAlign {
enum Type : int {
    TopBaseline = 0,
    Center = 1,
    Bottom = 2,
    // The free height is spread over the lines.
    Justify = 3,
    Top = 4,
};
}

} // namespace Vantri

// "TopBaseline", "Center", "Bottom", "Justify", "Top", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::VAlign::Type> {
    static const Platform::CString* Names();
};
