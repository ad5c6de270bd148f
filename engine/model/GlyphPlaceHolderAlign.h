// How the object anchored at a placeholder glyph is aligned, persisted by name.
#pragma once

#include "kernel/EnumTraits.h"

namespace Vantri {

namespace GlyphPlaceHolderAlign {
enum Type : int {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    Indent = 6,
    OutsideLeft = 7,
    OutsideRight = 8,
};
}

} // namespace Vantri

// "Top" to "OutsideRight" in value order, ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::GlyphPlaceHolderAlign::Type> {
    static const Platform::CString* Names();
};
