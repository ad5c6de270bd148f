#include "formats/FormatList.h"

namespace Vantri {

CString MakeFileFilter(const CString& description, const CString& extensions) {
    return ZKFormatString(u"%s (%s)|%s|", description, extensions, extensions);
}

} // namespace Vantri
