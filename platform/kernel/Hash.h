// Hashes of the kernel and the engine's attribute values, all in unsigned 32-bit arithmetic.
//
// GetHash is FNV-1a (32 bits: offset basis 0x811C9DC5, prime 0x01000193) over the text's UTF-16
// code units, each unit taken as two bytes, low byte first (the bytes of UTF-16LE).
//
// HashCombine folds one element into a seed as
//     seed ^= element + 0x9E3779B9 + (seed << 6) + (seed >> 2)
// and HashRange folds a sequence into a seed that starts at 0. The element of a bool is 0 or 1,
// of an integer its low 32 bits, of a double the exclusive or of the two 32-bit halves of its
// IEEE 754 bit pattern, of a string its GetHash.
#pragma once

#include "win/String.h"
#include "win/WinTypes.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace Kernel {

inline constexpr Platform::DWORD c_fnvOffsetBasis = 0x811C9DC5u;
inline constexpr Platform::DWORD c_fnvPrime = 0x01000193u;
inline constexpr Platform::DWORD c_hashCombineConstant = 0x9E3779B9u;

constexpr Platform::DWORD GetHash(std::u16string_view text) {
    Platform::DWORD hash = c_fnvOffsetBasis;
    for (char16_t unit : text) {
        hash = (hash ^ Platform::DWORD(unit & 0xFF)) * c_fnvPrime;
        hash = (hash ^ Platform::DWORD(unit >> 8)) * c_fnvPrime;
    }
    return hash;
}
inline Platform::DWORD GetHash(const Platform::CString& text) { return GetHash(text.view()); }
inline Platform::DWORD GetHash(const Platform::WCHAR* text) {
    return GetHash(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

constexpr void HashCombine(Platform::DWORD& seed, Platform::DWORD element) {
    seed ^= element + c_hashCombineConstant + (seed << 6) + (seed >> 2);
}

// The element of one value.
constexpr Platform::DWORD HashElement(bool value) { return value ? 1u : 0u; }
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
constexpr Platform::DWORD HashElement(T value) {
    if constexpr (std::is_enum_v<T>)
        return Platform::DWORD(static_cast<std::underlying_type_t<T>>(value));
    else
        return Platform::DWORD(value);
}
constexpr Platform::DWORD HashElement(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return Platform::DWORD(bits) ^ Platform::DWORD(bits >> 32);
}
inline Platform::DWORD HashElement(const Platform::CString& value) { return GetHash(value); }

template <class T>
constexpr void HashCombineValue(Platform::DWORD& seed, const T& value) {
    HashCombine(seed, HashElement(value));
}

template <std::input_iterator It>
constexpr void HashRange(Platform::DWORD& seed, It first, It last) {
    for (; first != last; ++first)
        HashCombine(seed, HashElement(*first));
}
template <std::input_iterator It>
constexpr Platform::DWORD HashRange(It first, It last) {
    Platform::DWORD seed = 0;
    HashRange(seed, first, last);
    return seed;
}

} // namespace Kernel
