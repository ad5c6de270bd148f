#include "win/CharClass.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

namespace {

struct ClassCase {
    WCHAR ch;
    bool alpha, upper, lower, digit, space, punct, cntrl;
};

// One row per kind of character; a lone surrogate unit belongs to no class.
constexpr ClassCase kClasses[] = {
    //  ch      alpha  upper  lower  digit  space  punct  cntrl
    {u'a',     true,  false, true,  false, false, false, false},
    {u'Z',     true,  true,  false, false, false, false, false},
    {u'7',     false, false, false, true,  false, false, false},
    {u'\x0660', false, false, false, true, false, false, false}, // Arabic-Indic zero
    {u'\x00DF', true, false, true,  false, false, false, false}, // sharp s
    {u'\x03A9', true, true,  false, false, false, false, false}, // Omega
    {u'\x01C5', true, false, false, false, false, false, false}, // title-case Dz
    {u'\x4E2D', true, false, false, false, false, false, false}, // CJK ideograph
    {u' ',     false, false, false, false, true,  false, false},
    {u'\t',    false, false, false, false, true,  false, true},
    {u'\x00A0', false, false, false, false, true, false, false}, // no-break space
    {u'\x3000', false, false, false, false, true, false, false}, // ideographic space
    {u'!',     false, false, false, false, false, true,  false},
    {u'$',     false, false, false, false, false, true,  false}, // symbols count as punctuation
    {u'\x200E', false, false, false, false, false, false, false}, // format, not control
    {u'\xD800', false, false, false, false, false, false, false}, // lone lead surrogate
    {u'\xDC00', false, false, false, false, false, false, false}, // lone trail surrogate
};

TEST(CharClass, ClassesPerUnit) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.ch));
        EXPECT_EQ(bool(IsCharAlphaW(c.ch)), c.alpha);
        EXPECT_EQ(bool(iswalpha(c.ch)), c.alpha);
        EXPECT_EQ(bool(IsCharUpperW(c.ch)), c.upper);
        EXPECT_EQ(bool(IsCharLowerW(c.ch)), c.lower);
        EXPECT_EQ(bool(iswdigit(c.ch)), c.digit);
        EXPECT_EQ(bool(IsCharAlphaNumericW(c.ch)), c.alpha || c.digit);
        EXPECT_EQ(bool(iswspace(c.ch)), c.space);
        EXPECT_EQ(bool(iswpunct(c.ch)), c.punct);
        EXPECT_EQ(bool(iswcntrl(c.ch)), c.cntrl);
        EXPECT_EQ(bool(iswgraph(c.ch)), c.alpha || c.digit || c.punct);
    }
    EXPECT_TRUE(iswprint(u' '));
    EXPECT_FALSE(iswprint(u'\n'));
    EXPECT_FALSE(iswprint(u'\x2028')); // line separator
    EXPECT_TRUE(iswxdigit(u'f'));
    EXPECT_FALSE(iswxdigit(u'g'));
}

struct CaseCase {
    WCHAR lower, upper;
};

// Simple mappings, both ways.
constexpr CaseCase kCasePairs[] = {
    {u'a', u'A'},
    {u'\x00E9', u'\x00C9'}, // é
    {u'\x03C9', u'\x03A9'}, // Greek omega
    {u'\x0434', u'\x0414'}, // Cyrillic de
    {u'\x00FF', u'\x0178'}, // y diaeresis leaves Latin-1
};

TEST(CharClass, SimpleCaseMappingPerUnit) {
    for (const auto& c : kCasePairs) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.lower));
        EXPECT_EQ(CharUpperW(c.lower), c.upper);
        EXPECT_EQ(CharLowerW(c.upper), c.lower);
        EXPECT_EQ(towupper(c.lower), c.upper);
        EXPECT_EQ(towlower(c.upper), c.lower);
    }
    EXPECT_EQ(CharUpperW(u'\x00DF'), u'\x00DF');  // ß has no single upper case
    EXPECT_EQ(CharUpperW(u'\x03C2'), u'\x03A3');  // final sigma
    EXPECT_EQ(CharLowerW(u'\x0130'), u'i');       // dotted capital I, simple mapping
    EXPECT_EQ(CharUpperW(u'\xD801'), u'\xD801');  // lone surrogate
    EXPECT_EQ(CharLowerW(u'\xDC00'), u'\xDC00');
}

TEST(CharClass, StringsMapByCodePoint) {
    std::u16string s = u"stra\u00DFe \u03C3\u03BF\u03C6\u03CC\u03C2 \U00010428";
    MakeUpperInPlace(s);
    EXPECT_EQ(s, u"STRA\u00DFE \u03A3\u039F\u03A6\u038C\u03A3 \U00010400");
    MakeLowerInPlace(s);
    EXPECT_EQ(s, u"stra\u00DFe \u03C3\u03BF\u03C6\u03CC\u03C3 \U00010428");

    // Lone surrogates stay; their neighbours still map.
    std::u16string lone = u"a?b?c";
    lone[1] = u'\xD801';
    lone[3] = u'\xDC28';
    MakeUpperInPlace(lone);
    EXPECT_EQ(lone, std::u16string({u'A', u'\xD801', u'B', u'\xDC28', u'C'}));
}

TEST(CharClass, BufferFormsStopAtTheirLength) {
    WCHAR buffer[] = u"abc\U00010428def";
    EXPECT_EQ(CharUpperBuffW(buffer, 5), 5u);
    EXPECT_EQ(std::u16string(buffer), u"ABC\U00010400def");
    EXPECT_EQ(CharLowerBuffW(buffer, 2), 2u);
    EXPECT_EQ(std::u16string(buffer), u"abC\U00010400def");
    // A pair cut by the length is two lone units: left alone.
    WCHAR cut[] = u"\U00010428";
    CharUpperBuffW(cut, 1);
    EXPECT_EQ(std::u16string(cut), u"\U00010428");

    WCHAR terminated[] = u"mixed Case";
    EXPECT_EQ(CharUpperW(terminated), terminated);
    EXPECT_EQ(std::u16string(terminated), u"MIXED CASE");
    EXPECT_EQ(std::u16string(CharLowerW(terminated)), u"mixed case");
    EXPECT_EQ(CharUpperW(static_cast<WCHAR*>(nullptr)), nullptr);
}

struct CompareCase {
    std::u16string_view a, b;
    int sign;
};

constexpr CompareCase kNoCase[] = {
    {u"ABC", u"abc", 0},
    {u"STRASSE", u"stra\u00DFe", -1},            // simple folding keeps ß: 'S' < 'ß'
    {u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C2", 0}, // all sigmas fold alike
    {u"\U00010400", u"\U00010428", 0},            // Deseret folds as one code point
    {u"\x212A", u"k", 0},                         // Kelvin sign
    {u"ab", u"abc", -1},
    {u"b", u"A", 1},
    {u"\U00010000", u"\xFFFF", -1},               // by code unit: D800 < FFFF
    {u"", u"", 0},
};

TEST(CharClass, CompareNoCaseOrdinalComparesSimpleFoldings) {
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : kNoCase) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kNoCase));
        EXPECT_EQ(sign(CompareNoCaseOrdinal(c.a, c.b)), c.sign);
        EXPECT_EQ(sign(CompareNoCaseOrdinal(c.b, c.a)), -c.sign);
    }
}

} // namespace
