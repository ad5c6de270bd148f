// What the import and the export registry do alike over their formats, kept in registration
// order. A file format index counts only the file formats, a clipboard format index only the
// clipboard formats.
#pragma once

#include "base/Clipboard.h"
#include "base/Strings.h"
#include "base/Types.h"

#include <algorithm>

namespace Vantri {

// "description (extensions)|extensions|", the piece of a file dialog's filter for one format.
CString MakeFileFilter(const CString& description, const CString& extensions);

// The strings of the engine's own formats (native binary runs and property trees): "Kelvra
// Text", "*.vqt", and the native clipboard name "MorvekVantri".
inline constexpr UINT c_storedTextDescriptionString = 45;
inline constexpr UINT c_storedTextExtensionsString = 39;
inline constexpr UINT c_nativeClipboardNameString = 59;

// The clipboard format registered under the name; 0 for no name.
CLIPFORMAT RegisterFormatName(const WCHAR* name);

// The two kinds of index.
inline constexpr auto c_isFileFormat = [](const auto& format) { return format.IsFile(); };
inline constexpr auto c_isOleFormat = [](const auto& format) { return format.IsOle(); };

// The format at the index among those picked, or end() (also for a negative index).
template <class Formats, class Pick>
typename Formats::const_iterator FindNthFormat(const Formats& formats, int index, Pick pick) {
    if (index < 0)
        return formats.end();
    return std::find_if(formats.begin(), formats.end(),
                        [&](const auto& format) { return pick(*format) && index-- == 0; });
}

template <class Formats, class Pick>
int CountFormats(const Formats& formats, Pick pick) {
    return int(std::count_if(formats.begin(), formats.end(), [&](const auto& format) { return pick(*format); }));
}

// The filters of every file format, in registration order.
template <class Formats>
CString JoinFileFilters(const Formats& formats) {
    CString filters;
    for (const auto& format : formats) {
        if (format->IsFile())
            filters += format->GetFileFilter();
    }
    return filters;
}

} // namespace Vantri
