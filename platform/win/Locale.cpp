/*
 * Answers Win32-style locale queries, case mapping and string comparison, largely with data from
 * ICU. An LCID first has a default placeholder replaced by the current locale and is then turned
 * into an ICU name; an empty name means the locale is not supported, and the query fails. Locale
 * strings pass through a per-thread cache, and linguistic comparisons use per-thread collators.
 * The current locale and the ANSI code page are separate values shared by all threads, so setting
 * one does not change the other.
 */
#include "win/Locale.h"

#include "win/CharClass.h"
#include "win/CodePage.h"

#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

namespace Platform {

namespace {

// Relaxed access is enough for both values: each stands alone, and no other data is published
// through it.
std::atomic<UINT> g_ansiCodePage{1252};
std::atomic<LCID> g_locale{1033};

// The LCIDs that stand for "the current locale".
bool IsDefaultLocale(LCID locale) {
    switch (locale) {
    case LOCALE_NEUTRAL:
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
    case 0x0C00: // custom default
    case 0x1000: // custom unspecified
    case 0x1400: // custom UI default
        return true;
    default:
        return false;
    }
}

// One step is enough: SetThreadLocale refuses placeholders, so the stored locale is never one
// itself.
LCID Resolve(LCID locale) { return IsDefaultLocale(locale) ? g_locale.load(std::memory_order_relaxed) : locale; }

std::string IcuNameOfResolved(LCID locale) {
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(locale, name, int32_t(sizeof name), &status);
    // A name that exactly fills the buffer is only a warning to ICU but has no terminator, so the
    // length is checked as well as the status.
    if (U_FAILURE(status) || length <= 0 || length >= int32_t(sizeof name))
        return {};
    // ICU's root locale belongs to no language, so it counts as not found, and callers see the
    // same empty name as for a failure.
    if (std::strcmp(name, "root") == 0)
        return {};
    return name;
}

// Drops keywords, so that de_DE@collation=phonebook becomes de_DE and the keyword does not show up
// in display names. If ICU fails, the full name is used.
std::string BaseName(const std::string& icu) {
    char base[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getBaseName(icu.c_str(), base, int32_t(sizeof base), &status);
    return U_SUCCESS(status) ? std::string(base) : icu;
}

// Runs an ICU call that fills a UChar buffer, growing the buffer once when asked to.
template <typename Call>
std::optional<std::u16string> IcuString(Call call) {
    std::u16string out(64, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(out.data(), int32_t(out.size()), &status);
    // On overflow ICU reports the length it needs. For 80 units the first call fails with 80, and
    // the second fills a buffer of exactly 80; the missing terminator is then only a warning,
    // since the length is known.
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        out.assign(std::size_t(length), u'\0');
        // ICU functions return at once when they are handed a failed status, so it must be cleared
        // before the second call.
        status = U_ZERO_ERROR;
        length = call(out.data(), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status) || length < 0 || std::size_t(length) > out.size())
        return std::nullopt;
    out.resize(std::size_t(length));
    return out;
}

std::u16string FromAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string Hex4(unsigned value) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out(4, u'0');
    // Digits are written from the right, so the zeros already there pad short values: 0x409 gives
    // "0409". Bits above the low 16 are dropped.
    for (int i = 3; i >= 0; --i, value >>= 4)
        out[std::size_t(i)] = digits[value & 0xF];
    return out;
}

// Windows' separators are those of Latin digits, whatever a locale's native digits are.
std::optional<std::u16string> NumberSymbol(const std::string& icu, UNumberFormatSymbol symbol) {
    char name[ULOC_FULLNAME_CAPACITY] = {};
    // The array starts zeroed and its last element is never written by the copy, so the name stays
    // terminated.
    std::strncpy(name, icu.c_str(), sizeof name - 1);
    UErrorCode status = U_ZERO_ERROR;
    uloc_setKeywordValue("numbers", "latn", name, int32_t(sizeof name), &status);
    // Cleared so that a failure to add the keyword does not also stop the formatter from opening.
    status = U_ZERO_ERROR;
    icu::LocalUNumberFormatPointer format(unum_open(UNUM_DECIMAL, nullptr, 0, name, nullptr, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    return IcuString([&](UChar* buf, int32_t cap, UErrorCode* s) { return unum_getSymbol(format.getAlias(), symbol, buf, cap, s); });
}

std::optional<std::u16string> DateSymbol(const std::string& icu, UDateFormatSymbolType type, int32_t index) {
    UErrorCode status = U_ZERO_ERROR;
    // Only the name tables are read from this formatter, so its styles and time zone do not affect
    // the answer.
    icu::LocalUDateFormatPointer format(udat_open(UDAT_DEFAULT, UDAT_DEFAULT, icu.c_str(), u"UTC", -1, nullptr, -1, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    return IcuString([&](UChar* buf, int32_t cap, UErrorCode* s) { return udat_getSymbols(format.getAlias(), type, index, buf, cap, s); });
}

// ICU counts weekdays from Sunday = 1; Windows' day 1 is Monday and day 7 Sunday.
int32_t IcuWeekday(LCTYPE type, LCTYPE first) { return int32_t((type - first + 1) % 7 + 1); }

std::optional<std::u16string> Display(int32_t (*call)(const char*, const char*, UChar*, int32_t, UErrorCode*),
                                      const std::string& icu, const std::string& in) {
    return IcuString([&](UChar* buf, int32_t cap, UErrorCode* s) { return call(icu.c_str(), in.c_str(), buf, cap, s); });
}

// Follows the current locale, since GetUserDefaultUILanguage is derived from it. Display names
// therefore change language when SetThreadLocale is called.
std::string UiLocale() {
    const std::string ui = IcuNameOfResolved(GetUserDefaultUILanguage());
    return ui.empty() ? std::string("en_US") : ui;
}

// Windows' ANSI code page for a language: entries for a whole LANGID first, then by primary
// language; anything not listed uses 1252.
struct LangCodePage {
    LANGID lang;
    UINT codePage;
};

// These entries are needed where one primary language uses several code pages: 0x041A and 0x0C1A
// share primary 0x1A but use 1250 and 1251.
constexpr LangCodePage kLangIdCodePages[] = {
    {0x0404, 950},  {0x0804, 936},  {0x0C04, 950},  {0x1004, 936},  {0x1404, 950},  // Chinese
    {0x041A, 1250}, {0x081A, 1250}, {0x0C1A, 1251}, {0x101A, 1250}, {0x141A, 1250}, // Croatian, Serbian, Bosnian
    {0x181A, 1250}, {0x1C1A, 1251}, {0x201A, 1251}, {0x241A, 1250}, {0x281A, 1251},
    {0x042C, 1254}, {0x082C, 1251}, // Azeri Latin, Cyrillic
    {0x0443, 1254}, {0x0843, 1251}, // Uzbek Latin, Cyrillic
};

constexpr LangCodePage kPrimaryCodePages[] = {
    {0x11, 932},  {0x12, 949},  {0x1E, 874},  {0x2A, 1258}, {0x04, 936},
    {0x05, 1250}, {0x0E, 1250}, {0x15, 1250}, {0x18, 1250}, {0x1A, 1250}, {0x1B, 1250}, {0x1C, 1250}, {0x24, 1250},
    {0x02, 1251}, {0x19, 1251}, {0x22, 1251}, {0x23, 1251}, {0x28, 1251}, {0x2F, 1251}, {0x3F, 1251}, {0x40, 1251},
    {0x44, 1251}, {0x50, 1251}, {0x6D, 1251}, {0x85, 1251},
    {0x08, 1253}, {0x1F, 1254}, {0x0D, 1255}, {0x01, 1256}, {0x20, 1256}, {0x29, 1256}, {0x80, 1256}, {0x8C, 1256},
    {0x25, 1257}, {0x26, 1257}, {0x27, 1257},
    // Unicode-only languages.
    {0x2B, 0}, {0x37, 0}, {0x39, 0}, {0x45, 0}, {0x46, 0}, {0x47, 0}, {0x48, 0}, {0x49, 0}, {0x4A, 0}, {0x4B, 0},
    {0x4C, 0}, {0x4D, 0}, {0x4E, 0}, {0x4F, 0}, {0x51, 0}, {0x53, 0}, {0x54, 0}, {0x5A, 0}, {0x5B, 0}, {0x5E, 0},
    {0x61, 0}, {0x63, 0}, {0x65, 0},
};

// The whole LANGID must be tried first, or its primary language would hide it: 0x0C1A gives 1251
// here, though primary 0x1A alone gives 1250. 0x0407 is in neither table and gives 1252. A result
// of 0 means the language has no ANSI code page.
UINT CodePageOfLanguage(LANGID lang) {
    for (const auto& entry : kLangIdCodePages)
        if (entry.lang == lang)
            return entry.codePage;
    for (const auto& entry : kPrimaryCodePages)
        if (entry.lang == PRIMARYLANGID(lang))
            return entry.codePage;
    return 1252;
}

bool IsNumericType(LCTYPE type) { return type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTANSICODEPAGE; }

DWORD NumericValue(LCID locale, LCTYPE type) {
    return type == LOCALE_ILANGUAGE ? DWORD(LANGIDFROMLCID(locale)) : DWORD(CodePageOfLanguage(LANGIDFROMLCID(locale)));
}

// This range test and the ones in CalendarName need the constants to run on without gaps: day
// names, short day names, month names, short month names.
bool IsCalendarName(LCTYPE type) { return type >= LOCALE_SDAYNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12; }

std::optional<std::u16string> CalendarName(const std::string& icu, LCTYPE type) {
    // Monday is offset 0 and gives (0 + 1) % 7 + 1 = 2; Sunday is offset 6 and gives 7 % 7 + 1 =
    // 1, as ICU counts them.
    if (type <= LOCALE_SDAYNAME7)
        return DateSymbol(icu, UDAT_WEEKDAYS, IcuWeekday(type, LOCALE_SDAYNAME1));
    if (type <= LOCALE_SABBREVDAYNAME7)
        return DateSymbol(icu, UDAT_SHORT_WEEKDAYS, IcuWeekday(type, LOCALE_SABBREVDAYNAME1));
    // ICU counts months from 0, so the offset is used as it is. The standalone form is the name as
    // it appears outside a date, which differs from the form inside one in some languages.
    if (type < LOCALE_SABBREVMONTHNAME1)
        return DateSymbol(icu, UDAT_STANDALONE_MONTHS, int32_t(type - LOCALE_SMONTHNAME1));
    return DateSymbol(icu, UDAT_STANDALONE_SHORT_MONTHS, int32_t(type - LOCALE_SABBREVMONTHNAME1));
}

// The invariant locale has names of its own; its other data is ICU's POSIX English.
std::optional<std::u16string> InvariantName(LCTYPE type) {
    switch (type) {
    case LOCALE_SLANGUAGE:
        return std::u16string(u"Invariant Language (Invariant Country)");
    case LOCALE_SENGLANGUAGE:
    case LOCALE_SNATIVELANGNAME:
        return std::u16string(u"Invariant Language");
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
    case LOCALE_SNATIVECTRYNAME:
        return std::u16string(u"Invariant Country");
    case LOCALE_SISO639LANGNAME:
        return std::u16string(u"iv");
    case LOCALE_SISO3166CTRYNAME:
        return std::u16string(u"IV");
    default:
        return std::nullopt;
    }
}

// Separators are looked up with the full ICU name, while language and country names use the base
// name without keywords. An unknown type answers nullopt, which the caller turns into failure; an
// empty string is a valid value.
std::optional<std::u16string> StringValue(LCID locale, const std::string& icu, LCTYPE type) {
    if (IsCalendarName(type))
        return CalendarName(icu, type);
    // Types without a special invariant name fall through to the general lookup below.
    if (locale == LOCALE_INVARIANT)
        if (auto name = InvariantName(type))
            return name;
    const std::string base = BaseName(icu);
    switch (type) {
    case LOCALE_ILANGUAGE:
        return Hex4(LANGIDFROMLCID(locale));
    case LOCALE_IDEFAULTANSICODEPAGE: {
        const std::string digits = std::to_string(CodePageOfLanguage(LANGIDFROMLCID(locale)));
        return FromAscii(digits);
    }
    case LOCALE_SDECIMAL:
        return NumberSymbol(icu, UNUM_DECIMAL_SEPARATOR_SYMBOL);
    case LOCALE_STHOUSAND:
        return NumberSymbol(icu, UNUM_GROUPING_SEPARATOR_SYMBOL);
    case LOCALE_SPOSITIVESIGN:
        // Windows leaves the positive sign empty.
        return std::u16string();
    case LOCALE_SNEGATIVESIGN:
        return NumberSymbol(icu, UNUM_MINUS_SIGN_SYMBOL);
    case LOCALE_SLANGUAGE: // "German (Germany)", in the user-interface language
        return Display(uloc_getDisplayName, base, UiLocale());
    case LOCALE_SENGLANGUAGE:
        return Display(uloc_getDisplayLanguage, base, "en");
    case LOCALE_SNATIVELANGNAME:
        return Display(uloc_getDisplayLanguage, base, base);
    case LOCALE_SCOUNTRY:
        return Display(uloc_getDisplayCountry, base, UiLocale());
    case LOCALE_SENGCOUNTRY:
        return Display(uloc_getDisplayCountry, base, "en");
    case LOCALE_SNATIVECTRYNAME:
        return Display(uloc_getDisplayCountry, base, base);
    case LOCALE_SISO639LANGNAME: {
        char language[ULOC_LANG_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLanguage(base.c_str(), language, int32_t(sizeof language), &status);
        return U_SUCCESS(status) ? std::optional(FromAscii(language)) : std::nullopt;
    }
    // A locale without a country gives an empty string here, not a failure.
    case LOCALE_SISO3166CTRYNAME: {
        char country[ULOC_COUNTRY_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getCountry(base.c_str(), country, int32_t(sizeof country), &status);
        return U_SUCCESS(status) ? std::optional(FromAscii(country)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Locale data is read often (separators) and ICU's formatters are slow to open, so each thread
// keeps the strings it has looked up. The key holds the UI locale for the localized names.
std::optional<std::u16string> CachedStringValue(LCID locale, const std::string& icu, LCTYPE type) {
    using Key = std::tuple<LCID, LCTYPE, LCID>;
    // Being per thread, the cache needs no lock.
    thread_local std::map<Key, std::u16string> cache;
    // The ICU name is left out of the key because it follows from the LCID.
    const Key key{locale, type, GetUserDefaultUILanguage()};
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    auto value = StringValue(locale, icu, type);
    // Only successes are kept, so a type that fails is looked up again each time.
    if (value) {
        // Dropping everything bounds the memory cheaply. It cannot disturb a caller, since results
        // are handed out as copies.
        if (cache.size() >= 512)
            cache.clear();
        cache.emplace(key, *value);
    }
    return value;
}

// Win32 output conventions: size 0 asks, too small fails, else the count written.
int CopyOut(std::u16string_view value, WCHAR* dst, int dstLength) {
    if (value.size() > std::size_t(INT32_MAX))
        return 0;
    const int needed = int(value.size());
    // Asking for the size comes before the null check, so a null buffer is fine here. A value of 2
    // units answers 2 for size 0, and for size 1 it answers 0 and writes nothing.
    if (dstLength == 0)
        return needed;
    if (dstLength < needed || !dst)
        return 0;
    std::copy(value.begin(), value.end(), dst);
    return needed;
}

bool IsTurkic(LCID locale) {
    const WORD primary = PRIMARYLANGID(LANGIDFROMLCID(locale));
    return primary == 0x1F || primary == 0x2C; // Turkish, Azeri
}

// Reads a Win32 (pointer, length) pair: -1 is null-terminated (terminator excluded or not).
std::optional<std::u16string_view> Input(const WCHAR* s, int length, bool countTerminator) {
    if (!s || length < -1)
        return std::nullopt;
    // For "ab" a length of -1 gives 2 units, or 3 with the terminator counted. An explicit length
    // is taken as it stands, so embedded nulls are part of the text.
    if (length == -1) {
        const std::size_t n = std::char_traits<WCHAR>::length(s);
        return std::u16string_view(s, n + (countTerminator ? 1 : 0));
    }
    return std::u16string_view(s, std::size_t(length));
}

// All three answers are nonzero, which leaves 0 free to mean failure in the comparison functions.
int Relation(int comparison) {
    return comparison < 0 ? CSTR_LESS_THAN : comparison > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int CompareOrdinal(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    // Order follows code unit values: "Z" (0x5A) comes before "a" (0x61) unless case is ignored.
    return Relation(ignoreCase ? CompareNoCaseOrdinal(a, b) : a.compare(b));
}

// Any of these flags sends CompareStringW to the collator. NORM_IGNORECASE is left out on purpose,
// since on its own it keeps the comparison ordinal; LINGUISTIC_IGNORECASE is in the set.
constexpr DWORD kCollatorFlags = NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_DIGITSASNUMBERS | LINGUISTIC_IGNORECASE
                                 | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT | NORM_IGNOREKANATYPE
                                 | NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// One collator per locale and thread (collators are not thread-safe); the options are set per
// call. The cache is bounded: LCIDs come from documents.
UCollator* CollatorFor(const std::string& icu) {
    thread_local std::map<std::string, icu::LocalUCollatorPointer> cache;
    if (auto found = cache.find(icu); found != cache.end())
        return found->second.getAlias();
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUCollatorPointer collator(ucol_open(icu.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    // Clearing closes all of this thread's collators, so a returned pointer must not be kept
    // across another call of this function.
    if (cache.size() >= 16)
        cache.clear();
    return cache.emplace(icu, std::move(collator)).first->second.getAlias();
}

std::optional<int> CompareLinguistic(const std::string& icu, DWORD flags, std::u16string_view a, std::u16string_view b) {
    UCollator* collator = CollatorFor(icu);
    if (!collator)
        return std::nullopt;
    const bool ignoreCase = (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
    const bool ignoreMarks = (flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC)) != 0;
    // Every option is set on every call, because the cached collator still has those of the
    // previous comparison.
    UErrorCode status = U_ZERO_ERROR;
    // Primary strength ignores both marks and case, secondary ignores case only, tertiary ignores
    // neither. With case ignored alone, "e" equals "E" but not "é".
    ucol_setAttribute(collator, UCOL_STRENGTH, ignoreMarks ? UCOL_PRIMARY : ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY, &status);
    // Ignoring marks lowers the strength to primary, which would lose case too; the case level
    // brings it back. With only NORM_IGNORENONSPACE, "e" equals "é" but still differs from "E".
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, ignoreMarks && !ignoreCase ? UCOL_ON : UCOL_OFF, &status);
    // Shifted handling makes spaces and punctuation count for nothing at the strengths used here.
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, (flags & NORM_IGNORESYMBOLS) ? UCOL_SHIFTED : UCOL_NON_IGNORABLE, &status);
    // Numeric collation compares runs of digits by value, so "a9" comes before "a10".
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, (flags & SORT_DIGITSASNUMBERS) ? UCOL_ON : UCOL_OFF, &status);
    // One check covers all four settings, since ICU calls do nothing once the status has failed.
    // The sizes are checked because ICU takes its lengths as int32_t.
    if (U_FAILURE(status) || a.size() > std::size_t(INT32_MAX) || b.size() > std::size_t(INT32_MAX))
        return std::nullopt;
    const UCollationResult result = ucol_strcoll(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()));
    return Relation(int(result));
}

} // namespace

// Comparing with CP_THREAD_ACP covers the placeholders 0 to 3 in one test. A refusal leaves the
// former code page in force.
BOOL SetAnsiCodePage(UINT codePage) {
    // Placeholders and code pages that cannot be an ANSI code page are refused.
    if (codePage <= CP_THREAD_ACP || codePage == CP_SYMBOL || codePage == CP_UTF7 || !IsValidCodePage(codePage))
        return FALSE;
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
    return TRUE;
}

UINT GetACP() { return g_ansiCodePage.load(std::memory_order_relaxed); }
UINT GetOEMCP() { return 437; }

// Despite the name, the change reaches every thread, and with it the user, system and UI language
// getters below. On failure the former locale stays.
BOOL SetThreadLocale(LCID locale) {
    if (IsDefaultLocale(locale) || IcuNameOfResolved(locale).empty())
        return FALSE;
    g_locale.store(locale, std::memory_order_relaxed);
    return TRUE;
}

LCID GetThreadLocale() { return g_locale.load(std::memory_order_relaxed); }
LCID GetUserDefaultLCID() { return GetThreadLocale(); }
LCID GetSystemDefaultLCID() { return GetThreadLocale(); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(GetThreadLocale()); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(GetThreadLocale()); }
LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(GetThreadLocale()); }

// Placeholders are not valid here, although GetLocaleInfoW and the string functions accept and
// resolve them.
BOOL IsValidLocale(LCID locale, DWORD flags) {
    return !IsDefaultLocale(locale) && !IcuNameOfResolved(locale).empty() ? TRUE : FALSE;
}

std::string IcuLocaleName(LCID locale) { return IcuNameOfResolved(Resolve(locale)); }

// May be 0 for a language without an ANSI code page. It depends on the locale alone, not on what
// SetAnsiCodePage stored.
UINT LocaleAnsiCodePage(LCID locale) { return CodePageOfLanguage(LANGIDFROMLCID(Resolve(locale))); }

int GetLocaleInfoW(LCID locale, LCTYPE type, WCHAR* data, int size) {
    // A null buffer is allowed only when the size is asked for.
    if (size < 0 || (size > 0 && !data))
        return 0;
    const LCID resolved = Resolve(locale);
    const std::string icu = IcuNameOfResolved(resolved);
    if (icu.empty())
        return 0;
    const bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
    // The modifier bits must go before the lookup: the type is matched against plain constants and
    // is part of the cache key.
    type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    if (asNumber) {
        // The number fills two WCHARs, as a DWORD in memory.
        constexpr int units = int(sizeof(DWORD) / sizeof(WCHAR));
        if (!IsNumericType(type))
            return 0;
        if (size == 0)
            return units;
        if (size < units)
            return 0;
        const DWORD value = NumericValue(resolved, type);
        // Copied as bytes because a WCHAR buffer need not be aligned for a DWORD.
        std::memcpy(data, &value, sizeof value);
        return units;
    }
    const auto value = CachedStringValue(resolved, icu, type);
    if (!value)
        return 0;
    std::u16string terminated = *value;
    // The terminator is part of the count: a decimal separator of "." answers 2.
    terminated.push_back(u'\0');
    return CopyOut(terminated, data, size);
}

std::u16string GetLocaleString(LCID locale, LCTYPE type) {
    // The number flag is removed because its result would be raw binary, not text.
    const int size = GetLocaleInfoW(locale, type & ~LOCALE_RETURN_NUMBER, nullptr, 0);
    if (size <= 0)
        return {};
    std::u16string out(std::size_t(size), u'\0');
    // The locale is resolved again in this call. If another thread has changed the current one and
    // the length now differs, the result is empty rather than cut short or padded.
    if (GetLocaleInfoW(locale, type & ~LOCALE_RETURN_NUMBER, out.data(), size) != size)
        return {};
    // Removes the terminator that GetLocaleInfoW counted; the size is at least 1 here, so there is
    // always one to remove.
    out.pop_back();
    return out;
}

int LCMapStringW(LCID locale, DWORD flags, const WCHAR* src, int srcLength, WCHAR* dst, int dstLength) {
    // Exactly one of upper and lower must be asked for; neither, both, or any other mapping flag
    // fails.
    const DWORD caseFlags = flags & (LCMAP_UPPERCASE | LCMAP_LOWERCASE);
    if ((flags & ~(LCMAP_UPPERCASE | LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING)) != 0 || caseFlags == 0
        || caseFlags == (LCMAP_UPPERCASE | LCMAP_LOWERCASE))
        return 0;
    // With a length of -1 the terminator is mapped and counted too, so "ab" answers 3 and the
    // output is terminated. With an explicit length it is not added.
    const auto input = Input(src, srcLength, true);
    if (!input || input->empty() || dstLength < 0 || (dstLength > 0 && !dst))
        return 0;
    const LCID resolved = Resolve(locale);
    if (IcuNameOfResolved(resolved).empty())
        return 0;
    // Working on a copy keeps the source intact until the end, so the destination may be the same
    // buffer.
    std::u16string text(*input);
    const bool upper = caseFlags == LCMAP_UPPERCASE;
    if ((flags & LCMAP_LINGUISTIC_CASING) && IsTurkic(resolved))
        std::replace(text.begin(), text.end(), upper ? u'i' : u'I', upper ? u'\u0130' : u'\u0131');
    if (upper)
        MakeUpperInPlace(text);
    else
        MakeLowerInPlace(text);
    return CopyOut(text, dst, dstLength);
}

// With no flags or NORM_IGNORECASE alone the comparison is ordinal by code unit (of the simple
// case foldings): that is what the engine's lookups and sorts need, stable across ICU versions.
// Any linguistic flag asks for the locale's collator with the matching strength and options.
int CompareStringW(LCID locale, DWORD flags, const WCHAR* s1, int length1, const WCHAR* s2, int length2) {
    // An unknown flag fails the call instead of being ignored.
    if ((flags & ~(kCollatorFlags | NORM_IGNORECASE)) != 0)
        return 0;
    const auto a = Input(s1, length1, false);
    const auto b = Input(s2, length2, false);
    if (!a || !b)
        return 0;
    // The locale is checked even if the comparison turns out ordinal, so an unsupported LCID fails
    // with any flags.
    const std::string icu = IcuNameOfResolved(Resolve(locale));
    if (icu.empty())
        return 0;
    if ((flags & kCollatorFlags) == 0)
        return CompareOrdinal(*a, *b, (flags & NORM_IGNORECASE) != 0);
    // A collator that cannot be opened or set up becomes 0, the failure answer, which differs from
    // CSTR_EQUAL.
    return CompareLinguistic(icu, flags, *a, *b).value_or(0);
}

// Takes no locale, so the current one has no effect. The result matches CompareStringW with no
// flags, or with NORM_IGNORECASE alone, for a supported locale.
int CompareStringOrdinal(const WCHAR* s1, int length1, const WCHAR* s2, int length2, BOOL ignoreCase) {
    const auto a = Input(s1, length1, false);
    const auto b = Input(s2, length2, false);
    if (!a || !b)
        return 0;
    return CompareOrdinal(*a, *b, ignoreCase != FALSE);
}

} // namespace Platform
