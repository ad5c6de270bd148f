/*
 * Converts text between UTF-16 and a code page under two opposite policies: narrowing answers 0
 * rather than substitute a default character, while widening falls back until it has some text.
 * Both directions first turn the thread's code page into the ANSI one. They share no state, and a
 * destination size of 0 asks only for the length.
 */
#include "kernel/Conversion.h"

#include "win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Kernel {

using namespace Platform;

namespace {

UINT Concrete(UINT codePage) {
    return codePage == CP_THREAD_ACP ? CP_ACP : codePage;
}

} // namespace

int FragileWideCharToMultiByte(UINT codePage, const WCHAR* src, int srcLength, char* dst, int dstSize) {
    if (src == nullptr || srcLength == 0 || srcLength < -1 || dstSize < 0)
        return 0;
    const UINT cp = Concrete(codePage);
    // Win32 fails the call when a used-default pointer is passed for UTF-8, so an error flag
    // catches unpaired surrogates here instead.
    if (cp == CP_UTF8)
        return WideCharToMultiByte(cp, WC_ERR_INVALID_CHARS, src, srcLength, dst, dstSize, nullptr, nullptr);
    if (cp == CP_UTF7)
        return WideCharToMultiByte(cp, 0, src, srcLength, dst, dstSize, nullptr, nullptr);
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(cp, 0, src, srcLength, dst, dstSize, nullptr, &usedDefault);
    return usedDefault ? 0 : written;
}

int ForceMultiByteToWideChar(UINT codePage, const char* src, int srcLength, WCHAR* dst, int dstSize) {
    if (src == nullptr || srcLength < -1 || dstSize < 0 || (dstSize > 0 && dst == nullptr))
        return 0;
    const std::size_t length = srcLength == -1 ? std::strlen(src) + 1 : std::size_t(srcLength);
    if (length == 0)
        return 0;
    const std::string_view bytes(src, length);
    UINT cp = Concrete(codePage);
    if (!IsValidCodePage(cp))
        cp = CP_ACP;
    std::u16string text = DecodeCodePage(cp, bytes);
    // The input is not empty, so empty text means that decoding failed. The cast through unsigned
    // char keeps byte 0xE9 as U+00E9 rather than sign-extending it to U+FFE9.
    if (text.empty()) {
        for (char b : bytes)  // byte by byte, as Latin-1
            text.push_back(WCHAR(static_cast<unsigned char>(b)));
    }
    if (dstSize == 0)
        return int(std::min<std::size_t>(text.size(), std::size_t(INT32_MAX)));
    const std::size_t count = std::min(text.size(), std::size_t(dstSize));
    std::copy_n(text.begin(), count, dst);
    return int(count);
}

} // namespace Kernel
