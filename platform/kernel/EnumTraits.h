// Enumerator names, as persistence writes them.
//
// A name table is an array of CString. A terminated table ends with an empty name; a counted table
// has a fixed number of named entries and comes with a type name ("GlyphBool") that names the
// values beyond the table: "GlyphBool32" is value 32 of a family whose table names 0 to 31. Such a
// spare name is read back only in that form (no sign, no leading zero) and only below the capacity
// that the caller gives, so a stored name never yields a value the family cannot hold.
//
// Kernel::EnumTraits<E> is specialised by the owner of each enumeration:
//     template <> struct Kernel::EnumTraits<Align::Type> {
//         static const CString* c_names;           // a terminated table
//     };
//     template <> struct Kernel::EnumTraits<LayoutBool::Type> {
//         static const CString* c_names;           // a counted table
//         static constexpr int c_count = 10;       // named entries
//         static constexpr int c_capacity = 16;    // values the family holds
//         static const CString c_typeName;         // "LayoutBool"
//     };
// A terminated table may also be made on first use, so that nothing at namespace scope needs
// dynamic initialisation:
//     template <> struct Kernel::EnumTraits<VAlign::Type> {
//         static const CString* Names();          // a function-local static array
//     };
// and GetEnumName(value) / GetEnumFromName(text, value) then find the table themselves. An
// enumeration with spare values needs a fixed underlying type (`enum Type : int`), so that the
// spare values are values of the type.
#pragma once

#include "win/String.h"

#include <concepts>
#include <type_traits>

namespace Kernel {

template <class E>
struct EnumTraits;

// Terminated tables. Values outside the table (negative ones included) have the empty name.
Platform::CString GetEnumName(int value, const Platform::CString* table);
// The index of the entry equal to text (exact, case-sensitive); -1 for an empty or unknown text.
int FindEnumName(const Platform::CString& text, const Platform::CString* table);

// Counted tables: 0 to namedCount - 1 by the table, greater values by typeName and the number;
// negative values have the empty name.
Platform::CString GetEnumName(int value, const Platform::CString* table, int namedCount,
                              const Platform::CString& typeName);
// The value text names, or -1: a table entry, or a spare name below capacity.
int FindEnumName(const Platform::CString& text, const Platform::CString* table, int namedCount,
                 const Platform::CString& typeName, int capacity);

template <class E>
concept EnumValue = std::is_enum_v<E> || std::is_integral_v<E>;

// An unknown name answers false and leaves value unchanged.
template <EnumValue E>
bool GetEnumFromName(const Platform::CString& text, E& value, const Platform::CString* table) {
    const int found = FindEnumName(text, table);
    if (found < 0)
        return false;
    value = static_cast<E>(found);
    return true;
}

template <EnumValue E>
bool GetEnumFromName(const Platform::CString& text, E& value, const Platform::CString* table, int namedCount,
                     const Platform::CString& typeName, int capacity) {
    const int found = FindEnumName(text, table, namedCount, typeName, capacity);
    if (found < 0)
        return false;
    value = static_cast<E>(found);
    return true;
}

template <class E>
concept CountedEnumTraits = requires {
    { EnumTraits<E>::c_names } -> std::convertible_to<const Platform::CString*>;
    { EnumTraits<E>::c_count } -> std::convertible_to<int>;
    { EnumTraits<E>::c_capacity } -> std::convertible_to<int>;
    { EnumTraits<E>::c_typeName } -> std::convertible_to<const Platform::CString&>;
};

template <class E>
concept NamesOnFirstUse = requires {
    { EnumTraits<E>::Names() } -> std::convertible_to<const Platform::CString*>;
};

template <class E>
concept TerminatedEnumTraits = !CountedEnumTraits<E> && (NamesOnFirstUse<E> || requires {
    { EnumTraits<E>::c_names } -> std::convertible_to<const Platform::CString*>;
});

// The enumeration's table, wherever its traits keep it.
template <class E>
    requires CountedEnumTraits<E> || TerminatedEnumTraits<E>
const Platform::CString* GetEnumNames() {
    if constexpr (NamesOnFirstUse<E>)
        return EnumTraits<E>::Names();
    else
        return EnumTraits<E>::c_names;
}

template <EnumValue E>
    requires CountedEnumTraits<E> || TerminatedEnumTraits<E>
Platform::CString GetEnumName(E value) {
    using Traits = EnumTraits<E>;
    if constexpr (CountedEnumTraits<E>)
        return GetEnumName(int(value), Traits::c_names, Traits::c_count, Traits::c_typeName);
    else
        return GetEnumName(int(value), GetEnumNames<E>());
}

template <EnumValue E>
    requires CountedEnumTraits<E> || TerminatedEnumTraits<E>
bool GetEnumFromName(const Platform::CString& text, E& value) {
    using Traits = EnumTraits<E>;
    if constexpr (CountedEnumTraits<E>)
        return GetEnumFromName(text, value, Traits::c_names, Traits::c_count, Traits::c_typeName, Traits::c_capacity);
    else
        return GetEnumFromName(text, value, GetEnumNames<E>());
}

} // namespace Kernel
