// The process-wide locale settings and the Win32 locale calls, on ICU's locale data.
// There are two settings, both settable by the host and by tests: the ANSI code page (default
// 1252) and the locale (default 1033), which serves as thread, user and system locale alike.
#pragma once

#include "win/WinTypes.h"

#include <string>

namespace Platform {

using LCTYPE = DWORD;

inline constexpr LCID LOCALE_NEUTRAL = 0x0000;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Flags that may be or-ed into an LCTYPE.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
inline constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
inline constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
inline constexpr LCTYPE LOCALE_SNATIVECTRYNAME = 0x0008;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A; // Monday; SDAYNAME7 is Sunday
inline constexpr LCTYPE LOCALE_SDAYNAME2 = 0x002B;
inline constexpr LCTYPE LOCALE_SDAYNAME3 = 0x002C;
inline constexpr LCTYPE LOCALE_SDAYNAME4 = 0x002D;
inline constexpr LCTYPE LOCALE_SDAYNAME5 = 0x002E;
inline constexpr LCTYPE LOCALE_SDAYNAME6 = 0x002F;
inline constexpr LCTYPE LOCALE_SDAYNAME7 = 0x0030;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME2 = 0x0032;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME3 = 0x0033;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME4 = 0x0034;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME5 = 0x0035;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME6 = 0x0036;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME7 = 0x0037;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038; // through SMONTHNAME12 = 0x0043
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044; // through 0x004F
inline constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

inline constexpr DWORD LCID_INSTALLED = 0x1;
inline constexpr DWORD LCID_SUPPORTED = 0x2;

inline constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
inline constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
inline constexpr DWORD LCMAP_LINGUISTIC_CASING = 0x01000000;

inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
inline constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;
inline constexpr DWORD SORT_DIGITSASNUMBERS = 0x00000008;
inline constexpr DWORD LINGUISTIC_IGNORECASE = 0x00000010;
inline constexpr DWORD LINGUISTIC_IGNOREDIACRITIC = 0x00000020;
inline constexpr DWORD SORT_STRINGSORT = 0x00001000;
inline constexpr DWORD NORM_IGNOREKANATYPE = 0x00010000;
inline constexpr DWORD NORM_IGNOREWIDTH = 0x00020000;
inline constexpr DWORD NORM_LINGUISTIC_CASING = 0x08000000;

inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// The ANSI code page (CP_ACP, CP_THREAD_ACP). Setting refuses code pages that cannot convert.
BOOL SetAnsiCodePage(UINT codePage);
UINT GetACP();
// The OEM code page is fixed at 437.
UINT GetOEMCP();

// The locale setting; an LCID that ICU does not know is refused.
BOOL SetThreadLocale(LCID locale);
LCID GetThreadLocale();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();

BOOL IsValidLocale(LCID locale, DWORD flags);
// The ICU locale id ("de_DE") of an LCID, the defaults resolved; empty when unknown.
std::string IcuLocaleName(LCID locale);
// The Windows ANSI code page of a locale's language (0 for the Unicode-only languages).
UINT LocaleAnsiCodePage(LCID locale);

// Win32 semantics: a size of 0 asks for the size needed, terminator included; a buffer too
// small, an unknown locale or an unsupported type answers 0. The user-override flag is ignored
// (there are no user overrides).
int GetLocaleInfoW(LCID locale, LCTYPE type, WCHAR* data, int size);
// The same value as a string; empty when GetLocaleInfoW would fail.
std::u16string GetLocaleString(LCID locale, LCTYPE type);

// LCMAP_UPPERCASE or LCMAP_LOWERCASE, simple and length-preserving as CharUpperW; with
// LCMAP_LINGUISTIC_CASING the Turkish and Azeri dotted and dotless i. Win32 length conventions.
int LCMapStringW(LCID locale, DWORD flags, const WCHAR* src, int srcLength, WCHAR* dst, int dstLength);

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on error. A length of -1 means
// null-terminated. See Locale.cpp for which flag sets compare ordinally.
int CompareStringW(LCID locale, DWORD flags, const WCHAR* s1, int length1, const WCHAR* s2, int length2);
int CompareStringOrdinal(const WCHAR* s1, int length1, const WCHAR* s2, int length2, BOOL ignoreCase);

// Sets the settings for a scope (tests) and puts the previous ones back.
class ScopedAnsiCodePage {
public:
    explicit ScopedAnsiCodePage(UINT codePage) : m_previous(GetACP()) { SetAnsiCodePage(codePage); }
    ~ScopedAnsiCodePage() { SetAnsiCodePage(m_previous); }
    ScopedAnsiCodePage(const ScopedAnsiCodePage&) = delete;
    ScopedAnsiCodePage& operator=(const ScopedAnsiCodePage&) = delete;

private:
    UINT m_previous;
};

class ScopedThreadLocale {
public:
    explicit ScopedThreadLocale(LCID locale) : m_previous(GetThreadLocale()) { SetThreadLocale(locale); }
    ~ScopedThreadLocale() { SetThreadLocale(m_previous); }
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

private:
    LCID m_previous;
};

} // namespace Platform
