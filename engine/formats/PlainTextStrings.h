// What the plain-text formats of both directions say about themselves, by code page: the file
// extensions and the descriptions of each variant, and the clipboard format.
#pragma once

#include "base/Clipboard.h"
#include "base/Types.h"

namespace Vantri {

struct PlainTextStrings {
    int codePage;
    UINT extensions;
    UINT description;
    // Export that writes the soft returns.
    UINT withSoftReturns;
    // Import that removes them.
    UINT removingSoftReturns;
};

// The row of the code page (c_utf16, 65001, 65000, 0); null for any other.
const PlainTextStrings* FindPlainTextStrings(int codePage);
// Any other code page is described as the ANSI setting.
const PlainTextStrings& GetPlainTextStrings(int codePage);

// CF_UNICODETEXT for UTF-16, CF_TEXT for the ANSI setting, none for other pages.
CLIPFORMAT GetPlainTextClipboardFormat(int codePage);

} // namespace Vantri
