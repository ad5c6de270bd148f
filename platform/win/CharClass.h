// Character classes and case on ICU, one UTF-16 unit at a time (a lone surrogate is "other").
// Case mapping is simple and length-preserving; case-insensitive comparison is simple folding.
#pragma once

#include "win/WinTypes.h"

#include <string>
#include <string_view>

namespace Platform {

BOOL IsCharAlphaW(WCHAR ch);
BOOL IsCharAlphaNumericW(WCHAR ch);
BOOL IsCharUpperW(WCHAR ch);
BOOL IsCharLowerW(WCHAR ch);
WCHAR CharUpperW(WCHAR ch);
WCHAR CharLowerW(WCHAR ch);
// In place over a null-terminated string; answers the string.
WCHAR* CharUpperW(WCHAR* s);
WCHAR* CharLowerW(WCHAR* s);
DWORD CharUpperBuffW(WCHAR* s, DWORD length);
DWORD CharLowerBuffW(WCHAR* s, DWORD length);

int iswalpha(WCHAR ch);
int iswalnum(WCHAR ch);
int iswdigit(WCHAR ch);
int iswxdigit(WCHAR ch);
int iswspace(WCHAR ch);
int iswupper(WCHAR ch);
int iswlower(WCHAR ch);
int iswpunct(WCHAR ch);
int iswcntrl(WCHAR ch);
int iswprint(WCHAR ch);
int iswgraph(WCHAR ch);
WCHAR towupper(WCHAR ch);
WCHAR towlower(WCHAR ch);

// Whole strings; surrogate pairs map as one code point when the mapping keeps the length.
void MakeUpperInPlace(std::u16string& s);
void MakeLowerInPlace(std::u16string& s);
// Ordinal comparison of the simple case foldings: <0, 0 or >0.
int CompareNoCaseOrdinal(std::u16string_view a, std::u16string_view b);

} // namespace Platform
