/*
 * Tests CNumberFormatter in both directions: numbers to text in the nine formats, and text back to
 * numbers, along with the format tokens and the sample strings that name a format. Most tests run
 * tables of cases through the static functions, and Roman numerals are also compared with ICU.
 * Writing and reading are not inverses for letters and footnote marks, since writing repeats a
 * symbol while reading treats the symbols as digits. Types outside the enum are expected to be
 * reported through the assert handler and handled as decimal.
 */
#include "model/NumberFormatter.h"
#include "model/Reports.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <unicode/rbnf.h>

#include <string>

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// One past the last format, as the valid types run from 0 to 8.
const NumberFormat::Type c_outOfRange = NumberFormat::Type(9);

// ---- formatting ----------------------------------------------------------------------------

struct FormatCase {
    NumberFormat::Type type;
    int n;
    // The least number of characters including a minus sign, so -5 at width 3 is "-05". It pads
    // the plain decimal form and is ignored by Roman, letter and footnote output.
    int minWidth;
    // The symbols for CustomSequence, separated by commas or spaces. The other formats get null.
    const WCHAR* sequence;
    // A string object and not a literal, so that a case can build a long run such as eighteen Zs.
    std::u16string expected;
};

TEST(NumberFormatterTest, Formatting) {
    // Letters, footnote marks and custom symbols repeat once their set is used up. For 28 in
    // AlphaUpper, 27 % 26 picks B and 27 / 26 + 1 gives two of them, "BB". Eighteen repeats are
    // the limit: 468 is 26 * 18 and still gives Zs, while 469 would need nineteen and comes out as
    // decimal. For the six footnote marks the limit is 6 * 18 = 108. Decimal0 and Decimal00 bring
    // their own widths of 2 and 3, so 7 gives "07" even when 5 is asked for.
    const FormatCase cases[] = {
        {NumberFormat::RomanUpper, 1994, 1, nullptr, u"MCMXCIV"},
        {NumberFormat::RomanUpper, 49, 1, nullptr, u"XLIX"},
        {NumberFormat::RomanLower, 4, 1, nullptr, u"iv"},
        {NumberFormat::RomanUpper, 4000, 1, nullptr, u"MMMM"},
        {NumberFormat::RomanUpper, 8888, 1, nullptr, u"MMMMMMMMDCCCLXXXVIII"},  // the longest, 20 units
        {NumberFormat::RomanUpper, 9999, 1, nullptr, u"MMMMMMMMMCMXCIX"},
        {NumberFormat::RomanUpper, 10000, 1, nullptr, u"10000"},
        {NumberFormat::RomanLower, 10000, 7, nullptr, u"10000"},
        {NumberFormat::AlphaUpper, 1, 1, nullptr, u"A"},
        {NumberFormat::AlphaUpper, 26, 1, nullptr, u"Z"},
        {NumberFormat::AlphaUpper, 27, 1, nullptr, u"AA"},
        {NumberFormat::AlphaUpper, 28, 1, nullptr, u"BB"},
        {NumberFormat::AlphaUpper, 53, 1, nullptr, u"AAA"},
        {NumberFormat::AlphaUpper, 468, 1, nullptr, std::u16string(18, u'Z')},
        {NumberFormat::AlphaUpper, 469, 1, nullptr, u"469"},
        {NumberFormat::AlphaLower, 28, 1, nullptr, u"bb"},
        {NumberFormat::AlphaUpper, 0, 1, nullptr, u"0"},
        {NumberFormat::Footnote, 1, 1, nullptr, u"*"},
        {NumberFormat::Footnote, 4, 1, nullptr, u"\u00A7"},
        {NumberFormat::Footnote, 6, 1, nullptr, u"#"},
        {NumberFormat::Footnote, 7, 1, nullptr, u"**"},
        {NumberFormat::Footnote, 8, 1, nullptr, u"\u2020\u2020"},
        {NumberFormat::Footnote, 13, 1, nullptr, u"***"},
        {NumberFormat::Footnote, 108, 1, nullptr, std::u16string(18, u'#')},
        {NumberFormat::Footnote, 109, 1, nullptr, u"109"},
        {NumberFormat::CustomSequence, 3, 1, u"a, b", u"aa"},
        {NumberFormat::CustomSequence, 2, 1, u"x y,z", u"y"},
        {NumberFormat::CustomSequence, 5, 1, nullptr, u"5"},
        {NumberFormat::CustomSequence, 5, 1, u" , ", u"5"},
        {NumberFormat::Decimal, 7, 3, nullptr, u"007"},
        {NumberFormat::Decimal, -5, 3, nullptr, u"-05"},
        {NumberFormat::Decimal0, 7, 5, nullptr, u"07"},
        {NumberFormat::Decimal0, 123, 1, nullptr, u"123"},
        {NumberFormat::Decimal00, 7, 1, nullptr, u"007"},
        // Numbers below 1 are decimal in every format, at the minimum width.
        {NumberFormat::RomanUpper, -3, 3, nullptr, u"-03"},
        {NumberFormat::Decimal00, 0, 2, nullptr, u"00"},
        // The minimum width is clamped to 1..19.
        {NumberFormat::Decimal, 7, 0, nullptr, u"7"},
        {NumberFormat::Decimal, 7, -4, nullptr, u"7"},
        {NumberFormat::Decimal, 7, 25, nullptr, u"0000000000000000007"},
        {NumberFormat::Decimal, INT_MIN, 19, nullptr, u"-000000002147483648"},
        {NumberFormat::Decimal, INT_MAX, 1, nullptr, u"2147483647"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", n " << c.n << ", width " << c.minWidth);
        EXPECT_EQ(CNumberFormatter::Get(c.type, c.n, c.minWidth, c.sequence), CString(c.expected));
        // One unit longer than the formatter may use. The mark in the extra place shows whether
        // the longest results stay inside c_bufferSize.
        WCHAR buffer[CNumberFormatter::c_bufferSize + 1];
        buffer[CNumberFormatter::c_bufferSize] = u'!';
        // This overload returns the end of what it wrote, and the text's length is taken from that
        // pointer, so the test does not depend on a terminator.
        const WCHAR* const end = CNumberFormatter::Get(buffer, c.type, c.n, c.minWidth, c.sequence);
        EXPECT_EQ(std::u16string(buffer, std::size_t(end - buffer)), c.expected);
        EXPECT_EQ(buffer[CNumberFormatter::c_bufferSize], u'!');
    }
}

TEST(NumberFormatterTest, AFormatOutOfRangeIsReportedAndDecimal) {
    RecordingAssertHandler reports;
    // The width still applies after falling back to decimal, hence "05".
    EXPECT_EQ(CNumberFormatter::Get(c_outOfRange, 5, 2, nullptr), CString(u"05"));
    EXPECT_TRUE(reports.HasReport(c_numberFormatterUnknownType));
    EXPECT_EQ(CNumberFormatter::GetDisp(c_outOfRange), CString(u"{n}"));
    EXPECT_TRUE(reports.HasReport(c_numberFormatterUnknownDisp));
    EXPECT_EQ(CNumberFormatter::Get(c_outOfRange, u"12", nullptr), 12);
    EXPECT_TRUE(reports.HasReport(c_numberFormatterUnknownText));
    // Three calls and three reports: each entry point reports once, under its own identifier.
    EXPECT_EQ(reports.GetCount(), 3u);
}

// Makes the inherited digit writer public, so the test can pass it digits and buffer sizes
// directly instead of going through Get.
class CDigitWriter : public CNumberFormatter {
public:
    using CNumberFormatter::GetRomanDigit;
};

TEST(NumberFormatterTest, ARomanDigitThatIsNoDigitIsReportedAndWritesNothing) {
    RecordingAssertHandler reports;
    WCHAR buffer[CNumberFormatter::c_bufferSize] = {u'!'};
    // Getting the start of the buffer back means that nothing was written, and the mark in the
    // first unit confirms it.
    EXPECT_EQ(CDigitWriter::GetRomanDigit(buffer, CNumberFormatter::c_bufferSize, u'x', 2), buffer);
    EXPECT_EQ(buffer[0], u'!');
    EXPECT_TRUE(reports.HasReport(c_numberFormatterNotDigit));
    // Room is respected: 8 in the tens is "LXXX", of which two units fit.
    EXPECT_EQ(CDigitWriter::GetRomanDigit(buffer, 2, u'8', 2), buffer + 2);
    EXPECT_EQ(std::u16string(buffer, 2), u"LX");
}

TEST(NumberFormatterTest, Tokens) {
    // Indexed by the enum value, so the order must follow NumberFormat::Type, and a new format
    // needs its token here before c_count grows.
    const WCHAR* const tokens[] = {u"{n}", u"{R}", u"{r}", u"{A}", u"{a}", u"{f}", u"{s}", u"{0n}", u"{00n}"};
    for (int i = 0; i < NumberFormat::c_count; ++i) {
        EXPECT_EQ(CNumberFormatter::GetDisp(NumberFormat::Type(i)), CString(tokens[i])) << i;
        WCHAR buffer[CNumberFormatter::c_bufferSize];
        const WCHAR* const end = CNumberFormatter::GetDisp(buffer, NumberFormat::Type(i));
        EXPECT_EQ(std::u16string(buffer, std::size_t(end - buffer)), std::u16string(tokens[i])) << i;
    }
}

TEST(NumberFormatterTest, RomanNumeralsAgreeWithIcu) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat roman(icu::URBNF_NUMBERING_SYSTEM, icu::Locale::getRoot(), status);
    roman.setDefaultRuleSet(icu::UnicodeString(u"%roman-upper"), status);
    // One check is enough for both calls above, because ICU functions do nothing when they are
    // handed a status that already holds a failure.
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // Stops at 3999, the last number that needs no more than three Ms. From 4000 the formatter
    // just adds further Ms, a convention of its own that the formatting table covers.
    for (int n = 1; n <= 3999; ++n) {
        icu::UnicodeString expected;
        roman.format(int32_t(n), expected);
        const CString ours = CNumberFormatter::Get(NumberFormat::RomanUpper, n, 1, nullptr);
        // The ICU buffer need not be terminated, so it is read with its length. ASSERT ends the
        // loop at the first difference instead of reporting thousands.
        ASSERT_EQ(ours.view(), std::u16string_view(expected.getBuffer(), std::size_t(expected.length()))) << n;
    }
}

// ---- samples -------------------------------------------------------------------------------

TEST(NumberFormatterTest, SamplesAndTheFormatsTheyName) {
    EXPECT_EQ(CNumberFormatter::ToString(NumberFormat::Decimal, 3), CString(u"1, 2, 3, ..."));
    EXPECT_EQ(CNumberFormatter::ToString(NumberFormat::RomanUpper, 3), CString(u"I, II, III, ..."));
    EXPECT_EQ(CNumberFormatter::ToString(NumberFormat::Footnote, 2), CString(u"*, \u2020, ..."));
    // The closing ", ..." is written even when there are no entries, and a negative count behaves
    // like zero.
    EXPECT_EQ(CNumberFormatter::ToString(NumberFormat::AlphaLower, 0), CString(u", ..."));
    EXPECT_EQ(CNumberFormatter::ToString(NumberFormat::Decimal, -2), CString(u", ..."));

    EXPECT_EQ(CNumberFormatter::FromString(u"I, II, III, ...", 3), NumberFormat::RomanUpper);
    EXPECT_EQ(CNumberFormatter::FromString(u"i, ii, iii, ...", 3), NumberFormat::RomanLower);
    // The text is a sample of three entries but the count says two, so it matches no format's
    // sample and is taken for a custom sequence. Callers have to pass the count that the sample
    // was made with.
    EXPECT_EQ(CNumberFormatter::FromString(u"I, II, III, ...", 2), NumberFormat::CustomSequence);
    EXPECT_EQ(CNumberFormatter::FromString(u"", 3), NumberFormat::Decimal);
    EXPECT_EQ(CNumberFormatter::FromString(u"x, y, ...", 2), NumberFormat::CustomSequence);

    // A custom sequence's sample has no sequence, so it cannot name its format.
    for (int count = 1; count <= 30; ++count) {
        // The first entries already differ between the formats (1, I, i, A, a, *, 01 and 001), so
        // even a count of 1 names its format. Going up to 30 takes the letters past Z into "AA"
        // and the footnote marks through several repeats.
        for (int i = 0; i < NumberFormat::c_count; ++i) {
            const auto type = NumberFormat::Type(i);
            if (type == NumberFormat::CustomSequence)
                continue;
            EXPECT_EQ(CNumberFormatter::FromString(CNumberFormatter::ToString(type, count), count), type)
                << "type " << i << ", count " << count;
        }
    }
}

// ---- reading -------------------------------------------------------------------------------

struct ReadCase {
    NumberFormat::Type type;
    // May be null, which must read as 0.
    const WCHAR* text;
    const WCHAR* sequence;
    // Zero is also the answer for text that cannot be read or does not fit an int, so the result
    // alone cannot tell those apart from a real 0.
    int expected;
};

TEST(NumberFormatterTest, Reading) {
    // Letters are read as base 26 digits with A as 0, and then 1 is added: "BA" is 1 * 26 + 0 + 1
    // = 27, and six Zs are 26 to the sixth, 308915776. Footnote marks work the same way in base 6,
    // so a dagger and a star give 1 * 6 + 0 + 1 = 7. Roman reading accepts any smaller letter
    // before a larger one, so "IM" is 999. Plain digits are read as decimal in the Roman, letter
    // and custom formats too, but "X1" and "A1" mix the two and give 0. Decimal text is read as
    // far as it makes sense and cut towards zero.
    const ReadCase cases[] = {
        {NumberFormat::RomanUpper, u"XIV", nullptr, 14},
        {NumberFormat::RomanLower, u"xiv", nullptr, 14},
        {NumberFormat::RomanUpper, u"MCMXCIV", nullptr, 1994},
        {NumberFormat::RomanUpper, u"IM", nullptr, 999},
        {NumberFormat::RomanUpper, u"MMMM", nullptr, 4000},
        {NumberFormat::RomanUpper, u"12", nullptr, 12},
        {NumberFormat::RomanUpper, u"X1", nullptr, 0},
        {NumberFormat::RomanUpper, u"", nullptr, 0},
        {NumberFormat::AlphaUpper, u"A", nullptr, 1},
        {NumberFormat::AlphaUpper, u"Z", nullptr, 26},
        {NumberFormat::AlphaUpper, u"BA", nullptr, 27},
        {NumberFormat::AlphaLower, u"ba", nullptr, 27},
        {NumberFormat::AlphaUpper, u"AA", nullptr, 1},  // base 26, not the repeated letter
        {NumberFormat::AlphaUpper, u"ZZZZZZ", nullptr, 308915776},
        {NumberFormat::AlphaUpper, u"ZZZZZZZ", nullptr, 0},  // past the int range
        {NumberFormat::AlphaUpper, u"A1", nullptr, 0},
        {NumberFormat::AlphaUpper, u"\u00C9", nullptr, 0},
        {NumberFormat::AlphaUpper, u"42", nullptr, 42},
        {NumberFormat::Footnote, u"\u2020", nullptr, 2},
        {NumberFormat::Footnote, u"#", nullptr, 6},
        {NumberFormat::Footnote, u"**", nullptr, 1},
        {NumberFormat::Footnote, u"\u2020*", nullptr, 7},
        {NumberFormat::Footnote, u"#############", nullptr, 0},
        {NumberFormat::Footnote, u"x", nullptr, 0},
        {NumberFormat::CustomSequence, u"b", u"a, b", 2},
        {NumberFormat::CustomSequence, u"B", u"a, b", 0},  // exact, no case folding
        {NumberFormat::CustomSequence, u"7", u"", 7},
        {NumberFormat::Decimal, u"3000000000", nullptr, 0},
        {NumberFormat::Decimal, u"12abc", nullptr, 12},
        {NumberFormat::Decimal, u"0x10", nullptr, 0},
        {NumberFormat::Decimal, u"inf", nullptr, 0},
        {NumberFormat::Decimal, u"nan", nullptr, 0},
        {NumberFormat::Decimal, u"1e400", nullptr, 0},
        {NumberFormat::Decimal, u" \t-42", nullptr, -42},
        {NumberFormat::Decimal, u"1e3", nullptr, 1000},
        {NumberFormat::Decimal, u"7.9", nullptr, 7},
        {NumberFormat::Decimal0, u"-7.9", nullptr, -7},
        {NumberFormat::Decimal00, u"007", nullptr, 7},
        {NumberFormat::Decimal, u"2147483647", nullptr, INT_MAX},
        {NumberFormat::Decimal, u"-2147483648", nullptr, INT_MIN},
        {NumberFormat::Decimal, u"2147483648", nullptr, 0},
        {NumberFormat::Decimal, u"", nullptr, 0},
        {NumberFormat::Decimal, nullptr, nullptr, 0},
        {NumberFormat::AlphaUpper, nullptr, nullptr, 0},
        {NumberFormat::Footnote, nullptr, nullptr, 0},
    };
    for (const ReadCase& c : cases) {
        const std::u16string shown = c.text != nullptr ? c.text : u"(null)";
        EXPECT_EQ(CNumberFormatter::Get(c.type, c.text, c.sequence), c.expected)
            << "type " << int(c.type) << ", text " << CString(shown).ToUtf8();
    }
}

} // namespace
