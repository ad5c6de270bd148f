/*
 * Finds the description row and the clipboard format that belong to a code page, by plain search
 * and switch.
 */
#include "formats/PlainTextStrings.h"

#include "base/Clipboard.h"
#include "base/CodePages.h"
#include "formats/PlainTextOutput.h"

#include <algorithm>
#include <iterator>

namespace Vantri {

namespace {

// The CP_ACP row must stay last, since GetPlainTextStrings falls back to the last row by position.
constexpr PlainTextStrings c_strings[] = {
    {CPlainTextOutput::c_utf16, 41, 47, 48, 49},
    {int(CP_UTF8), 42, 50, 51, 52},
    {int(CP_UTF7), 43, 53, 54, 55},
    {int(CP_ACP), 44, 56, 57, 58},
};

} // namespace

const PlainTextStrings* FindPlainTextStrings(int codePage) {
    const auto found = std::find_if(std::begin(c_strings), std::end(c_strings),
                                    [&](const PlainTextStrings& row) { return row.codePage == codePage; });
    return found != std::end(c_strings) ? found : nullptr;
}

const PlainTextStrings& GetPlainTextStrings(int codePage) {
    const PlainTextStrings* found = FindPlainTextStrings(codePage);
    // Code page 1252, for example, has no row and gets the CP_ACP one.
    return found != nullptr ? *found : std::end(c_strings)[-1];
}

CLIPFORMAT GetPlainTextClipboardFormat(int codePage) {
    switch (codePage) {
    case CPlainTextOutput::c_utf16: return CF_UNICODETEXT;
    case int(CP_ACP): return CF_TEXT;
    // Zero stands for no clipboard format, which is the answer for UTF-8 and UTF-7.
    default: return 0;
    }
}

} // namespace Vantri
