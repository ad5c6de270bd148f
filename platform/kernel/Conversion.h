// Code-page conversions of the kernel, with the Win32 argument order (no flags).
#pragma once

#include "win/WinTypes.h"

namespace Kernel {

// UTF-16 to the code page, refusing to lose anything: when a character has no mapping (Windows
// would put the default character there), or the output does not fit, the answer is 0 and
// nothing is promised about dst. Otherwise the bytes written; with dstSize 0 the bytes needed.
// srcLength -1 means null-terminated (the terminator is converted and counted).
int FragileWideCharToMultiByte(Platform::UINT codePage, const Platform::WCHAR* src, int srcLength, char* dst,
                               int dstSize);

// Bytes to UTF-16 that always give a result: what does not decode becomes U+FFFD, an unknown code
// page is read as the ANSI code page, and output that does not fit is cut at dstSize units. The
// units written; with dstSize 0 the units the whole text needs. srcLength -1 as above.
int ForceMultiByteToWideChar(Platform::UINT codePage, const char* src, int srcLength, Platform::WCHAR* dst,
                             int dstSize);

} // namespace Kernel
