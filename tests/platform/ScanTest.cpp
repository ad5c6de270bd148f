/*
 * Pins how numbers are read from 16-bit text, by readers in the manner of the C runtime and by
 * three scan helpers that answer a field count as swscanf does. Rows for readers with an end
 * pointer also give the units used; zero means that no number was found and the end stays at the
 * start of the text, before any white space. The helpers write their output only when the count is
 * 1. Magnitudes out of range clamp. A last test feeds the formatter's output back into the hex
 * helper.
 */
#include "win/Format.h"
#include "win/Scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace Platform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ScanTest, DecimalToIntSaturates) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Reading stops at the first unit that does not fit, so "0x10" gives the 0 before the x, and a
    // sign must touch its digits. Null text reads as 0, like empty text.
    const Case cases[] = {
        {u"42", 42},
        {u" \t\n\v\f\r-17abc", -17},
        {u"+8", 8},
        {u"007", 7},
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-2147483649", INT_MIN},
        {u"99999999999999999999999", INT_MAX},
        {u"", 0},
        {u"abc", 0},
        {u"- 5", 0},
        {u"0x10", 0},
        {u"\u00A05", 0},  // only ASCII white space is skipped
        {u"\uFF15", 0},   // nor are other digits read
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The difference is the row's index, shown on failure. It needs the loop variable to be a
        // reference into the table; a copy would make the subtraction meaningless.
        EXPECT_EQ(_wtoi(c.text), c.value) << (&c - cases);
        // Sharing the table holds the long form to the 32-bit limits as well.
        EXPECT_EQ(_wtol(c.text), c.value) << (&c - cases);
    }
    EXPECT_EQ(_wtoi64(u"-9000000000"), -9000000000LL);
    EXPECT_EQ(_wtoi64(u"9223372036854775808"), LLONG_MAX);
    EXPECT_EQ(_wtoi64(u"-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(_wtoi64(u"-99999999999999999999"), LLONG_MIN);
}

TEST(ScanTest, WcstodReadsTheLongestNumberAndReportsItsEnd) {
    struct Case {
        const char16_t* text;
        double value;
        int used;
    };
    // An exponent counts only with a digit after it, so "1e+" uses one unit. Leading white space
    // is included in the count once a number follows. Digits and exponent are judged together:
    // "1000e-326" is the tiny 1e-323, not zero, and "0.01e311" is 1e309, which is infinite.
    // "infinit" falls back to its first three letters. 9007199254740993 is 2^53 + 1, a tie between
    // two doubles that goes to the even one.
    const Case cases[] = {
        {u"1.5", 1.5, 3},
        {u"  -0.5e-3xyz", -0.0005, 9},
        {u"1e", 1, 1},
        {u"1e+", 1, 1},
        {u"1ex", 1, 1},
        {u"2E3", 2000, 3},
        {u".5", 0.5, 2},
        {u"5.", 5, 2},
        {u"12abc", 12, 2},
        {u"1,5", 1, 1},
        {u"1.2.3", 1.2, 3},
        {u"0x1p3", 0, 1},
        {u".", 0, 0},
        {u"", 0, 0},
        {u"  x", 0, 0},
        {u" -", 0, 0},
        {u"1e400", kInf, 5},
        {u"-1e400", -kInf, 6},
        {u"0.01e311", kInf, 8},
        {u"123e-400", 0, 8},
        {u"1e99999999999999999999", kInf, 22},
        {u"1e-400", 0, 6},
        {u"1000e-326", 1e-323, 9},
        {u"INF", kInf, 3},
        {u"-Infinity!", -kInf, 9},
        {u"infinit", kInf, 3},
        {u"0.1", 0.1, 3},
        {u"2.2250738585072014e-308", DBL_MIN, 23},
        {u"9007199254740993", 9007199254740992.0, 16},
        {u"1.7976931348623157e308", DBL_MAX, 22},
    };
    for (const Case& c : cases) {
        // Starting from null makes an end pointer that was never written fail the check below.
        WCHAR* end = nullptr;
        EXPECT_EQ(wcstod(c.text, &end), c.value) << (&c - cases);
        EXPECT_EQ(end - c.text, c.used) << (&c - cases);
    }
}

TEST(ScanTest, WcstodReadsNotANumber) {
    struct Case {
        const char16_t* text;
        int used;
    };
    // The bracketed tail belongs to the number only when it is closed and holds nothing but
    // letters, digits and underscores. "nan(123_ab)" uses 11 units, while a space inside or a
    // missing bracket ends the number after three letters.
    const Case cases[] = {{u"nan", 3}, {u"-NaN", 4}, {u"nan(123_ab)x", 11}, {u"nan(", 3}, {u"nan(1 2)", 3}};
    for (const Case& c : cases) {
        WCHAR* end = nullptr;
        EXPECT_TRUE(std::isnan(wcstod(c.text, &end))) << (&c - cases);
        EXPECT_EQ(end - c.text, c.used) << (&c - cases);
    }
}

TEST(ScanTest, WtofIsWcstodWithoutEnd) {
    EXPECT_EQ(_wtof(u" 3.25 cm"), 3.25);
    EXPECT_EQ(_wtof(u"abc"), 0.0);
    EXPECT_EQ(_wtof(nullptr), 0.0);
    // Negative zero compares equal to zero, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(_wtof(u"-0")));
}

TEST(ScanTest, WcstolHonoursBaseAndPrefix) {
    struct Case {
        const char16_t* text;
        int base;
        LONG value;
        int used;
    };
    // Base 0 is chosen by the prefix: "0x" gives 16 and "0" gives 8, so "019" stops before the 9
    // with the value 1. A "0x" without a hex digit after it reads as the lone 0. Bases 1 and 37
    // lie outside 2 to 36 and read nothing. "zZ" shows that case does not matter: 35 * 36 + 35.
    const Case cases[] = {
        {u"123", 10, 123, 3},
        {u"  -0x1A", 16, -26, 7},
        {u"0x1A", 0, 26, 4},
        {u"017", 0, 15, 3},
        {u"019", 0, 1, 2},
        {u"0x", 16, 0, 1},
        {u"0xg", 0, 0, 1},
        {u"0x1A", 10, 0, 1},
        {u"zZ", 36, 35 * 36 + 35, 2},
        {u"102", 2, 2, 2},
        {u"2147483648", 10, std::numeric_limits<LONG>::max(), 10},
        {u"-2147483649", 10, std::numeric_limits<LONG>::min(), 11},
        {u"12", 1, 0, 0},
        {u"12", 37, 0, 0},
        {u"  +", 10, 0, 0},
        {u"", 10, 0, 0},
    };
    for (const Case& c : cases) {
        WCHAR* end = nullptr;
        EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << (&c - cases);
        EXPECT_EQ(end - c.text, c.used) << (&c - cases);
    }
}

TEST(ScanTest, WcstoulIsThirtyTwoBitsAndSaturates) {
    struct Case {
        const char16_t* text;
        ULONG value;
    };
    // A minus sign negates modulo 2^32, so "-2" gives 0xFFFFFFFE. The magnitude is checked first:
    // "-4294967296" clamps instead of wrapping to 0.
    const Case cases[] = {
        {u"4294967295", 0xFFFFFFFFu}, {u"4294967296", 0xFFFFFFFFu}, {u"0xFFFFFFFF", 0xFFFFFFFFu},
        {u"-1", 0xFFFFFFFFu},         {u"-2", 0xFFFFFFFEu},         {u"-4294967296", 0xFFFFFFFFu},
        {u"123abc", 123u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wcstoul(c.text, nullptr, 0), c.value) << (&c - cases);
    }
}

// No row below expects this number from a successful scan, so finding it afterwards proves that
// the output was left alone.
constexpr int kUntouched = 12345;

TEST(ScanTest, ScanIntCountsFieldsLikeSwscanf) {
    struct Case {
        const char16_t* text;
        int count;
        int value;
    };
    // The count separates two failures: -1 when the text ends before anything but white space, or
    // is null, and 0 when something is there that is not a number. A lone sign is already
    // something, so it gives 0.
    const Case cases[] = {
        {u"42", 1, 42},
        {u" \t-7 rest", 1, -7},
        {u"+3", 1, 3},
        {u"12abc", 1, 12},
        {u"99999999999", 1, INT_MAX},
        {u"-99999999999", 1, INT_MIN},
        {u"", -1, kUntouched},
        {u"  \r\n", -1, kUntouched},
        {nullptr, -1, kUntouched},
        {u"abc", 0, kUntouched},
        {u"-", 0, kUntouched},
        {u"- 1", 0, kUntouched},
    };
    for (const Case& c : cases) {
        int value = kUntouched;
        EXPECT_EQ(ScanInt(c.text, value), c.count) << (&c - cases);
        EXPECT_EQ(value, c.value) << (&c - cases);
    }
}

TEST(ScanTest, ScanIntAfterMatchesTheLiteralFirst) {
    struct Case {
        const char16_t* text;
        int count;
        int value;
    };
    // Text that runs out inside the literal, or right after it, gives -1; a unit that differs
    // gives 0. White space is skipped before the number but not before the literal, which does not
    // begin with any.
    const Case cases[] = {
        {u"_VantriBreak97", 1, 97},
        {u"_VantriBreak -3", 1, -3},
        {u"_VantriBreak", -1, kUntouched},
        {u"_Vantri", -1, kUntouched},
        {u"", -1, kUntouched},
        {u"_VantriBreak x", 0, kUntouched},
        {u"_VantriBrake5", 0, kUntouched},
        {u" _VantriBreak5", 0, kUntouched},
        {u"97", 0, kUntouched},
    };
    for (const Case& c : cases) {
        int value = kUntouched;
        EXPECT_EQ(ScanIntAfter(c.text, u"_VantriBreak", value), c.count) << (&c - cases);
        EXPECT_EQ(value, c.value) << (&c - cases);
    }
    int value = 0;
    EXPECT_EQ(ScanIntAfter(u"a\t\t b7", u"a b", value), 1);  // white space in the literal matches any run
    EXPECT_EQ(value, 7);
}

TEST(ScanTest, ScanHexAfterBangNeedsTheBang) {
    struct Case {
        const char16_t* text;
        int count;
        DWORD value;
    };
    // After the bang the field follows the rules of an unsigned read: white space, a sign and a
    // "0x" prefix are accepted, and nine digits or more clamp when the value passes 32 bits. "!0x"
    // still counts as a field, with the value 0.
    const Case cases[] = {
        {u"!1f", 1, 0x1F},
        {u"!6b65726eZ", 1, 0x6B65726E},
        {u"!FFFFFFFF", 1, 0xFFFFFFFF},
        {u"!100000000", 1, 0xFFFFFFFF},
        {u"!123456789abcdef0123", 1, 0xFFFFFFFF},
        {u"!0x10", 1, 0x10},
        {u"!0x", 1, 0},
        {u"! 2a", 1, 0x2A},
        {u"!-1", 1, 0xFFFFFFFF},
        {u"1f", 0, kUntouched},
        {u" !1f", 0, kUntouched},
        {u"!g", 0, kUntouched},
        {u"!", -1, kUntouched},
        {u"", -1, kUntouched},
    };
    for (const Case& c : cases) {
        DWORD value = kUntouched;
        EXPECT_EQ(ScanHexAfterBang(c.text, value), c.count) << (&c - cases);
        EXPECT_EQ(value, c.value) << (&c - cases);
    }
}

TEST(ScanTest, BangHexRoundTripsThroughTheFormatter) {
    for (const DWORD tag : {0u, 0x20u, 0x21212121u, 0xFFFFFFFFu}) {
        const std::u16string text = FormatString(u"!%x", tag);
        // None of the tags is 1, so an output that was never written fails for each of them, the
        // zero tag included.
        DWORD value = 1;
        EXPECT_EQ(ScanHexAfterBang(text.c_str(), value), 1) << tag;
        EXPECT_EQ(value, tag);
    }
}

} // namespace
} // namespace Platform
