// The platform string and its formatting, as engine code writes them.
#pragma once

#include "common/FormatString.h"
#include "win/Format.h"
#include "win/String.h"

namespace Vantri {
using Platform::CString;
using Platform::CStringArray;
using Platform::FormatArg;
using Platform::FormatMessage1;
using Platform::FormatString;
using Platform::FormatV;
using Platform::ZKFormatString;
using Platform::wsprintfW;
} // namespace Vantri
