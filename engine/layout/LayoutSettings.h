// The enumerations of a layout's view settings: what the layout is composed for, how its columns
// wrap, how its text fits, how much overset it allows, how invalid areas are drawn, and the indexes
// of the sixteen layout settings. Property trees store them by name, archives as one byte.
#pragma once

#include "base/Strings.h"
#include "kernel/EnumTraits.h"

namespace Vantri {

namespace ComposeTarget {
enum Type : int {
    Normal = 0,
    Web = 1,
};
}

namespace ColumnWrapping {
enum Type : int {
    Wrap = 0,
    // Text fitted to a shape of its own.
    Artistic = 1,
    None = 2,
};
}

namespace TextAutoFit {
enum Type : int {
    None = 0,
    ShrinkOnOverflow = 1,
    BestFit = 2,
};
}

// A level with no names: uncomposition starts the compositor's repeat counter from it.
namespace OversetLevel {
enum Type : int {};
}

// When a column draws its invalid area.
namespace DrawInvalidAreaMode {
enum Type : int {
    // Once it is composed down to the bottom of its visible area.
    ComposedVisible = 0,
    // As that, with composed lines, and no lower than its last line part.
    ComposedLines = 1,
    // Any other value draws without conditions.
    Always = 2,
};
}

// The indexes of the layout settings; 10 to 15 exist without names.
namespace LayoutBool {
enum Type : int {
    IsShowEop = 0,
    IsShowEos = 1,
    IsShowTab = 2,
    IsShowSpace = 3,
    IsShowBreak = 4,
    IsShowField = 5,
    IsShowIndex = 6,
    IsPositionNotes = 7,
    IsShowOptionalHyphens = 8,
    IsShowHiddenText = 9,
};
inline constexpr int c_nameCount = 10;
inline constexpr int c_capacity = 16;

constexpr bool IsValid(int type) { return type >= 0 && type < c_capacity; }
} // namespace LayoutBool

// The ten names of the counted table and "LayoutBool", which names 10 to 15. Made on first use.
const CString* GetLayoutBoolNames();
const CString& GetLayoutBoolTypeName();

} // namespace Vantri

// "Normal", "Web", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::ComposeTarget::Type> {
    static const Platform::CString* Names();
};

// "Wrap", "Artistic", "None", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::ColumnWrapping::Type> {
    static const Platform::CString* Names();
};

// "None", "ShrinkOnOverflow", "BestFit", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::TextAutoFit::Type> {
    static const Platform::CString* Names();
};

template <>
struct Kernel::EnumTraits<Vantri::LayoutBool::Type> {
    static constexpr int c_count = Vantri::LayoutBool::c_nameCount;
    static constexpr int c_capacity = Vantri::LayoutBool::c_capacity;
    static inline const Platform::CString* const c_names = Vantri::GetLayoutBoolNames();
    static inline const Platform::CString& c_typeName = Vantri::GetLayoutBoolTypeName();
};
