// The code pages the code-page target converts through, chosen by the first byte of its input:
// every page the platform converts, then some it refuses; and the ANSI settings the import
// targets run under.
#pragma once

#include "win/CodePage.h"

namespace Fuzz {

inline constexpr Platform::UINT c_convertedCodePages[] = {
    Platform::CP_ACP, Platform::CP_OEMCP, Platform::CP_MACCP, Platform::CP_THREAD_ACP, Platform::CP_SYMBOL,
    437, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 20127, 28591, 54936,
    Platform::CP_UTF7, Platform::CP_UTF8,
};
inline constexpr Platform::UINT c_refusedCodePages[] = {1361, 1200, 0xFFFF};

inline constexpr std::size_t c_codePageCount = std::size(c_convertedCodePages) + std::size(c_refusedCodePages);

// Sixteen ANSI settings, single- and double-byte, that an input's choice bits pick from.
inline constexpr Platform::UINT c_ansiCodePages[] = {1252, 1250, 1251, 1253, 932, 936, 949, 950,
                                                     874,  1255, 1256, 1258, 54936, 437, 10000, 20127};
static_assert(std::size(c_ansiCodePages) == 16);

inline Platform::UINT CodePageAt(std::size_t index) {
    index %= c_codePageCount;
    return index < std::size(c_convertedCodePages) ? c_convertedCodePages[index]
                                                   : c_refusedCodePages[index - std::size(c_convertedCodePages)];
}

} // namespace Fuzz
