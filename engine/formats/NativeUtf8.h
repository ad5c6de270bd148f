// UTF-8 as the native binary run format stores characters. By hand rather than through a
// converter: a lone surrogate must survive in its three-byte form, and the reader must refuse
// every other irregular form (overlong forms, C0, C1, F5 to FF, code points above U+10FFFF, cut
// sequences) so that damage is told as damage.
#pragma once

#include "base/Types.h"

#include <cstddef>
#include <string>

namespace Vantri::NativeUtf8 {

// The longest form of one character: a surrogate pair.
inline constexpr int c_maxBytes = 4;

inline bool IsHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The bytes of one unit (a lone surrogate included) in its one- to three-byte form; answers the
// count.
int Encode(WCHAR unit, BYTE out[c_maxBytes]);
// The four bytes of a surrogate pair.
int Encode(WCHAR high, WCHAR low, BYTE out[c_maxBytes]);

// Appends the UTF-16 units of every byte to out; false, out then undefined, on any irregular
// form.
bool Decode(const BYTE* bytes, std::size_t count, std::u16string& out);

} // namespace Vantri::NativeUtf8
