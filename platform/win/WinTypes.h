// Fixed-width stand-ins for the Win32 scalar types, sized as on 32-bit Windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WCHAR = char16_t;
using COLORREF = std::uint32_t;
using LANGID = std::uint16_t;
using LCID = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using UINT_PTR = std::uintptr_t;
// Sizes of memory blocks, 32 bits as on 32-bit Windows.
using SIZE_T = std::uint32_t;
using INT_PTR = std::intptr_t;

using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// 0x00BBGGRR; all bits set means "no colour".
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

// Each channel is widened before its shift, so RGB(0x12, 0x34, 0x56) gives 0x00563412. The top
// byte stays zero, which keeps the result distinct from CLR_NONE for any input.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return BYTE(v >> 8); }
// Widening hi first keeps the shift unsigned; as a promoted int, a word with its top bit set would
// be shifted into the sign. MAKELONG(0x1234, 0xABCD) gives 0xABCD1234.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }

// The primary language takes the low 10 bits and the sublanguage the 6 above. Nothing is masked,
// so primary must stay below 0x400. MAKELANGID(9, 1) is 0x400 | 9 = 0x0409, and the two functions
// below split it into 9 and 1 again.
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return LANGID((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID id) { return WORD(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return WORD(id >> 10); }
constexpr LCID MAKELCID(LANGID lang, WORD sort) { return (DWORD(sort) << 16) | DWORD(lang); }
constexpr LANGID LANGIDFROMLCID(LCID lcid) { return LANGID(lcid & 0xFFFF); }

// The shifts and masks above rely on these widths, so a mismatch stops the build.
static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4);
static_assert(sizeof(UINT) == 4 && sizeof(ULONG) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(WCHAR) == 2 && sizeof(COLORREF) == 4 && sizeof(LANGID) == 2 && sizeof(LCID) == 4);

} // namespace Platform
