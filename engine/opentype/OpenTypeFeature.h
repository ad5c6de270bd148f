// OpenType feature tags: four characters held in one 32-bit value, the first character in the
// lowest byte ("liga" is 0x6167696C), so that a tag read from a font and a tag written as text
// compare alike. Settings lists sort tags as signed 32-bit values.
#pragma once

#include "base/PersistFwd.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri::OpenTypeFeature {

enum Type : int {
    // The engine's own lookups for fonts without ligature or fraction features.
    VantriLigatures = 0x67696C5F,  // "_lig"
    VantriFractions = 0x6172665F,  // "_fra"
};

// The tag of four characters, the first in the lowest byte.
constexpr Type MakeTag(char a, char b, char c, char d) {
    return Type(int(DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24));
}
constexpr Type MakeTag(const char (&text)[5]) { return MakeTag(text[0], text[1], text[2], text[3]); }

// The character at index 0..3 of the tag.
constexpr WCHAR GetTagChar(Type tag, int index) { return WCHAR((DWORD(tag) >> (8 * index)) & 0xFF); }

// The four characters, lowest byte first.
CString GetName(Type tag);
CString GetName(ULONG tag);
// Into a buffer: the four characters and a 0 when it holds at least 5; the four characters alone
// when it holds 4; a lone 0 when it holds 1 to 3; nothing when it holds none.
void GetName(WCHAR* buffer, int size, Type tag);

// prefix[0], prefix[1], then n as two digits ("ss" and 7 give "ss07"); a missing prefix
// character is 0.
Type GetFeature(const CString& prefix, int n);
// The number of a numbered feature ("ss07" gives 7); -1 when its last two characters are not
// both digits.
int GetFeatureIndex(Type tag);
// "ss" or "cv" for tags that begin so; empty otherwise.
CString GetFeaturePrefix(Type tag);

// The feature's localized description; defaultText for a feature the engine does not describe.
CString GetDescription(Type tag, const CString& defaultText);
// The same with "Unknown" as the default.
CString GetDescription(Type tag);

// The pseudo-features of the engine's own lookups.
bool IsVantriFeature(Type tag);
// The features that automatic OpenType features switch on without a condition.
bool IsDefaultFeature(Type tag);

// The property value of a tag: its four characters when every byte lies in 34..122 (so neither a
// blank nor "!" appears), otherwise "!" and the value in lower-case hexadecimal ("!204e4144").
CVariant ToVariant(Type tag);
// The tag a property value names: four characters not starting with "!", or "!" and hexadecimal
// digits. False, with tag 0, for anything else.
bool FromVariant(Type& tag, const CVariant& value);

} // namespace Vantri::OpenTypeFeature
