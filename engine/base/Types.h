// The Win32 scalar types, as engine code writes them: BYTE, DWORD, WCHAR, COLORREF...
#pragma once

#include "win/WinTypes.h"

namespace Vantri {
using Platform::BOOL;
using Platform::BYTE;
using Platform::CLR_NONE;
using Platform::COLORREF;
using Platform::DWORD;
using Platform::FALSE;
using Platform::HIWORD;
using Platform::INT;
using Platform::LANGID;
using Platform::LCID;
using Platform::LONG;
using Platform::LONGLONG;
using Platform::LOWORD;
using Platform::RGB;
using Platform::SHORT;
using Platform::SIZE_T;
using Platform::TRUE;
using Platform::UINT;
using Platform::ULONG;
using Platform::ULONGLONG;
using Platform::USHORT;
using Platform::WCHAR;
using Platform::WORD;
} // namespace Vantri
