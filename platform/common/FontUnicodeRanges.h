// ZKGetFontUnicodeRanges: the characters a font covers, as ranges. The multi-language font-link
// service that gave them on the original platform does not exist here: the answer comes from the
// character map of the font selected into the context, and the interface, null or not, is not
// used.
#pragma once

#include "win/Gdi.h"
#include "win/WinTypes.h"

namespace Platform {

// The font-link service's interface; never defined here.
struct IMLangFontLink2;

// One range of characters, both ends included.
struct UNICODERANGE {
    WCHAR wcFrom;
    WCHAR wcTo;
};

// With ranges null, *count becomes the number of ranges of the basic plane that the context's
// font maps. Otherwise at most *count ranges are written, ascending, and *count becomes the
// number written. False, with *count 0, when count is null, the context is not valid or its font
// has no character map.
bool ZKGetFontUnicodeRanges(IMLangFontLink2* fontLink, HDC dc, UINT* count, UNICODERANGE* ranges);

} // namespace Platform
