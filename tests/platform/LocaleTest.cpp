/*
 * Checks locale information, case mapping, string comparison and the code page settings, which
 * take their data from ICU but answer by Win32's rules. A call with no buffer returns the size
 * needed, a second call fills the buffer, and 0 means failure. The thread locale and the ANSI code
 * page are settings shared by the tests, so changes to them are made through scoped objects that
 * put the former value back. Tables hold the plain cases, and separate tests cover sizes, flags
 * and bad arguments.
 */
#include "win/Locale.h"

#include "win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Platform;

namespace {

// These are Win32 locale ids in decimal: 1031 is 0x0407, which LOCALE_ILANGUAGE gives back as
// "0407".
constexpr LCID kEnglishUS = 1033;
constexpr LCID kGerman = 1031;
constexpr LCID kJapanese = 1041;
constexpr LCID kChineseTaiwan = 1028;
constexpr LCID kTurkish = 1055;

// Asks for the size first, then fetches the text. The size counts the terminator, so "." needs 2;
// the terminator is checked and then removed. A failure becomes "<fail>", which cannot be mistaken
// for an empty value.
std::u16string Info(LCID locale, LCTYPE type) {
    const int size = GetLocaleInfoW(locale, type, nullptr, 0);
    if (size <= 0)
        return u"<fail>";
    std::u16string out(std::size_t(size), u'\0');
    EXPECT_EQ(GetLocaleInfoW(locale, type, out.data(), size), size);
    EXPECT_EQ(out.back(), u'\0');
    out.pop_back();
    return out;
}

// The value is written without its terminator, as both ways of asking return it in the test below.
struct InfoCase {
    LCID locale;
    LCTYPE type;
    std::u16string_view value;
};

// CLDR values, through ICU.
constexpr InfoCase kInfo[] = {
    {kEnglishUS, LOCALE_SDECIMAL, u"."},
    {kGerman, LOCALE_SDECIMAL, u","},
    {kEnglishUS, LOCALE_STHOUSAND, u","},
    {kGerman, LOCALE_STHOUSAND, u"."},
    {kEnglishUS, LOCALE_SDAYNAME1, u"Monday"},
    {kEnglishUS, LOCALE_SDAYNAME6, u"Saturday"},
    {kEnglishUS, LOCALE_SDAYNAME7, u"Sunday"},
    {kEnglishUS, LOCALE_SABBREVDAYNAME1, u"Mon"},
    {kEnglishUS, LOCALE_SABBREVDAYNAME7, u"Sun"},
    {kGerman, LOCALE_SDAYNAME1, u"Montag"},
    {kGerman, LOCALE_SDAYNAME7, u"Sonntag"},
    {kEnglishUS, LOCALE_SMONTHNAME1, u"January"},
    {kEnglishUS, LOCALE_SMONTHNAME1 + 11, u"December"},
    {kEnglishUS, LOCALE_SABBREVMONTHNAME1, u"Jan"},
    {kGerman, LOCALE_SISO639LANGNAME, u"de"},
    {kGerman, LOCALE_SISO3166CTRYNAME, u"DE"},
    {kJapanese, LOCALE_SISO639LANGNAME, u"ja"},
    {kChineseTaiwan, LOCALE_SISO639LANGNAME, u"zh"},
    {kChineseTaiwan, LOCALE_SISO3166CTRYNAME, u"TW"},
    {kGerman, LOCALE_SENGLANGUAGE, u"German"},
    {kGerman, LOCALE_SNATIVELANGNAME, u"Deutsch"},
    {kGerman, LOCALE_SENGCOUNTRY, u"Germany"},
    {kGerman, LOCALE_ILANGUAGE, u"0407"},
    {kGerman, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {kJapanese, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
    {kChineseTaiwan, LOCALE_IDEFAULTANSICODEPAGE, u"950"},
    {0x0419, LOCALE_IDEFAULTANSICODEPAGE, u"1251"}, // Russian
    {0x0439, LOCALE_IDEFAULTANSICODEPAGE, u"0"},    // Hindi: Unicode only
    {kGerman, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, u","},
    {LOCALE_INVARIANT, LOCALE_SDECIMAL, u"."},
    {LOCALE_INVARIANT, LOCALE_SDAYNAME1, u"Monday"},
    {LOCALE_INVARIANT, LOCALE_SISO639LANGNAME, u"iv"},
};

TEST(Locale, InfoFromIcuData) {
    for (const auto& c : kInfo) {
        // All rows fail on the same source lines, so the trace tells which locale and type was
        // being checked.
        SCOPED_TRACE(testing::Message() << "lcid " << c.locale << " type 0x" << std::hex << c.type);
        EXPECT_EQ(Info(c.locale, c.type), c.value);
        EXPECT_EQ(GetLocaleString(c.locale, c.type), c.value);
    }
}

TEST(Locale, DefaultLocalesFollowTheSetting) {
    // While this object lives, LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT both stand for
    // German, hence the decimal comma.
    ScopedThreadLocale german(kGerman);
    EXPECT_EQ(GetThreadLocale(), kGerman);
    EXPECT_EQ(GetUserDefaultLangID(), LANGID(kGerman));
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
    EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL), u",");
    // Localized names are in the language of the setting.
    EXPECT_EQ(Info(kGerman, LOCALE_SLANGUAGE), u"Deutsch (Deutschland)");
    {
        // The same German locale is now described in English, because the setting chooses the
        // language of the name and the argument only its subject.
        ScopedThreadLocale english(kEnglishUS);
        EXPECT_EQ(Info(kGerman, LOCALE_SLANGUAGE), u"German (Germany)");
        EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
    }
    // The inner scope returns to the German of the outer one, not to the default.
    EXPECT_EQ(GetThreadLocale(), kGerman);
}

TEST(Locale, SettingsRefuseWhatCannotWork) {
    // Read and not assumed, so the test holds whatever locale is set when it starts.
    const LCID locale = GetThreadLocale();
    EXPECT_FALSE(SetThreadLocale(0x1234));
    // LOCALE_USER_DEFAULT is resolved through this very setting, so it cannot be the setting's
    // value. The same goes for CP_ACP and the ANSI code page below.
    EXPECT_FALSE(SetThreadLocale(LOCALE_USER_DEFAULT));
    EXPECT_EQ(GetThreadLocale(), locale);

    const UINT acp = GetACP();
    EXPECT_FALSE(SetAnsiCodePage(CP_ACP));
    EXPECT_FALSE(SetAnsiCodePage(CP_SYMBOL));
    EXPECT_FALSE(SetAnsiCodePage(4711));
    EXPECT_EQ(GetACP(), acp);
    {
        ScopedAnsiCodePage japanese(932);
        EXPECT_EQ(GetACP(), 932u);
    }
    EXPECT_EQ(GetACP(), acp);
    EXPECT_EQ(GetOEMCP(), 437u);
}

TEST(Locale, InfoFollowsWin32Conventions) {
    // "." and its terminator.
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, LOCALE_SDECIMAL, nullptr, 0), 2);
    // The filler shows whether a terminator is written: without one the text would read ".xx".
    WCHAR buffer[8] = {u'x', u'x', u'x'};
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, LOCALE_SDECIMAL, buffer, 1), 0); // too small
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, LOCALE_SDECIMAL, buffer, 2), 2);
    EXPECT_EQ(std::u16string(buffer), u".");
    // A null buffer is accepted only as a question for the size, that is with size 0.
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, LOCALE_SDECIMAL, nullptr, 2), 0);
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, LOCALE_SDECIMAL, buffer, -1), 0);
    EXPECT_EQ(GetLocaleInfoW(0x1234, LOCALE_SDECIMAL, buffer, 8), 0);  // unknown locale
    EXPECT_EQ(GetLocaleInfoW(kEnglishUS, 0x7777, buffer, 8), 0);       // unknown type
    EXPECT_EQ(GetLocaleString(0x1234, LOCALE_SDECIMAL), u"");

    DWORD number = 0;
    // The number is written in binary into the buffer. Sizes count WCHARs of two bytes, so a
    // four-byte DWORD takes and returns 2.
    EXPECT_EQ(GetLocaleInfoW(kJapanese, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<WCHAR*>(&number), 2), 2);
    EXPECT_EQ(number, 932u);
    // A decimal separator is not a number, so the request fails although the buffer is large
    // enough.
    EXPECT_EQ(GetLocaleInfoW(kJapanese, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, buffer, 8), 0);
}

TEST(Locale, IcuNamesAndValidity) {
    EXPECT_EQ(IcuLocaleName(kGerman), "de_DE");
    // The low word 0x0407 is German as above; the 1 above it is the sort id, which selects the
    // phonebook order.
    EXPECT_EQ(IcuLocaleName(0x10407), "de_DE@collation=phonebook");
    EXPECT_EQ(IcuLocaleName(0x1234), "");
    EXPECT_TRUE(IsValidLocale(kJapanese, LCID_SUPPORTED));
    EXPECT_FALSE(IsValidLocale(0x1234, LCID_SUPPORTED));
    EXPECT_EQ(LocaleAnsiCodePage(0x0804), 936u);
    EXPECT_EQ(LocaleAnsiCodePage(0x0C1A), 1251u); // Serbian Cyrillic
}

// Passes an explicit length, so the size returned counts no terminator and nothing is removed,
// unlike in Info. An empty text would give "<fail>", because a source length of 0 is refused.
std::u16string Map(LCID locale, DWORD flags, std::u16string_view text) {
    const int size = LCMapStringW(locale, flags, text.data(), int(text.size()), nullptr, 0);
    if (size <= 0)
        return u"<fail>";
    std::u16string out(std::size_t(size), u'\0');
    EXPECT_EQ(LCMapStringW(locale, flags, text.data(), int(text.size()), out.data(), size), size);
    return out;
}

TEST(Locale, LCMapStringMapsCaseSimply) {
    // Simple mapping turns one character into one character. Sharp s therefore stays as it is,
    // since "SS" would lengthen the text.
    EXPECT_EQ(Map(kEnglishUS, LCMAP_UPPERCASE, u"stra\u00DFe \u03C9"), u"STRA\u00DFE \u03A9");
    // The capital lies outside the basic plane, so its two surrogates must be mapped together as
    // one character.
    EXPECT_EQ(Map(kEnglishUS, LCMAP_LOWERCASE, u"\U00010400X"), u"\U00010428x");
    // Turkish i only on request.
    EXPECT_EQ(Map(kTurkish, LCMAP_UPPERCASE, u"i"), u"I");
    // In Turkish the dotted and the dotless i are separate letters, each with its own capital.
    EXPECT_EQ(Map(kTurkish, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, u"i\u0131"), u"\u0130I");
    EXPECT_EQ(Map(kTurkish, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, u"I\u0130"), u"\u0131i");
    // The flag alone does not bring in the Turkish rule; the locale must ask for it as well.
    EXPECT_EQ(Map(kGerman, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, u"i"), u"I");
}

TEST(Locale, LCMapStringFollowsWin32Conventions) {
    const WCHAR src[] = u"abc";
    WCHAR dst[8] = {};
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, src, -1, nullptr, 0), 4); // terminator counted
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, src, -1, dst, 3), 0);     // too small
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, src, -1, dst, 4), 4);
    EXPECT_EQ(std::u16string(dst), u"ABC");
    // Only the two units asked for are mapped and counted, with no terminator among them.
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, src, 2, dst, 8), 2);
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, src, 0, dst, 8), 0);
    // Upper and lower case together contradict each other, and no flag at all, on the next line,
    // asks for nothing; both are refused.
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE | LCMAP_LOWERCASE, src, -1, dst, 8), 0);
    EXPECT_EQ(LCMapStringW(kEnglishUS, 0, src, -1, dst, 8), 0);
    EXPECT_EQ(LCMapStringW(0x1234, LCMAP_UPPERCASE, src, -1, dst, 8), 0);
    // In place.
    WCHAR same[] = u"xyz";
    // Source and destination may be the same buffer here, and the size of 3 leaves out the
    // terminator.
    EXPECT_EQ(LCMapStringW(kEnglishUS, LCMAP_UPPERCASE, same, 3, same, 3), 3);
    EXPECT_EQ(std::u16string(same), u"XYZ");
}

// The expected result is for a against b; the test derives the opposite order from it.
struct CompareCase {
    DWORD flags;
    std::u16string_view a, b;
    int expected;
};

// With no flags, or with NORM_IGNORECASE alone, the order is ordinal; the other flags here bring
// in the collator. So "STRASSE" is less than its sharp s spelling: after four equal letters, S is
// below U+00DF, which is not expanded to "ss". With digits as numbers, "file10" follows "file9"
// because 10 is more than 9, though the character 1 comes before 9.
constexpr CompareCase kCompare[] = {
    {0, u"a", u"b", CSTR_LESS_THAN},
    {0, u"B", u"a", CSTR_LESS_THAN},   // ordinal without linguistic flags
    {0, u"abc", u"abc", CSTR_EQUAL},
    {0, u"abc", u"ab", CSTR_GREATER_THAN},
    {NORM_IGNORECASE, u"ABC", u"abc", CSTR_EQUAL},
    {NORM_IGNORECASE, u"STRASSE", u"stra\u00DFe", CSTR_LESS_THAN},
    {NORM_IGNORECASE, u"\U00010400", u"\U00010428", CSTR_EQUAL},
    {SORT_STRINGSORT, u"B", u"a", CSTR_GREATER_THAN}, // the collator: a < B
    {SORT_STRINGSORT, u"abc", u"ABC", CSTR_LESS_THAN},
    {SORT_STRINGSORT | NORM_IGNORECASE, u"abc", u"ABC", CSTR_EQUAL},
    {NORM_IGNORENONSPACE, u"r\u00E9sum\u00E9", u"resume", CSTR_EQUAL},
    {NORM_IGNORENONSPACE, u"R\u00E9sum\u00E9", u"resume", CSTR_GREATER_THAN}, // case still counts
    {NORM_IGNORENONSPACE | NORM_IGNORECASE, u"R\u00C9SUM\u00C9", u"resume", CSTR_EQUAL},
    {SORT_DIGITSASNUMBERS, u"file10", u"file9", CSTR_GREATER_THAN},
    {NORM_IGNORESYMBOLS, u"co-op", u"coop", CSTR_EQUAL},
};

TEST(Locale, CompareStringRelations) {
    for (const auto& c : kCompare) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCompare));
        EXPECT_EQ(CompareStringW(kEnglishUS, c.flags, c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size())),
                  c.expected);
        // The results are 1, 2 and 3 for less, equal and greater. Swapping the strings must turn 1
        // into 3 and leave 2, which is 4 minus the result.
        EXPECT_EQ(CompareStringW(kEnglishUS, c.flags, c.b.data(), int(c.b.size()), c.a.data(), int(c.a.size())),
                  4 - c.expected);
    }
}

TEST(Locale, CompareStringConventions) {
    const WCHAR abc[] = u"abc";
    const WCHAR ab[] = u"ab";
    EXPECT_EQ(CompareStringW(kEnglishUS, 0, abc, 2, ab, -1), CSTR_EQUAL); // -1: terminator not compared
    // Null is refused even with length 0. The 0 returned is none of the three relations, so
    // failure can be told from a result.
    EXPECT_EQ(CompareStringW(kEnglishUS, 0, nullptr, 0, ab, -1), 0);
    EXPECT_EQ(CompareStringW(kEnglishUS, 0x40000000, abc, -1, ab, -1), 0);
    EXPECT_EQ(CompareStringW(0x1234, 0, abc, -1, ab, -1), 0);
    EXPECT_EQ(CompareStringOrdinal(u"ABC", -1, u"abc", -1, TRUE), CSTR_EQUAL);
    // When case counts, "A" (0x41) comes before "a" (0x61).
    EXPECT_EQ(CompareStringOrdinal(u"ABC", -1, u"abc", -1, FALSE), CSTR_LESS_THAN);
}

} // namespace
