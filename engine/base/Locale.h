// The locale (the thread's and the user's, its names and strings), case mapping and comparison,
// and the character classes. The isw and tow functions are the platform's, on ICU, not the C
// library's: a file that includes this header calls those.
#pragma once

#include "win/CharClass.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::CSTR_EQUAL;
using Platform::CharLowerW;
using Platform::CharUpperW;
using Platform::CompareStringW;
using Platform::GetLocaleString;
using Platform::GetThreadLocale;
using Platform::IcuLocaleName;
using Platform::IsCharAlphaNumericW;
using Platform::IsCharAlphaW;
using Platform::IsCharUpperW;
using Platform::LCMAP_LOWERCASE;
using Platform::LCMAP_UPPERCASE;
using Platform::LCMapStringW;
using Platform::LCTYPE;
using Platform::LOCALE_SDAYNAME1;
using Platform::LOCALE_SISO639LANGNAME;
using Platform::LOCALE_SLANGUAGE;
using Platform::LOCALE_USER_DEFAULT;
using Platform::MakeUpperInPlace;
using Platform::NORM_IGNORECASE;
using Platform::iswalpha;
using Platform::iswdigit;
using Platform::iswlower;
using Platform::iswspace;
using Platform::iswupper;
using Platform::towlower;
using Platform::towupper;
} // namespace Vantri
