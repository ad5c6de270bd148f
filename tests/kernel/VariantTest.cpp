/*
 * Checks CVariant, a value that holds one of several kinds and can be read as others. The getters
 * answer whether the value converts and leave their output alone if it does not, while the As
 * functions fall back to a default. Tables drive the number, bool and text conversions, and the
 * remaining tests cover arrays, equality and clearing. Text matters most, since each kind in the
 * table is written to text and most are read back from it.
 */
#include "kernel/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace Platform;

namespace {

using Kind = CVariant::Kind;

TEST(VariantTest, KindsOfTheConstructors) {
    EXPECT_EQ(CVariant().GetKind(), Kind::Empty);
    EXPECT_EQ(CVariant(true).GetKind(), Kind::Integer);
    // A bool has the kind Integer and is told apart by IsBool alone.
    EXPECT_TRUE(CVariant(true).IsBool());
    EXPECT_FALSE(CVariant(1).IsBool());
    EXPECT_EQ(CVariant(LONGLONG(1) << 40).GetKind(), Kind::Integer);
    EXPECT_EQ(CVariant(u'x').GetKind(), Kind::Char);
    // An unsigned 32-bit number shares the kind Char with characters, which is why Char values can
    // exceed 0xFFFF.
    EXPECT_EQ(CVariant(ULONG(0xFFFFFFFF)).GetKind(), Kind::Char);
    EXPECT_EQ(CVariant(2.5).GetKind(), Kind::Double);
    EXPECT_EQ(CVariant(u"text").GetKind(), Kind::String);
    // A null text pointer still makes a String and not an Empty variant. The cast picks the text
    // constructor.
    EXPECT_EQ(CVariant(static_cast<const WCHAR*>(nullptr)).GetKind(), Kind::String);
    EXPECT_EQ(CVariant(CPoint(1, 2)).GetKind(), Kind::Point);
    EXPECT_EQ(CVariant(CRect(1, 2, 3, 4)).GetKind(), Kind::Rect);
    EXPECT_EQ(CVariant(std::vector<int>{1}).GetKind(), Kind::IntArray);
    EXPECT_EQ(CVariant(std::vector<BYTE>{1}).GetKind(), Kind::ByteArray);
    // An array without elements keeps its element type as its kind.
    EXPECT_EQ(CVariant(std::vector<CPoint>{}).GetKind(), Kind::PointArray);
}

TEST(VariantTest, NumbersReadAsEachOtherWhenTheyFit) {
    // Each flag says whether the read succeeds; the value beside it counts only if it does.
    struct Case {
        CVariant value;
        bool readsInt;
        int asInt;
        bool readsULong;
        ULONG asULong;
        bool readsChar;
        WCHAR asChar;
    };
    // Ranges decide what fits. INT_MAX + 1 is 2147483648, too large for int but 0x80000000 as
    // ULONG, and UINT_MAX + 1 fits neither. -1 reads as ULONG 0xFFFFFFFF, and a ULONG of
    // 0xFFFFFFFF reads as int -1, yet the text "4294967295" is refused as int. A WCHAR takes up to
    // 0xFFFF, so 0x10000 fails. Fractions, infinity and trailing letters are refused, not cut off.
    const Case cases[] = {
        {CVariant(42), true, 42, true, 42, true, 42},
        {CVariant(-1), true, -1, true, 0xFFFFFFFFu, false, 0},
        {CVariant(LONGLONG(INT_MAX) + 1), false, 0, true, 0x80000000u, false, 0},
        {CVariant(LONGLONG(UINT_MAX) + 1), false, 0, false, 0, false, 0},
        {CVariant(u'A'), true, 65, true, 65, true, u'A'},
        {CVariant(ULONG(0xFFFFFFFFu)), true, -1, true, 0xFFFFFFFFu, false, 0},
        {CVariant(ULONG(0x10000)), true, 0x10000, true, 0x10000, false, 0},
        {CVariant(12.0), true, 12, true, 12, true, 12},
        {CVariant(12.5), false, 0, false, 0, false, 0},
        {CVariant(std::numeric_limits<double>::infinity()), false, 0, false, 0, false, 0},
        {CVariant(u"12"), true, 12, true, 12, true, 12},
        {CVariant(u" -7 "), true, -7, true, 0xFFFFFFF9u, false, 0},
        {CVariant(u"4294967295"), false, 0, true, 0xFFFFFFFFu, false, 0},
        {CVariant(u"1e3"), true, 1000, true, 1000, true, 1000},
        {CVariant(u"12abc"), false, 0, false, 0, false, 0},
        {CVariant(u""), false, 0, false, 0, false, 0},
        {CVariant(CPoint(1, 2)), false, 0, false, 0, false, 0},
        {CVariant(), false, 0, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Names the failing row by its text, as the loop would otherwise hide it.
        SCOPED_TRACE(c.value.ToText().ToUtf8());
        // Start values that no row expects, so a failed read that still writes to its output is
        // caught.
        int i = -99;
        ULONG u = 99;
        WCHAR ch = u'?';
        EXPECT_EQ(c.value.GetInt(i), c.readsInt);
        EXPECT_EQ(i, c.readsInt ? c.asInt : -99);
        EXPECT_EQ(c.value.GetULong(u), c.readsULong);
        EXPECT_EQ(u, c.readsULong ? c.asULong : 99u);
        EXPECT_EQ(c.value.GetChar(ch), c.readsChar);
        EXPECT_EQ(ch, c.readsChar ? c.asChar : u'?');
    }
}

TEST(VariantTest, BoolsAndDoubles) {
    struct Case {
        CVariant value;
        bool readsBool;
        bool asBool;
        bool readsDouble;
        double asDouble;
    };
    // Any nonzero number is true, 0.5 included, but text is stricter: "TRUE" in any case and "0"
    // read as bool, while "2.25" does not, although it reads as a double.
    const Case cases[] = {
        {CVariant(true), true, true, true, 1.0},
        {CVariant(0), true, false, true, 0.0},
        {CVariant(-3), true, true, true, -3.0},
        {CVariant(0.5), true, true, true, 0.5},
        {CVariant(u"TRUE"), true, true, false, 0},
        {CVariant(u"false"), true, false, false, 0},
        {CVariant(u"0"), true, false, true, 0.0},
        {CVariant(u"2.25"), false, false, true, 2.25},
        {CVariant(u"yes"), false, false, false, 0},
        {CVariant(u'\0'), true, false, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToText().ToUtf8());
        bool b = true;
        double d = -1;
        EXPECT_EQ(c.value.GetBool(b), c.readsBool);
        // What a failed GetBool leaves in b is not checked; for GetDouble the -1 must survive.
        if (c.readsBool) {
            EXPECT_EQ(b, c.asBool);
        }
        EXPECT_EQ(c.value.GetDouble(d), c.readsDouble);
        EXPECT_EQ(d, c.readsDouble ? c.asDouble : -1);
    }
    // NaN compares unequal even to itself, so it cannot stand in the table and needs isnan.
    double nan = 0;
    EXPECT_TRUE(CVariant(u"nan").GetDouble(nan));
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(CVariant(u"junk").AsDouble(), 0.0);
    // Without an argument the fallback is zero, as above; here the caller's 5 is returned.
    EXPECT_EQ(CVariant(u"junk").AsInt(5), 5);
}

TEST(VariantTest, EveryKindHasATextFormThatReadsBack) {
    // Runs parallel to texts below, so a new value needs its text at the same index. The smallest
    // 64-bit number is written as a subtraction because 9223372036854775808 itself does not fit a
    // signed literal.
    const CVariant values[] = {
        CVariant(true),
        CVariant(false),
        CVariant(-123),
        CVariant(LONGLONG(-9223372036854775807LL - 1)),
        CVariant(u'x'),
        CVariant(0.1),
        CVariant(-2.5e-300),
        CVariant(u"a, b"),
        CVariant(CPoint(-1, 2)),
        CVariant(CRect(1, -2, 3, 4)),
        CVariant(std::vector<int>{3, -1, 2147483647}),
        CVariant(std::vector<int>{}),
        CVariant(std::vector<BYTE>{0x00, 0xAB, 0x7F}),
        CVariant(std::vector<CPoint>{CPoint(1, 2), CPoint(-3, 4)}),
    };
    // A character is written as its code, so u'x' gives 120. Bytes become two lowercase hex digits
    // each without separators; the other arrays, points and rectangles are numbers joined by
    // commas.
    const char16_t* texts[] = {
        u"true", u"false", u"-123", u"-9223372036854775808", u"120", u"0.1", u"-2.5e-300", u"a, b",
        u"-1,2", u"1,-2,3,4", u"3,-1,2147483647", u"", u"00ab7f", u"1,2,-3,4",
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const CVariant& value = values[i];
        const CString text = value.ToText();
        EXPECT_EQ(text, CString(texts[i]));
        // The text, read back as the original kind, gives the original value.
        const CVariant fromText(text);
        switch (value.GetKind()) {
        case Kind::Integer:
            if (value.IsBool()) {
                // The fallback is the opposite of the expected value, so a failed read cannot
                // pass.
                EXPECT_EQ(fromText.AsBool(!value.AsBool()), value.AsBool());
            } else {
                EXPECT_EQ(CVariant(fromText.AsInt64()), value);
            }
            break;
        case Kind::Double:
            // Compared exactly, so the text must carry enough digits to give back the same double.
            EXPECT_EQ(fromText.AsDouble(), value.AsDouble());
            break;
        case Kind::Point: {
            CPoint p;
            ASSERT_TRUE(fromText.GetPoint(p));
            EXPECT_EQ(CVariant(p), value);
            break;
        }
        case Kind::Rect: {
            CRect r;
            ASSERT_TRUE(fromText.GetRect(r));
            EXPECT_EQ(CVariant(r), value);
            break;
        }
        case Kind::IntArray: {
            std::vector<int> v;
            ASSERT_TRUE(fromText.GetArray(v));
            EXPECT_EQ(CVariant(v), value);
            break;
        }
        case Kind::ByteArray: {
            std::vector<BYTE> v;
            ASSERT_TRUE(fromText.GetArray(v));
            EXPECT_EQ(CVariant(v), value);
            break;
        }
        case Kind::PointArray: {
            std::vector<CPoint> v;
            ASSERT_TRUE(fromText.GetArray(v));
            EXPECT_EQ(CVariant(v), value);
            break;
        }
        // Char and String are checked by their text alone: "120" read back is a String, not the
        // character.
        default:
            break;
        }
    }
}

TEST(VariantTest, GetArrayWithoutABufferAnswersTheCountOrMinusOne) {
    const int ints[] = {5, 6, 7};
    CVariant v;
    v.SetArray(ints, 3);
    // A null buffer asks for the number of elements without copying.
    EXPECT_EQ(v.GetArray(nullptr), 3);
    int out[2] = {0, 0};
    // Copies 5 and 6 and answers the number copied, not the three elements held.
    EXPECT_EQ(v.GetArray(out, 2), 2);  // no more than the buffer holds
    EXPECT_EQ(out[1], 6);

    // A null source gives no elements, whatever count comes with it.
    v.SetArray(static_cast<const int*>(nullptr), 4);
    EXPECT_EQ(v.GetArray(nullptr), 0);  // an empty array is still an array

    EXPECT_EQ(CVariant().GetArray(nullptr), -1);
    EXPECT_EQ(CVariant(3).GetArray(nullptr), -1);
    EXPECT_EQ(CVariant(u"1,2").GetArray(nullptr), 2);  // text, as a tree read from XML holds
    // One bad element refuses the whole text; the valid 1 before it is not delivered.
    EXPECT_EQ(CVariant(u"1,x").GetArray(nullptr), -1);

    // Element types are kept apart.
    const BYTE bytes[] = {1, 2, 3, 4};
    CVariant b;
    b.SetArray(bytes, 4);
    // A plain nullptr asks for ints, so an array of bytes answers -1; the cast on the next line
    // selects the byte version.
    EXPECT_EQ(b.GetArray(nullptr), -1);
    EXPECT_EQ(b.GetArray(static_cast<BYTE*>(nullptr), 0), 4);
    BYTE copy[4] = {};
    EXPECT_EQ(b.GetArray(copy, 4), 4);
    EXPECT_EQ(copy[3], 4);
    EXPECT_EQ(CVariant(u"0a0").GetArray(static_cast<BYTE*>(nullptr), 0), -1);  // odd digits

    const POINT points[] = {{1, 2}, {3, 4}};
    CVariant p;
    p.SetArray(points, 2);
    EXPECT_EQ(p.GetArray(static_cast<POINT*>(nullptr), 0), 2);
    // A point takes two numbers, so three cannot be split into points.
    EXPECT_EQ(CVariant(u"1,2,3").GetArray(static_cast<POINT*>(nullptr), 0), -1);
}

TEST(VariantTest, EqualityComparesKindAndValue) {
    // int and LONGLONG both become Integer, so they compare equal, whereas 3.0 is a Double and
    // differs despite the same value.
    EXPECT_EQ(CVariant(3), CVariant(LONGLONG(3)));
    EXPECT_NE(CVariant(3), CVariant(3.0));
    EXPECT_NE(CVariant(u"3"), CVariant(3));
    EXPECT_NE(CVariant(u'3'), CVariant(3));
    EXPECT_EQ(CVariant(), CVariant());
    CVariant v(7);
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
    // GetString on an empty variant fails and must leave the text it was given unchanged.
    CString s = u"keep";
    EXPECT_FALSE(v.GetString(s));
    EXPECT_EQ(s, CString(u"keep"));
}

} // namespace
