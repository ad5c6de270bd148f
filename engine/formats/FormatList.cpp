/*
 * Builds the file dialog filter piece of a format and turns clipboard format names into registered
 * ids.
 */
#include "formats/FormatList.h"

#include "base/Clipboard.h"

namespace Vantri {

CString MakeFileFilter(const CString& description, const CString& extensions) {
    // "RTF" with "*.rtf" gives "RTF (*.rtf)|*.rtf|".
    return ZKFormatString(u"%s (%s)|%s|", description, extensions, extensions);
}

CLIPFORMAT RegisterFormatName(const WCHAR* name) {
    return name != nullptr && *name != 0 ? CLIPFORMAT(RegisterClipboardFormatW(name)) : 0;
}

} // namespace Vantri
