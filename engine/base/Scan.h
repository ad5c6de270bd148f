// Numbers read from text, locale-independent: the C run-time's wide-string readers as the platform
// answers them (wcstod is the platform's, not the C library's) and the small scanners the readers
// share.
#pragma once

#include "win/Scan.h"

namespace Vantri {
using Platform::HexDigitValue;
using Platform::ScanHexAfterBang;
using Platform::ScanInt;
using Platform::ScanIntAfter;
using Platform::_wtof;
using Platform::_wtoi;
using Platform::_wtoi64;
using Platform::wcstod;
} // namespace Vantri
