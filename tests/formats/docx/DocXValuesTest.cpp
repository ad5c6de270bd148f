/*
 * Checks the functions that turn attribute text into colours, switches, percentages, named values
 * and lengths. Each test walks a table of cases, and a trace names the case that failed. Functions
 * that read from an element get it from a CSnippets object, where a null value builds an element
 * without the attribute, so that absent and empty can be told apart. The colour readers also get a
 * variable preset to a marker value, which shows whether a failed read wrote to it.
 */
#include "formats/docx/DocXValues.h"

#include "DocXSnippets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

namespace {

using namespace DocXTest;
using namespace Vantri;
using namespace Vantri::DocX;

constexpr COLORREF c_white = 0xFFFFFF;
// What a reader that fails must leave alone.
constexpr COLORREF c_untouched = 0x123456;

// The text is red, green, blue from the left, while a COLORREF has red in its lowest byte, so the
// bytes come out reversed: 4F81BD becomes 0xBD814F. Short text counts from the right, so "ff" is
// 0000FF, blue. Of 123456789A the last six digits, 56789A, remain and give 0x9A7856.
TEST(DocXHexToColourTest, ReadsRedGreenBlueIntoAColorRef) {
    struct Case {
        const char* name;
        const WCHAR* text;
        COLORREF expected;
    };
    const Case cases[] = {
        {"PureRed", u"FF0000", 0x0000FF},
        {"AccentBlue", u"4F81BD", 0xBD814F},
        {"LowerCase", u"00ff80", 0x80FF00},
        {"Empty", u"", 0},
        {"OtherCharactersCountAsZero", u"zz00FF", 0xFF0000},
        {"TwoDigitsAreBlue", u"ff", 0xFF0000},
        // Eight digits put a fourth byte above the colour, which the mask drops.
        {"FourthByteDropped", u"FF00FF00", 0x00FF00},
        // Ten digits: the first two shift out.
        {"LeadingDigitsShiftOut", u"123456789A", 0x9A7856},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexToColour(c.text), c.expected);
    }
}

// The percentage is the share of the first colour. Each byte is mixed on its own, with nothing
// carried into its neighbour: in the last case 0x10 and 0x30 average to 0x20 in every byte,
// whichever colour has the larger one.
TEST(DocXBlendColourTest, MixesEachByteAndTruncates) {
    struct Case {
        const char* name;
        COLORREF first;
        int percentage;
        COLORREF second;
        COLORREF expected;
    };
    const Case cases[] = {
        // (0 × 25 + 255 × 75) / 100 = 191.25.
        {"QuarterBlackOnWhite", 0x000000, 25, 0xFFFFFF, 0xBFBFBF},
        {"AllOfTheFirst", 0x0000FF, 100, 0x00FF00, 0x0000FF},
        {"AllOfTheSecond", 0x0000FF, 0, 0x00FF00, 0x00FF00},
        // 255 × 50 / 100 = 127.5 in red only.
        {"HalfRedOnBlack", 0x0000FF, 50, 0x000000, 0x00007F},
        {"BytesApart", 0x102030, 50, 0x302010, 0x202020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlendColour(c.first, c.percentage, c.second), c.expected);
    }
}

// An element without the attribute counts as on, since its presence alone switches the property
// on. The words are compared with case, so "Off" is not one of the three and reads as on.
TEST(DocXOnOffTest, IsOnIsFalseOnlyForTheThreeOffWords) {
    struct Case {
        const char* value;  // null: no w:val
        bool expected;
    };
    const Case cases[] = {
        {nullptr, true}, {"on", true},    {"1", true},     {"true", true},
        {"off", false},  {"0", false},    {"false", false}, {"Off", true},
    };
    CSnippets snippets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
        EXPECT_EQ(IsOn(snippets.Element("w:val", c.value)), c.expected);
    }
}

// The default is the opposite of IsOn's: here an absent attribute is false. Swapping the two
// functions would change the meaning of elements that leave the attribute out.
TEST(DocXOnOffTest, IsTrueIsFalseForTheFalseWordsAndAnAbsentAttribute) {
    struct Case {
        const char* value;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, false}, {"t", true}, {"true", true}, {"false", false}, {"0", false}, {"f", false},
    };
    CSnippets snippets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
        EXPECT_EQ(IsTrue(snippets.Element("filled", c.value), u"filled"), c.expected);
    }
}

// Shared by the tests of both colour readers. The last field is what the variable holds after the
// call, also when the reader answers false.
struct ColourCase {
    const char* name;
    const char* value;  // null: no attribute
    bool read;
    COLORREF expected;
};

// Answering false does not mean that nothing was written: automatic, empty and absent values all
// store white. The theme number in brackets is cut off first, so text made of nothing else is
// treated as empty.
TEST(DocXReadColourTest, ReadsHexAndStoresWhiteForAutomatic) {
    const ColourCase cases[] = {
        {"Hex", "FF0000", true, 0x0000FF},
        {"OneHashDropped", "#00FF00", true, 0x00FF00},
        {"ThemeNumberCut", "4F81BD [3204]", true, 0xBD814F},
        {"Auto", "auto", false, c_white},
        {"Empty", "", false, c_white},
        {"Absent", nullptr, false, c_white},
        {"OnlyAThemeNumber", " [3204]", false, c_white},
    };
    CSnippets snippets;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that a colour left from the case before cannot pass for a
        // result.
        COLORREF colour = c_untouched;
        EXPECT_EQ(ReadColour(snippets.Element("w:color", c.value), u"w:color", colour), c.read);
        EXPECT_EQ(colour, c.expected);
    }
}

// Unlike ReadColour, a failed read leaves the variable as it was, so a caller can put its default
// there beforehand. Names give the same byte order as digits: navy is 000080 and is stored as
// 0x800000.
TEST(DocXReadColourTest, VmlColoursAreNamesOrHexDigits) {
    const ColourCase cases[] = {
        {"Name", "red", true, 0x0000FF},
        {"NameOfAnotherColour", "navy", true, 0x800000},
        {"Hex", "#FF0000", true, 0x0000FF},
        {"ThemeNumberCut", "4F81BD [3204]", true, 0xBD814F},
        // Names compare with case, and "Red" is no hex number either.
        {"NameInAnotherCase", "Red", false, c_untouched},
        {"NeitherNameNorHex", "bogus", false, c_untouched},
        {"Empty", "", false, c_untouched},
        {"Absent", nullptr, false, c_untouched},
    };
    CSnippets snippets;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        COLORREF colour = c_untouched;
        EXPECT_EQ(ReadVmlColour(snippets.Element("fillcolor", c.value), u"fillcolor", colour), c.read);
        EXPECT_EQ(colour, c.expected);
    }
}

// Black is 0, a valid answer, so a name that is not found needs a value of its own.
TEST(DocXReadColourTest, NamedColourAnswersNotANamedColourForOtherNames) {
    EXPECT_EQ(NamedColour(u"aqua"), 0xFFFF00u);
    EXPECT_EQ(NamedColour(u"black"), 0u);
    EXPECT_EQ(NamedColour(u"orange"), c_notANamedColour);
}

// A number without the sign is ignored and gives the same 50 as an absent attribute. The sign
// alone is accepted and, having no digits, gives 0 and not the default.
TEST(DocXReadFocusTest, IsAPercentageOnlyWithItsSign) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"30%", 30}, {"-25%", -25}, {"30", 50}, {nullptr, 50}, {"%", 0}};
    CSnippets snippets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
        EXPECT_EQ(ReadFocus(snippets.Element("focus", c.value)), c.expected);
    }
}

// The row with the null name closes the table, and its value is the answer for a name not found.
// Comparison is by case, so "A" does not find "a", and the second "a" row is not reached.
TEST(DocXLookupTest, TheFirstEqualNameWinsElseTheClosingRowsDefault) {
    constexpr CNamedValue table[] = {{u"a", 1}, {u"b", 2}, {u"a", 3}, {nullptr, 9}};
    EXPECT_EQ(Lookup(table, u"a"), 1);
    EXPECT_EQ(Lookup(table, u"b"), 2);
    EXPECT_EQ(Lookup(table, u"A"), 9);
    EXPECT_EQ(Lookup(table, u""), 9);

    // The overload that takes an element looks up the attribute's text in the same way, and an
    // absent attribute gives the closing row's value.
    CSnippets snippets;
    EXPECT_EQ(Lookup(table, snippets.Element("w:val", "b"), u"w:val"), 2);
    EXPECT_EQ(Lookup(table, snippets.Element("w:val", nullptr), u"w:val"), 9);
}

TEST(DocXLengthsTest, ConvertThroughTheUnitRoundedHalfUpAndSaturated) {
    using Convert = std::function<int(const CLengths&)>;
    // The cases hold the conversion as a function, so that one table covers all of the methods.
    // perTwip is the number of units in a twip, the scale that each conversion goes through.
    struct Case {
        const char* name;
        double perTwip;
        Convert convert;
        int expected;
    };
    // Large enough that multiplying it by 50, or by the 10 twips of a half-point, exceeds 64 bits.
    // The result must still be clamped to the right end of int and not wrap round.
    constexpr std::int64_t big = INT64_MAX;
    const Case cases[] = {
        // 50 per twip: thousandths of a point, 72,000 to the inch.
        {"Inch", 50, [](const CLengths& l) { return l.FromTwips(1440); }, 72000},
        {"Twips", 50, [](const CLengths& l) { return l.FromTwips(240); }, 12000},
        {"NegativeTwips", 50, [](const CLengths& l) { return l.FromTwips(-1); }, -50},
        {"HalfPoints", 50, [](const CLengths& l) { return l.FromHalfPoints(24); }, 12000},
        // 4 eighths = 10 twips.
        {"Eighths", 50, [](const CLengths& l) { return l.FromEighthsOfAPoint(4); }, 500},
        // 12,700 EMU = 1 point = 20 twips.
        {"Emu", 50, [](const CLengths& l) { return l.FromEmu(12700); }, 1000},
        {"Points", 50, [](const CLengths& l) { return l.FromPoints(1.5); }, 1500},
        // 1 per twip: the units are twips.
        {"TwipsAsTwips", 1, [](const CLengths& l) { return l.FromTwips(240); }, 240},
        {"HalfPointsAsTwips", 1, [](const CLengths& l) { return l.FromHalfPoints(3); }, 30},
        // 7.5 twips rounds up, -7.5 up to -7.
        {"EighthsHalfUp", 1, [](const CLengths& l) { return l.FromEighthsOfAPoint(3); }, 8},
        {"NegativeEighthsHalfUp", 1, [](const CLengths& l) { return l.FromEighthsOfAPoint(-3); }, -7},
        // 952 / 635 = 1.499, 953 / 635 = 1.501.
        {"EmuBelowHalf", 1, [](const CLengths& l) { return l.FromEmu(952); }, 1},
        {"EmuAboveHalf", 1, [](const CLengths& l) { return l.FromEmu(953); }, 2},
        // 0.125 points = 2.5 twips.
        {"PointsHalfUp", 1, [](const CLengths& l) { return l.FromPoints(0.125); }, 3},
        // 50,000,000 twips are 2.5e9 units.
        {"TwipsSaturateHigh", 50, [](const CLengths& l) { return l.FromTwips(50'000'000); }, INT_MAX},
        {"TwipsSaturateLow", 50, [](const CLengths& l) { return l.FromTwips(-50'000'000); }, INT_MIN},
        {"LargestTwips", 1, [](const CLengths& l) { return l.FromTwips(big); }, INT_MAX},
        {"LargestHalfPoints", 1, [](const CLengths& l) { return l.FromHalfPoints(-big); }, INT_MIN},
        {"LargestEmu", 50, [](const CLengths& l) { return l.FromEmu(big); }, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.convert(CLengths(c.perTwip)), c.expected);
    }
}

// The same scale as a root with 72,000 units per inch: 72,000 / 1440 = 50.
TEST(DocXLengthsTest, DefaultIsFiftyPerTwip) { EXPECT_EQ(CLengths().FromTwips(20), 1000); }

} // namespace
