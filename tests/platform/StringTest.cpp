/*
 * Pins CString and CStringArray: comparison, clamped substrings, searching and editing, tokens,
 * raw buffers, conversion to and from UTF-8, and formatting. Lengths and positions count 16-bit
 * units, not characters. Several tests apply a chain of edits to one object, so each expectation
 * there rests on the steps before it, and a new step must go where the later ones still hold.
 */
#include "win/String.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(CStringTest, CompareIsOrdinalByUnsignedUnit) {
    // Surrogates (D800-DFFF) sort below the private-use area and U+FFFD by code unit,
    // unlike a code-point order, and every unit sorts above ASCII.
    struct Case {
        std::u16string a, b;
        int sign;
    };
    const Case cases[] = {
        {u"a", u"b", -1},
        {u"B", u"a", -1},
        {u"", u"a", -1},
        {u"ab", u"a", 1},
        {u"\uFFFD", u"\xD83D\xDE00", 1},
        {u"\xD800", u"\uE000", -1},
        {u"\xDBFF\xDFFF", u"\uFFFF", -1},
        {u"\u00E9", u"z", 1},
        {u"same", u"same", 0},
    };
    for (const Case& c : cases) {
        const CString a(c.a), b(c.b);
        EXPECT_EQ(a.Compare(b), c.sign) << a.ToUtf8() << " vs " << b.ToUtf8();
        EXPECT_EQ(b.Compare(a), -c.sign);
        EXPECT_EQ(a < b, c.sign < 0);
    }
}

TEST(CStringTest, CompareSeesPastEmbeddedNulls) {
    // The explicit length of 3 carries the text past the null; built from the bare literal, both
    // strings would be "a" and equal.
    const CString a(std::u16string(u"a\0b", 3)), b(std::u16string(u"a\0c", 3));
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Compare(u"a"), 1);
}

TEST(CStringTest, CompareNoCaseUsesSimpleFolding) {
    EXPECT_EQ(CString(u"Hello").CompareNoCase(u"hELLO"), 0);
    EXPECT_LT(CString(u"apple").CompareNoCase(u"BANANA"), 0);
    // Simple folding maps one unit to one unit, so the sharp s does not become "ss" and the
    // lengths 7 and 6 already differ.
    EXPECT_NE(CString(u"STRASSE").CompareNoCase(u"stra\u00DFe"), 0);
}

TEST(CStringTest, SubstringsClampLikeMfc) {
    const CString s(u"abcdef");
    EXPECT_EQ(s.Mid(2), u"cdef");
    EXPECT_EQ(s.Mid(2, 2), u"cd");
    // A negative start moves to 0 and the count stays whole: two units, not two less the three
    // that were out of range.
    EXPECT_EQ(s.Mid(-3, 2), u"ab");
    EXPECT_EQ(s.Mid(4, 99), u"ef");
    EXPECT_EQ(s.Mid(99), u"");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Left(99), u"abcdef");
    EXPECT_EQ(s.Right(2), u"ef");
    EXPECT_EQ(s.Right(99), u"abcdef");
    EXPECT_EQ(s.SpanIncluding(u"abx"), u"ab");
    EXPECT_EQ(s.SpanExcluding(u"dx"), u"abc");
}

TEST(CStringTest, FindAndEdit) {
    CString s(u"one two one");
    EXPECT_EQ(s.Find(u'o'), 0);
    EXPECT_EQ(s.Find(u'o', 1), 6);
    EXPECT_EQ(s.Find(u"one", 1), 8);
    EXPECT_EQ(s.Find(u'o', 50), -1);
    EXPECT_EQ(s.ReverseFind(u'o'), 8);
    EXPECT_EQ(s.FindOneOf(u"wt"), 4);
    EXPECT_EQ(s.Replace(u"one", u"1"), 2);
    EXPECT_EQ(s, u"1 two 1");
    EXPECT_EQ(s.Remove(u' '), 2);
    EXPECT_EQ(s, u"1two1");
    // Insert and Delete answer the new length, whereas Replace and Remove answer how many changes
    // they made. A position past the end appends.
    EXPECT_EQ(s.Insert(99, u'!'), 6);
    EXPECT_EQ(s.Insert(1, u"--"), 8);
    EXPECT_EQ(s, u"1--two1!");
    EXPECT_EQ(s.Delete(1, 2), 6);
    EXPECT_EQ(s.Delete(4, 99), 4);
    EXPECT_EQ(s, u"1two");
    // An empty search text matches nowhere, so nothing is replaced.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
}

TEST(CStringTest, TrimAndCase) {
    CString s(u" \t x y \r\n");
    s.Trim();
    EXPECT_EQ(s, u"x y");
    CString t(u"--a--");
    t.TrimLeft(u'-');
    EXPECT_EQ(t, u"a--");
    t.TrimRight(u"-");
    EXPECT_EQ(t, u"a");
    CString u(u"Stra\u00DFe \u00E9");
    u.MakeUpper();
    // The sharp s has no capital that is a single simple mapping, so it stays and the length does
    // not change.
    EXPECT_EQ(u, u"STRA\u00DFE \u00C9");
    u.MakeLower();
    EXPECT_EQ(u, u"stra\u00DFe \u00E9");
}

TEST(CStringTest, TokenizeWalksTokensThenEnds) {
    // Runs of separators are skipped, so no empty token comes out between the two commas. The
    // position of -1 is what marks the end.
    const CString s(u",a,,bc,");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(u",", pos), u"a");
    EXPECT_EQ(s.Tokenize(u",", pos), u"bc");
    EXPECT_EQ(s.Tokenize(u",", pos), u"");
    EXPECT_EQ(pos, -1);
}

TEST(CStringTest, BufferRoundTrip) {
    CString s;
    WCHAR* p = s.GetBuffer(10);
    p[0] = u'h';
    p[1] = u'i';
    // Release without a length looks for the terminating null, so the writer must put one. The
    // second round writes none and passes the length 3 instead.
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2);
    std::fill_n(s.GetBufferSetLength(4), 4, u'z');
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, u"zzz");
}

TEST(CStringTest, Utf8EdgesSubstituteBadInput) {
    // The four-byte sequence becomes a surrogate pair, two units in the string.
    EXPECT_EQ(CString::FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), u"caf\u00E9 \xD83D\xDE00");
    EXPECT_EQ(CString::FromUtf8("a\xFF"), u"a\uFFFD");
    EXPECT_EQ(CString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx");
}

TEST(CStringTest, FormatGoesThroughTheFormatter) {
    CString s;
    s.Format(u"%s=%d", CString(u"n"), 42);
    EXPECT_EQ(s, u"n=42");
    s.AppendFormat(u"/%04x", 0xAB);
    EXPECT_EQ(s, u"n=42/00ab");
}

TEST(CStringArrayTest, InsertAndRemoveClamp) {
    CStringArray a;
    a.Add(u"a");
    a.Add(u"c");
    a.InsertAt(1, u"b");
    // An index past the end appends without filling the gap: three elements and two copies make 5,
    // not 101.
    a.InsertAt(99, u"d", 2);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[1], u"b");
    a.RemoveAt(3, 99);
    EXPECT_EQ(a.GetSize(), 3);
    // A negative index removes nothing, so the last index is still 2.
    a.RemoveAt(-1);
    EXPECT_EQ(a.GetUpperBound(), 2);
}

} // namespace
} // namespace Platform
