// ZKFormatString: printf-style formatting into a CString, with the checked arguments of
// win/Format.h, so a localized format never reads a wrong argument.
#pragma once

#include "win/Format.h"
#include "win/String.h"

namespace Platform {

template <class... Args>
CString ZKFormatString(const WCHAR* format, const Args&... args) {
    return CString(FormatString(format ? std::u16string_view(format) : std::u16string_view(), args...));
}

template <class... Args>
CString ZKFormatString(const CString& format, const Args&... args) {
    return CString(FormatString(format.view(), args...));
}

} // namespace Platform
