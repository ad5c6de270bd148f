// Context and chaining context substitutions on composed line parts: where backtrack, input and
// lookahead may reach, replaced glyphs passed over, nested lookups found afresh, and where the
// lookup carries on after a match.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphClass.h"
#include "opentype/GsrContextualGlyphIndex.h"

namespace GsubTest {

using namespace Vantri;

namespace {

using GsrContextTest = GsrMatchFixture;

const int a = G(u'a');
const int b = G(u'b');
const int c = G(u'c');
const int f = G(u'f');
const int i = G(u'i');
const int x = G(u'x');

// Lookup 0 is the context, named by calt; the nested lookups follow it.
Kernel::CPtr<CGsrLookup> ContextLookup(int type, const Node& subtable, const std::vector<Node>& nested) {
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"calt", {0}}};
    gsub.lookups = {Lookup(type, {subtable})};
    gsub.lookups.insert(gsub.lookups.end(), nested.begin(), nested.end());
    return GsrMatchFixture::LookupOf(Build(gsub));
}

Node SingleTo(int glyph, int substitute) { return Lookup(1, {Single1(Coverage1({glyph}), substitute - glyph)}); }

// The input must lie in the run; the lookahead may reach into the next run of the part.
TEST_F(GsrContextTest, LookaheadReachesBeyondTheRunAndInputDoesNot) {
    const Kernel::CPtr<CGsrLookup> lookahead =
        ContextLookup(6, Chain1(Coverage1({a}), {{CRule{{}, {}, {b}, {{0, 1}}}}}), {SingleTo(a, 900)});
    const Kernel::CPtr<CGsrLookup> input =
        ContextLookup(6, Chain1(Coverage1({a}), {{CRule{{}, {b}, {}, {{0, 1}}}}}), {SingleTo(a, 900)});
    CLinePart* line = Line(u"ab");
    Run(line, *lookahead, "calt", 0, 2);  // the run holds the a alone
    EXPECT_EQ(Render(*line), "[#900]{a}b\xC2\xB6");
    line = Line(u"ab");
    Run(line, *input, "calt", 0, 2);
    EXPECT_EQ(Render(*line), "ab\xC2\xB6");
    Run(line, *input, "calt");
    EXPECT_EQ(Render(*line), "[#900]{a}b\xC2\xB6");
}

// Backtrack in table order, the glyph just before the input first.
TEST_F(GsrContextTest, ABacktrackOfTwoNeedsTwoGlyphsBefore) {
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(6, Chain1(Coverage1({b}), {{CRule{{a, x}, {}, {}, {{0, 1}}}}}), {SingleTo(b, 901)});
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"ab", "ab\xC2\xB6"},
        {u"xab", "xa[#901]{b}\xC2\xB6"},
        {u"axb", "axb\xC2\xB6"},
    };
    for (const auto& [text, expected] : cases) {
        CLinePart* line = Line(text);
        Run(line, *lookup, "calt");
        EXPECT_EQ(Render(*line), expected);
    }
}

// A replaced glyph between the inputs is passed over, by matching and by the sequence index.
TEST_F(GsrContextTest, AReplacedGlyphBetweenInputsDoesNotBreakTheMatch) {
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(5, Context1(Coverage1({a}), {{CRule{{}, {b}, {}, {{1, 1}}}}}), {SingleTo(b, 902)});
    CLinePart* line = Line(u"axb");
    MarkReplaced(line, 1);
    Run(line, *lookup, "calt");
    EXPECT_EQ(Render(*line), "a{x}[#902]{b}\xC2\xB6");
}

// The ligature is inserted and both components stay: the iterator is left on the last input glyph,
// one state further on than before.
TEST_F(GsrContextTest, ANestedLigatureLeavesTheIteratorOnTheLastInputGlyph) {
    const Node fi = Lookup(4, {Ligature(Coverage1({f}), {{{903, {i}}}})});
    const Kernel::CPtr<CGsrLookup> lookup = ContextLookup(6, Chain1(Coverage1({f}), {{CRule{{}, {i}, {x}, {{0, 1}}}}}), {fi});
    CLinePart* line = Line(u"fix");
    iterator it = line->begin();
    ASSERT_TRUE(lookup->Apply(line, line->begin(), line->end(), OpenTypeFeature::MakeTag("calt"), it));
    EXPECT_EQ(Render(*line), "[#903]{f}{i}x\xC2\xB6");
    EXPECT_EQ(it - line->begin(), 2);
}

// The first record joins a and b; the second, index 1, finds c afresh behind the ligature.
TEST_F(GsrContextTest, TwoRecordsApplyInTableOrder) {
    const Node ab = Lookup(4, {Ligature(Coverage1({a}), {{{904, {b}}}})});
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(5, Context1(Coverage1({a}), {{CRule{{}, {b, c}, {}, {{0, 1}, {1, 2}}}}}), {ab, SingleTo(c, 905)});
    CLinePart* line = Line(u"abc");
    Run(line, *lookup, "calt");
    EXPECT_EQ(Render(*line), "[#904]{a}{b}[#905]{c}\xC2\xB6");
    // In the other order b is replaced first, and the ligature then meets its substitute.
    const Kernel::CPtr<CGsrLookup> reversed =
        ContextLookup(5, Context1(Coverage1({a}), {{CRule{{}, {b, c}, {}, {{1, 2}, {0, 1}}}}}), {ab, SingleTo(b, 906)});
    line = Line(u"abc");
    Run(line, *reversed, "calt");
    EXPECT_EQ(Render(*line), "a[#906]{b}c\xC2\xB6");
}

TEST_F(GsrContextTest, RecordsBeyondTheInputAreSkipped) {
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(5, Context1(Coverage1({a}), {{CRule{{}, {b}, {}, {{2, 1}, {0, 1}}}}}), {SingleTo(a, 907)});
    CLinePart* line = Line(u"abc");
    Run(line, *lookup, "calt");
    EXPECT_EQ(Render(*line), "[#907]{a}bc\xC2\xB6");
}

// A glyph of no class is class 0: the rules of set 0 apply to it, and a covered glyph must be it.
TEST_F(GsrContextTest, AnUnclassedGlyphUsesTheRulesOfClassZero) {
    const Node subtable = Context2(Coverage1({a, b}), ClassDef2({{b, b, 1}, {c, c, 2}}),
                                   {{CRule{{}, {1}, {}, {{0, 1}}}}, {}, {CRule{{}, {1}, {}, {{0, 1}}}}});
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(5, subtable, {Lookup(1, {Single1(Coverage1({a, c}), 1000)})});
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"ab", "[#1066]{a}b\xC2\xB6"},
        {u"bb", "bb\xC2\xB6"},
        {u"cb", "cb\xC2\xB6"},  // class 2 has rules, but c is not covered
    };
    for (const auto& [text, expected] : cases) {
        CLinePart* line = Line(text);
        Run(line, *lookup, "calt");
        EXPECT_EQ(Render(*line), expected);
    }
}

// Chaining by classes and by coverages, and an extension of a chaining context.
TEST_F(GsrContextTest, ChainingByClassesAndByCoverages) {
    const Node single = SingleTo(b, 908);
    const Node byClass = Chain2(Coverage1({b}), ClassDef2({{a, a, 1}}), ClassDef2({{b, b, 1}}), ClassDef2({{c, c, 3}}),
                                {{}, {CRule{{1}, {}, {3}, {{0, 1}}}}});
    const Node byCoverage = Chain3({Coverage1({a, x})}, {Coverage1({b})}, {Coverage1({c})}, {{0, 1}});
    const std::pair<const char*, Kernel::CPtr<CGsrLookup>> lookups[] = {
        {"classes", ContextLookup(6, byClass, {single})},
        {"coverages", ContextLookup(6, byCoverage, {single})},
        {"extension", ContextLookup(7, Extension(6, byCoverage), {single})},
    };
    for (const auto& [name, lookup] : lookups) {
        for (const auto& [text, expected] : {std::pair{u"abc", "a[#908]{b}c\xC2\xB6"}, std::pair{u"bbc", "bbc\xC2\xB6"},
                                             std::pair{u"aba", "aba\xC2\xB6"}}) {
            CLinePart* line = Line(text);
            Run(line, *lookup, "calt");
            EXPECT_EQ(Render(*line), expected) << name;
        }
    }
    const CGsrLookup& coverageLookup = *lookups[1].second;
    EXPECT_EQ(coverageLookup.GetSubtables()[0]->GetCost(), 2.0);  // 2 x 1 x 1
    const CGsrLookup& extension = *lookups[2].second;
    EXPECT_NE(dynamic_cast<const CGsrContextualCoverage*>(extension.GetSubtables()[0].get()), nullptr);
}

// After a match the lookup carries on behind the last input glyph, so a lookahead glyph can start
// a match of its own: 1 then / of a fraction, as fonts build them.
TEST_F(GsrContextTest, TheLookupCarriesOnBehindTheLastInputGlyph) {
    const int one = G(u'1');
    const int slash = G(u'/');
    const Node subtable = Chain1(Coverage1({slash, one}), {{CRule{{910}, {}, {}, {{0, 2}}}}, {CRule{{}, {}, {slash}, {{0, 1}}}}});
    const Kernel::CPtr<CGsrLookup> lookup = ContextLookup(6, subtable, {SingleTo(one, 910), SingleTo(slash, 911)});
    CLinePart* line = Line(u"1/");
    Run(line, *lookup, "frac");
    EXPECT_EQ(Render(*line), "[#910]{1}[#911]{/}\xC2\xB6");
}

// Nested lookups test the outer feature's position: init acts only at a word start.
TEST_F(GsrContextTest, NestedLookupsTestTheOuterFeature) {
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(5, Context3({Coverage1({a})}, {{0, 1}}), {SingleTo(a, 912)});
    CLinePart* line = Line(u"aa a");
    Run(line, *lookup, "init");
    EXPECT_EQ(Render(*line), "[#912]{a}a [#912]{a}\xC2\xB6");
}

TEST_F(GsrContextTest, SampleCountingOfContexts) {
    const Kernel::CPtr<CGsrLookup> lookup =
        ContextLookup(6, Chain1(Coverage1({b}), {{CRule{{a}, {c}, {x}, {{0, 1}}}}}), {SingleTo(b, 913)});
    const WORD ids[] = {WORD(a), WORD(b), WORD(c), WORD(x), WORD(b), WORD(c)};
    int counter = 0;
    std::vector<int> stops;
    for (const WORD* at = ids; at != std::end(ids); ++at) {
        if (lookup->ApplyToGlyphIds(counter, ids, std::end(ids), at))
            stops.push_back(int(at - ids));
    }
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(stops, (std::vector<int>{2}));
}

} // namespace
} // namespace GsubTest
