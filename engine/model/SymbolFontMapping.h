// Text set in the symbol fonts stores byte codes (U+0020..U+00FE) or their private-use copies
// (U+F020..U+F0FE), whose meaning depends on the font. These turn such codes into standard
// characters for "Symbol" and "Wingdings", and give a character's best one-byte replacement.
#pragma once

#include "win/WinTypes.h"

namespace Vantri {

// The standard character for the code in that face ("Symbol" and "Wingdings", exactly); the
// low byte for a code of another face; characters beyond the byte and private-use codes as they
// are. A null face is no face.
Platform::WCHAR FontPrivateUseToUnicode(const Platform::WCHAR* fontFace, Platform::WCHAR ch);
// The character of the code's low byte in each font; a byte the font maps to nothing is itself.
Platform::WCHAR SymbolPrivateUseToUnicode(Platform::WCHAR ch);
Platform::WCHAR WingDingsPrivateUseToUnicode(Platform::WCHAR ch);

// The character's low byte below U+00FF, a blank for the typographic spaces, a hyphen for the
// non-breaking hyphen, fallback for any other character.
char GetBestAnsiRepresentation(Platform::WCHAR ch, char fallback);

} // namespace Vantri
