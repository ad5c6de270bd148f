// The simple substitutions on composed line parts: the one change a substitution makes, the
// positional features, alternates by value and by place, ligatures in the order added.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrAlternate.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrSingle.h"

namespace GsubTest {

using namespace Vantri;

namespace {

using GsrSubstitutionTest = GsrMatchFixture;

// Every lower-case letter to the glyph 1000 further on.
Node LettersPlus1000() { return Lookup(1, {Single1(Coverage2({{G(u'a'), G(u'z'), 0}}), 1000)}); }

TEST_F(GsrSubstitutionTest, SubstituteInsertsLayoutOnlyStatesAndMarksTheReplacedOnes) {
    CLinePart* line = Line(u"abc");
    const int logical = line->GetLogCount();
    const Kernel::CPtr<CGlyph> glyphs[] = {CGlyphFactory::GetInstance()->GetGlyphIndex(1, 0),
                                           CGlyphFactory::GetInstance()->GetGlyphIndex(2, 0)};
    const iterator last = CGsrBase::Substitute(line, line->begin(), 2, glyphs, 2);
    EXPECT_EQ(Render(*line), "[#1][#2]{a}{b}c\xC2\xB6");
    EXPECT_EQ(last - line->begin(), 3);  // the last state replaced
    EXPECT_EQ(line->GetLogCount(), logical);
    for (int i : {0, 1}) {
        const CLayGlyphState& state = line->GetState(i);
        EXPECT_TRUE(state.Get(GlyphBool::IsLayoutOnly));
        EXPECT_FALSE(state.Get(GlyphBool::IsLaySubstituted));
        EXPECT_EQ(state.GetAdvance(), 0);
        // Otherwise the set of the state it stands for.
        EXPECT_EQ(state.GetAtts()->Get(GlyphString::FontFace), CString(u"Vantri Fixed"));
    }
    EXPECT_FALSE(line->GetState(2).Get(GlyphBool::IsLayoutOnly));
}

// A substitute substituted again goes; the state it replaced stays replaced.
TEST_F(GsrSubstitutionTest, ASubstituteSubstitutedAgainIsDeleted) {
    CLinePart* line = Line(u"ab");
    Run(line, *LookupOf(Lookup(1, {Single1(Coverage1({G(u'a')}), 1000)})), "smcp");
    ASSERT_EQ(Render(*line), "[#1066]{a}b\xC2\xB6");
    Run(line, *LookupOf(Lookup(1, {Single1(Coverage1({1066}), 1)})), "onum");
    EXPECT_EQ(Render(*line), "[#1067]{a}b\xC2\xB6");
    // A replaced state is never substituted again.
    Run(line, *LookupOf(Lookup(1, {Single1(Coverage1({G(u'a')}), 7)})), "salt");
    EXPECT_EQ(Render(*line), "[#1067]{a}b\xC2\xB6");
}

TEST_F(GsrSubstitutionTest, MultipleSubstitutionInsertsTheSequence) {
    CLinePart* line = Line(u"xay");
    Run(line, *LookupOf(Lookup(2, {Multiple(Coverage1({G(u'a')}), {{501, 502, 503}})})), "ccmp");
    EXPECT_EQ(Render(*line), "x[#501][#502][#503]{a}y\xC2\xB6");
}

// An empty entry is an answer: the lookup's later subtables are not asked for that glyph.
TEST_F(GsrSubstitutionTest, AnEmptySingleEntryEndsTheLookupWithoutChange) {
    Kernel::CPtr<CGsrCoverage> coverage = new CGsrCoverage();
    coverage->AddRange(G(u'a'), G(u'a'), 0);
    coverage->BuildBitmap();
    const ZKTrueTypeUnicodeCMap map;
    const Kernel::CPtr<CGsrSingle> empty = new CGsrSingle(coverage, {nullptr});
    empty->PrepareCoverage(map);
    const Kernel::CPtr<CGsrSingle> full = new CGsrSingle(coverage, {CGlyphFactory::GetInstance()->GetGlyphIndex(9, 0)});
    full->PrepareCoverage(map);
    const Kernel::CPtr<CGsrLookup> lookup = new CGsrLookup(0, OpenTypeFeature::MakeTag("liga"), empty);
    full->AddToLookup(lookup);
    CLinePart* line = Line(u"a");
    iterator it = line->begin();
    EXPECT_TRUE(lookup->Apply(line, line->begin(), line->end(), OpenTypeFeature::MakeTag("liga"), it));
    EXPECT_EQ(Render(*line), "a\xC2\xB6");
    int counter = 0;
    const WORD ids[] = {WORD(G(u'a'))};
    const WORD* at = ids;
    EXPECT_TRUE(lookup->ApplyToGlyphIds(counter, ids, ids + 1, at));
    EXPECT_EQ(counter, 0);
}

// init needs a word start, fina a word end, medi neither; falt only the last visible glyph before
// the part's end; every other feature passes.
TEST_F(GsrSubstitutionTest, PositionalFeatures) {
    struct Case {
        const char* feature;
        const char* expected;
    };
    const Case cases[] = {
        {"init", "[#1066]{a}bc [#1069]{d}e\xC2\xB6"},
        {"fina", "ab[#1068]{c} d[#1070]{e}\xC2\xB6"},
        {"medi", "a[#1067]{b}c de\xC2\xB6"},
        {"falt", "abc d[#1070]{e}\xC2\xB6"},
        {"isol", "[#1066]{a}[#1067]{b}[#1068]{c} [#1069]{d}[#1070]{e}\xC2\xB6"},
    };
    for (const Case& c : cases) {
        CLinePart* line = Line(u"abc de");
        Run(line, *LookupOf(LettersPlus1000(), c.feature), c.feature);
        EXPECT_EQ(Render(*line), c.expected) << c.feature;
    }
}

TEST_F(GsrSubstitutionTest, TheEndsOfWordsAndLinesPassOverSubstitutes) {
    CLinePart* line = Line(u"ab ");
    const Kernel::CPtr<CGlyph> glyph[] = {CGlyphFactory::GetInstance()->GetGlyphIndex(7, 0)};
    CGsrBase::Substitute(line, line->begin() + 1, 1, glyph, 1);
    ASSERT_EQ(Render(*line), "a[#7]{b} \xC2\xB6");
    // a: before it the line's start; behind it the substitute, passed over, then the replaced b.
    EXPECT_TRUE(CGsrLookup::IsWordStart(*line, line->begin()));
    EXPECT_FALSE(CGsrLookup::IsWordEnd(*line, line->begin()));
    // The replaced b is still a letter: the word ends behind it, not before.
    EXPECT_TRUE(CGsrLookup::IsWordEnd(*line, line->begin() + 2));
    EXPECT_FALSE(CGsrLookup::IsWordStart(*line, line->begin() + 2));
    // Only a space and the paragraph end follow the b; the a has a visible glyph behind it.
    EXPECT_TRUE(CGsrLookup::IsLineEnd(*line, line->begin() + 2));
    EXPECT_FALSE(CGsrLookup::IsLineEnd(*line, line->begin()));
}

// Three alternates of a, by the value of the feature the lookup applies for.
TEST_F(GsrSubstitutionTest, AlternatesAreChosenByTheFeaturesValue) {
    const Node lookup = Lookup(3, {Alternate(Coverage1({G(u'a')}), {{501, 502, 503}})});
    struct Case {
        int value;  // 0: no settings
        const char* expected;
    };
    const Case cases[] = {{0, "a\xC2\xB6"}, {1, "[#501]{a}\xC2\xB6"}, {2, "[#502]{a}\xC2\xB6"},
                          {5, "[#503]{a}\xC2\xB6"}};
    for (const Case& c : cases) {
        CLinePart* line = c.value != 0 ? Line(u"a", 0, {{"salt", c.value}}) : Line(u"a");
        Run(line, *LookupOf(lookup, "salt"), "salt");
        EXPECT_EQ(Render(*line), c.expected) << c.value;
    }
    CLinePart* line = Line(u"a", 0, {{"ss01", 2}});
    Run(line, *LookupOf(lookup, "salt"), "salt");
    EXPECT_EQ(Render(*line), "a\xC2\xB6") << "another feature's value";
    EXPECT_EQ(LookupOf(lookup, "salt")->GetMaxAlternates(), 3);
}

// rand: h = ((s x 43 + l) x 43 + c) x 43 + n, choice h mod 4 for three alternates. With l = 0
// and n = 0: h = 79507 s + 43 c, and 79507 mod 4 = 3, 43 mod 4 = 3, so the choice is
// (3 s + 3 c) mod 4, where s counts the states inserted before.
//   column 0: s = 0 -> 0 (kept); s = 1 -> 3; the next a stands at 3 -> 1; the last at 5 -> 3.
//   column 1: s = 0 -> 3; then 2 -> 1; 4 -> 3; 6 -> 1.
TEST_F(GsrSubstitutionTest, RandChoosesByTheGlyphsPlace) {
    ASSERT_EQ(Column(0)->GetIndex(), 0);
    ASSERT_EQ(Column(1)->GetIndex(), 1);
    const Kernel::CPtr<CGsrLookup> lookup =
        LookupOf(Lookup(3, {Alternate(Coverage1({G(u'a')}), {{501, 502, 503}})}), "rand");
    const std::pair<int, const char*> cases[] = {
        {0, "a[#503]{a}[#501]{a}[#503]{a}\xC2\xB6"},
        {1, "[#503]{a}[#501]{a}[#503]{a}[#501]{a}\xC2\xB6"},
    };
    for (const auto& [column, expected] : cases) {
        for (int again = 0; again < 2; ++again) {
            CLinePart* line = Line(u"aaaa", column);
            Run(line, *lookup, "rand");
            EXPECT_EQ(Render(*line), expected) << "column " << column;
        }
    }
    // With the value 1, n = 1: column 0 gives (3 s + 1) mod 4: 1, then at 2: 3, at 4: 1, at 6: 3.
    CLinePart* line = Line(u"aaaa", 0, {{"rand", 1}});
    Run(line, *lookup, "rand");
    EXPECT_EQ(Render(*line), "[#501]{a}[#503]{a}[#501]{a}[#503]{a}\xC2\xB6");
}

// o f f i c e: the ligatures of f are tried in the order the table lists them.
TEST_F(GsrSubstitutionTest, LigaturesAreTriedInOrder) {
    const int f = G(u'f');
    const int i = G(u'i');
    const std::pair<std::vector<CLig>, const char*> cases[] = {
        {{{700, {f, i}}, {701, {f}}, {702, {i}}}, "o[#700]{f}{f}{i}ce\xC2\xB6"},
        {{{701, {f}}, {700, {f, i}}}, "o[#701]{f}{f}ice\xC2\xB6"},
        {{{702, {i}}}, "of[#702]{f}{i}ce\xC2\xB6"},
        {{{703, {f, i, G(u'x')}}}, "office\xC2\xB6"},
    };
    for (const auto& [set, expected] : cases) {
        CLinePart* line = Line(u"office");
        Run(line, *LookupOf(Lookup(4, {Ligature(Coverage1({f}), {set})})), "liga");
        EXPECT_EQ(Render(*line), expected);
    }
}

// a x, b c, a c, b, a c b: the sets of a and b get their ligatures in turn, and each tries its
// own in the order added, whichever set grew last.
TEST_F(GsrSubstitutionTest, SetsThatGrowInTurnKeepTheirOrder) {
    const WORD a = WORD(G(u'a'));
    const WORD b = WORD(G(u'b'));
    const WORD c = WORD(G(u'c'));
    const auto glyph = [](int id) { return CGlyphFactory::GetInstance()->GetGlyphIndex(id, 0); };
    const Kernel::CPtr<CGsrLigature> ligatures = new CGsrLigature();
    ligatures->AddLigature({a, WORD(G(u'x'))}, glyph(700));
    ligatures->AddLigature({b, c}, glyph(701));
    ligatures->AddLigature({a, c}, glyph(702));
    ligatures->AddLigature({b}, glyph(703));
    ligatures->AddLigature({a, c, b}, glyph(704));
    const ZKTrueTypeUnicodeCMap map;
    ligatures->PrepareCoverage(map);
    const Kernel::CPtr<CGsrLookup> lookup = new CGsrLookup(0, OpenTypeFeature::MakeTag("liga"), ligatures);
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"acb", "[#702]{a}{c}[#703]{b}\xC2\xB6"},
        {u"bcax", "[#701]{b}{c}[#700]{a}{x}\xC2\xB6"},
        {u"ba", "[#703]{b}a\xC2\xB6"},
    };
    for (const auto& [text, expected] : cases) {
        CLinePart* line = Line(text);
        Run(line, *lookup, "liga");
        EXPECT_EQ(Render(*line), expected);
    }
}

// a b c ... k: the ligatures of one set read the glyphs behind the first once between them, a
// later one shorter than what an earlier one read, or longer; eight further components and more
// than eight are matched all the same.
TEST_F(GsrSubstitutionTest, TheLigaturesOfASetShareWhatTheyRead) {
    std::vector<int> nine;
    for (char16_t c = u'b'; c <= u'j'; ++c)
        nine.push_back(G(c));
    std::vector<int> nineThenX = nine;
    nineThenX.back() = G(u'x');
    const int b = G(u'b');
    const int c = G(u'c');
    const int d = G(u'd');
    const std::pair<std::vector<CLig>, const char*> cases[] = {
        {{{700, {b, c, d, G(u'x')}}, {701, {b, c}}}, "[#701]{a}{b}{c}defghijk\xC2\xB6"},
        {{{700, {b, c}}, {701, {b, c, d, G(u'e')}}}, "[#700]{a}{b}{c}defghijk\xC2\xB6"},
        {{{700, {b, d}}, {701, {b, c, d}}}, "[#701]{a}{b}{c}{d}efghijk\xC2\xB6"},
        {{{700, std::vector<int>(nine.begin(), nine.end() - 1)}}, "[#700]{a}{b}{c}{d}{e}{f}{g}{h}{i}jk\xC2\xB6"},
        {{{700, nine}}, "[#700]{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}k\xC2\xB6"},
        {{{700, nineThenX}, {701, {b}}}, "[#701]{a}{b}cdefghijk\xC2\xB6"},
        {{{700, {c}}, {701, nine}}, "[#701]{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}k\xC2\xB6"},
    };
    for (const auto& [set, expected] : cases) {
        CLinePart* line = Line(u"abcdefghijk");
        Run(line, *LookupOf(Lookup(4, {Ligature(Coverage1({G(u'a')}), {set})})), "liga");
        EXPECT_EQ(Render(*line), expected);
    }
}

// f, a replaced glyph, f, i: the ligature covers all four; the replaced one stays as it was.
TEST_F(GsrSubstitutionTest, ALigatureSpansAReplacedGlyph) {
    const int f = G(u'f');
    const Node ffi = Lookup(4, {Ligature(Coverage1({f}), {{{700, {f, G(u'i')}}}})});
    CLinePart* line = Line(u"fxfi");
    MarkReplaced(line, 1);
    const CGlyphAtts* replaced = line->GetState(1).GetAtts();
    Run(line, *LookupOf(ffi), "liga");
    EXPECT_EQ(Render(*line), "[#700]{f}{x}{f}{i}\xC2\xB6");
    EXPECT_EQ(line->GetState(2).GetAtts(), replaced);
    // The run ends before the i: no match.
    CLinePart* cut = Line(u"ffi");
    Run(cut, *LookupOf(ffi), "liga", 0, 2);
    EXPECT_EQ(Render(*cut), "ffi\xC2\xB6");
}

TEST_F(GsrSubstitutionTest, SampleCounting) {
    const int f = G(u'f');
    const int i = G(u'i');
    const Kernel::CPtr<CGsrLookup> ligatures = LookupOf(Lookup(4, {Ligature(Coverage1({f}), {{{700, {f, i}}, {701, {i}}}})}));
    const WORD ids[] = {WORD(f), WORD(f), WORD(i), WORD(f), WORD(i), WORD(f)};
    int counter = 0;
    std::vector<int> stops;
    for (const WORD* at = ids; at != std::end(ids); ++at) {
        if (ligatures->ApplyToGlyphIds(counter, ids, std::end(ids), at))
            stops.push_back(int(at - ids));
    }
    // ffi counts and moves to its i; fi counts; the last f has nothing behind it.
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(stops, (std::vector<int>{2, 4}));
}

} // namespace
} // namespace GsubTest
