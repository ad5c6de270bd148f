/*
 * Pins down how a printf-style formatter on UTF-16 text turns typed arguments into output,
 * including arguments that are missing, too wide or of the wrong kind. The conversion tests pass
 * tables of rows to one helper, which formats each row with FormatV and compares the whole string.
 * The remaining tests go through FormatString, CString::Format, wsprintfW and FormatMessage1, and
 * check size limits, buffer ends and what each leaves as plain text. No state is shared between
 * tests, so they can run in any order.
 */
#include "win/Format.h"
#include "win/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace Platform {
namespace {

struct Case {
    std::u16string_view format;
    std::vector<FormatArg> args;
    std::u16string_view expected;
};

void ExpectFormats(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The distance from the first element is the row's zero-based index, so a failure names
        // its row in the braces. EXPECT lets the remaining rows run.
        EXPECT_EQ(FormatV(c.format, c.args), c.expected) << "format index " << (&c - cases.data());
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// A star takes its width from the argument list before the value, and a negative one means
// left-justified: -4 with 7 gives "7   ". A precision turns the 0 flag off, so %05.3d pads 007
// with spaces.
TEST(FormatTest, IntegerConversions) {
    ExpectFormats({
        {u"%d", {-42}, u"-42"},
        {u"%d", {INT_MIN}, u"-2147483648"},
        {u"%i|%d", {7, 0}, u"7|0"},
        {u"%x", {255}, u"ff"},
        {u"%X", {0xABCDEF}, u"ABCDEF"},
        {u"%04x", {0x1f}, u"001f"},
        {u"%04X", {0x12345}, u"12345"},
        {u"%0*d", {5, 42}, u"00042"},
        {u"%0*d", {1, -7}, u"-7"},
        {u"%0*d", {3, -7}, u"-07"},
        {u"[%*d]", {-4, 7}, u"[7   ]"},
        {u"%-5d|", {42}, u"42   |"},
        {u"%+d|%+d|% d", {5, -5, 5}, u"+5|-5| 5"},
        {u"%#x|%#X|%#x|%#o", {255, 255, 0, 8}, u"0xff|0XFF|0|010"},
        {u"[%.0d]|%.3d|[%05.3d]", {0, 7, 7}, u"[]|007|[  007]"},
        {u"%o", {8}, u"10"},
    });
}

// The length prefix decides how many low bits survive: 70000 under %hd is 70000 - 65536 = 4464. As
// on Windows, %lu reads 32 bits, whatever the size of long on the host.
TEST(FormatTest, IntegersAreCutToTheWidthTheConversionReads) {
    ExpectFormats({
        {u"%u", {-1}, u"4294967295"},
        {u"%x", {-1}, u"ffffffff"},
        {u"%lu", {-1}, u"4294967295"},
        {u"%d", {0x100000005LL}, u"5"},
        {u"%hd", {70000}, u"4464"},
        {u"%hu", {-1}, u"65535"},
        {u"%hhu", {0x1FF}, u"255"},
        {u"%I64d", {-9000000000LL}, u"-9000000000"},
        {u"%lld", {LLONG_MIN}, u"-9223372036854775808"},
        {u"%I64x", {0x123456789abLL}, u"123456789ab"},
        {u"%I64u", {-1}, u"18446744073709551615"},
        {u"%I32d", {0x1FFFFFFFFLL}, u"-1"},
        {u"%d", {true}, u"1"},
    });
}

// A negative star precision counts as none given, so -1 with 1.5 prints six decimals. The # flag
// keeps the point and the trailing zeros that %g would drop.
TEST(FormatTest, FloatingConversions) {
    ExpectFormats({
        {u"%5.2f", {3.14159}, u" 3.14"},
        {u"%f", {0.1}, u"0.100000"},
        {u"%f", {-0.0}, u"-0.000000"},
        {u"%.*f|%.*f", {2, 3.14159, -1, 1.5}, u"3.14|1.500000"},
        {u"%e", {1.0}, u"1.000000e+00"},
        {u"%E", {12345.678}, u"1.234568E+04"},
        {u"%e", {1e100}, u"1.000000e+100"},
        {u"%.2e", {-0.000123}, u"-1.23e-04"},
        {u"%g|%g|%g", {0.0001, 1e-5, 123456789.0}, u"0.0001|1e-05|1.23457e+08"},
        {u"%g|%g|%g", {100000.0, 1e6, 0.5}, u"100000|1e+06|0.5"},
        {u"%G|%.3g|%.0g", {1e-10, 3.14159, 2.6}, u"1E-10|3.14|3"},
        {u"%#g|%#.3g|%#.0f|%#.0e", {1.0, 100.0, 3.0, 3.0}, u"1.00000|100.|3.|3.e+00"},
        {u"%+.1f|% .1f|%08.2f", {1.26, 1.74, -3.5}, u"+1.3| 1.7|-0003.50"},
        {u"%f|%F|%e|%5.1f", {kInf, -kInf, kNan, -kInf}, u"inf|-INF|nan| -inf"},
        {u"%f", {2}, u"2.000000"},
    });
}

// %c keeps the low 16 bits of a wider character, so 0x1F600 comes out as the single unit 0xF600
// and not as a surrogate pair.
TEST(FormatTest, TextAndCharacterConversions) {
    // The nulls are typed so that each one builds a wide or a narrow text argument; both must
    // print as (null).
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    ExpectFormats({
        {u"%s", {u"abc"}, u"abc"},
        {u"[%5s]|[%-5s]|%.2s", {u"ab", u"ab", u"abc"}, u"[   ab]|[ab   ]|ab"},
        {u"%05s", {u"ab"}, u"000ab"},
        {u"%ls|%ws", {u"l", u"w"}, u"l|w"},
        {u"%S|%hs", {"abc", "caf\xE9"}, u"abc|caf\u00E9"},
        {u"%S", {"\x80"}, u"\u20AC"},  // the ANSI code page is 1252, not Latin-1
        {u"%s|%S", {nullWide, nullNarrow}, u"(null)|(null)"},
        {u"%c%c", {u'A', char16_t(0x4E2D)}, u"A\u4E2D"},
        {u"%c", {char32_t(0x1F600)}, u"\uF600"},
        {u"[%3c]", {u'x'}, u"[  x]"},
        {u"%C|%hc", {'a', char(0xE9)}, u"a|\u00E9"},
        {u"%s=%s", {std::u16string_view(u"key"), std::u16string(u"value")}, u"key=value"},
    });
}

// %p pads to 8 digits while the value fits in 32 bits and to 16 beyond that. %n prints nothing but
// uses up its argument, so %d gets the 2; the unknown %y is copied and uses none, so the 3 is
// still there for %d.
TEST(FormatTest, PointersAndLiterals) {
    ExpectFormats({
        {u"%p", {reinterpret_cast<const void*>(0x1234)}, u"00001234"},
        {u"%p", {reinterpret_cast<const void*>(0x123456789abULL)}, u"00000123456789AB"},
        {u"%%|100%%", {}, u"%|100%"},
        {u"%n%d", {1, 2}, u"2"},
        {u"%y %d", {3}, u"%y 3"},
        {u"abc%", {}, u"abc%"},
        {u"abc%-5", {1}, u"abc%-5"},
    });
}

TEST(FormatTest, MissingArgumentsFormatAsNothing) {
    ExpectFormats({
        {u"%d|%s|%c|%f|%x", {}, u"0|||0.000000|0"},
        {u"%0*d", {}, u"0"},
        {u"%s and %s", {u"one"}, u"one and "},
    });
}

// A double beyond the range stops at the limit instead of losing high bits: 1e9 under %hu gives
// 65535, where its low 16 bits would be 51712. Yet -1.0 under %u still wraps to 4294967295.
TEST(FormatTest, MismatchedArgumentsAreConverted) {
    ExpectFormats({
        {u"%s|%s|%s", {42, -5, 7u}, u"42|-5|7"},
        {u"%s", {2.5}, u"2.5"},
        {u"%d|%x|%f", {u"abc", "abc", u"abc"}, u"0|0|0.000000"},
        {u"[%c]", {u"abc"}, u"[]"},
        {u"%d|%d", {3.99, -3.99}, u"3|-3"},
        {u"%d|%d", {1e20, -1e20}, u"2147483647|-2147483648"},
        {u"%u|%hu", {-1.0, 1e9}, u"4294967295|65535"},
        {u"%d", {kNan}, u"0"},
    });
}

// The twelve-digit width and precision do not fit in 32 bits, so this also covers overflow while
// the digits are read. Both end at 65536 units.
TEST(FormatTest, HugeFieldWidthsAreBounded) {
    EXPECT_EQ(FormatString(u"%999999999999d", 1).size(), 65536u);
    EXPECT_EQ(FormatString(u"%.999999999999d", 1).size(), 65536u);
}

TEST(FormatTest, CStringFormatTakesCStringArguments) {
    CString s;
    s.Format(u"%s:%d", CString(u"page"), 3);
    EXPECT_EQ(s, u"page:3");
}

// Floating conversions are copied as text and take no argument, so the 7 goes to the %d that
// follows.
TEST(FormatTest, WsprintfHasNoFloatingPoint) {
    WCHAR buffer[64];
    EXPECT_EQ(wsprintfW(buffer, u"U+%04X|!%x", 0x41, 0x6b65726eu), 16);
    EXPECT_EQ(std::u16string(buffer), u"U+0041|!6b65726e");
    EXPECT_EQ(wsprintfW(buffer, u"%5.2f|%d", 7), 7);
    EXPECT_EQ(std::u16string(buffer), u"%5.2f|7");
}

// The limit of 1024 includes the terminator: 1023 letters, then the null at index 1023. The # at
// index 1024 shows that nothing was written past it.
TEST(FormatTest, WsprintfWritesAtMost1024Units) {
    std::vector<WCHAR> buffer(1100, u'#');
    const std::u16string longText(2000, u'a');
    EXPECT_EQ(wsprintfW(buffer.data(), u"%s", longText), 1023);
    EXPECT_EQ(buffer[1022], u'a');
    EXPECT_EQ(buffer[1023], u'\0');
    EXPECT_EQ(buffer[1024], u'#');

    const std::u16string exact(1023, u'b');
    EXPECT_EQ(wsprintfW(buffer.data(), u"%s", exact), 1023);
    EXPECT_EQ(buffer[1023], u'\0');
}

// Digits are read as one number, so %12 is insert twelve and not insert one followed by a 2. An
// unclosed !s stays as text, and the inserted text is not scanned again, so its own %1 and %%
// survive.
TEST(FormatTest, FormatMessageReplacesOnlyInsertOne) {
    struct MessageCase {
        std::u16string_view format, insert, expected;
    };
    const MessageCase cases[] = {
        {u"RTF Import: Underflow in %1", u"pict", u"RTF Import: Underflow in pict"},
        {u"%1 and %1", u"x", u"x and x"},
        {u"100%% %2 %n %d %1!s!.", u"x", u"100% %2 %n %d x."},
        {u"%12|%10", u"x", u"%12|%10"},
        {u"[%1!5s!]", u"ab", u"[   ab]"},
        {u"%1!s", u"x", u"x!s"},
        {u"end %", u"x", u"end %"},
        {u"%1", u"%1%%", u"%1%%"},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(FormatMessage1(c.format, c.insert), c.expected);
    }
}

} // namespace
} // namespace Platform
