// The line breaker: widths by glyph kind, the choice of break, hyphenation through the hook,
// alternate spellings, the fallbacks and Unbreak.
#include "base/Limits.h"
#include "composition/LineBreakerFixture.h"
#include "composition/Reports.h"

#include "model/Root.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <functional>

namespace CompositionTest {

using namespace Vantri;

namespace {

using Lines = std::vector<std::u16string>;

class LineBreakerTest : public LineBreakerFixture {};

// ---- widths -------------------------------------------------------------------------------------------

TEST_F(LineBreakerTest, WidthsByKind) {
    struct Case {
        const char* name;
        std::u16string text;
        std::function<void()> setup;
        std::vector<int> advances;
    };
    const auto tab = [this](Tab::Type type, int position, int language) {
        return [=, this] {
            ApplyToText(Delta(CTabStop(position, type)).get());
            Glyphs(Delta(GlyphInt::LanguageCode, language).get());
        };
    };
    const Case cases[] = {
        {"natural", u"ab c", []  {}, {100, 100, 100, 100}},
        // 100 × 0.45 = 45 is 4.5 steps of 10: halves go to the even step.
        {"space at precision 10",
         u"a b",
         [this] {
             Para(ParaFloat::RelOptSpace, 0.45);
             Para(ParaFloat::TargetPrecision, 10.0);
         },
         {100, 40, 100}},
        {"space at 1.5", u"a b", [this] { Para(ParaFloat::RelOptSpace, 1.5); }, {100, 150, 100}},
        {"left tab", u"a\tbb", tab(Tab::Left, 500, 1033), {100, 400, 100, 100}},
        // bb is centred on 500: it runs from 400 to 600.
        {"centre tab", u"a\tbb", tab(Tab::Center, 500, 1033), {100, 300, 100, 100}},
        {"right tab", u"a\tbb", tab(Tab::Right, 500, 1033), {100, 200, 100, 100}},
        // Text wider than the distance to a right tab leaves the tab no width.
        {"right tab overrun", u"a\tbbbbbb", tab(Tab::Right, 500, 1033), {100, 0, 100, 100, 100, 100, 100, 100}},
        {"decimal tab, 1033", u"a\t1.5", tab(Tab::Decimal, 500, 1033), {100, 300, 100, 100, 100}},
        {"decimal tab, 1031", u"a\t1,5", tab(Tab::Decimal, 500, 1031), {100, 300, 100, 100, 100}},
        {"decimal tab, 1031 over a point", u"a\t1.5", tab(Tab::Decimal, 500, 1031), {100, 100, 100, 100, 100}},
        {"decimal tab, pre-reform German", u"a\t1,5", tab(Tab::Decimal, 500, 0x1000001), {100, 300, 100, 100, 100}},
        // No language, no separator: the text right-aligns at the stop.
        {"decimal tab, no language", u"a\t1.5", tab(Tab::Decimal, 500, 0), {100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        c.setup();
        CLineBreaker breaker;
        breaker.SetLayout(m_layout.get());
        // Broken, but not split: the whole text fits.
        EXPECT_TRUE(breaker.BreakLine(Line(5000), false)) << c.name;
        EXPECT_EQ(m_first->GetNextLine(), nullptr) << c.name;
        std::vector<int> advances = Advances(m_first);
        advances.resize(c.advances.size());
        EXPECT_EQ(advances, c.advances) << c.name;
    }
}

// Text of no language after text of one still finds no separator.
TEST_F(LineBreakerTest, NoLanguageFindsNoSeparatorAfterALanguage) {
    for (const int language : {1033, 0}) {
        Text(u"a\t1.5");
        ApplyToText(Delta(CTabStop(500, Tab::Decimal)).get());
        Glyphs(Delta(GlyphInt::LanguageCode, language).get());
        m_breaker.BreakLine(Line(5000), false);
        EXPECT_EQ(m_first->GetState(1).GetAdvance(), language == 0 ? 100 : 300) << language;
    }
}

TEST_F(LineBreakerTest, AvailableWidthIsQuantised) {
    Text(u"a");
    Para(ParaFloat::TargetPrecision, 20.0);
    m_breaker.BreakLine(Line(1010), false);
    EXPECT_EQ(m_breaker.GetAvailableWidth(), 1000.0);
    // Without wrapping the width is unbounded and not quantised.
    m_layout->SetColumnWrapping(ColumnWrapping::None);
    m_breaker.BreakLine(Line(1010), false);
    EXPECT_EQ(m_breaker.GetAvailableWidth(), double(c_unbounded));
}

// "1." is 200 wide; centred on the first-line position 500 it starts at 400 and ends at 600; the
// tab reaches the number gap (700) rather than the list's tab position (500). A later tab finds its
// stop where it is seen on the line.
TEST_F(LineBreakerTest, CentredListNumberAndItsTab) {
    Text(u"a\tb");
    List(Align::Center, 0, 100);
    Para(ParaInt::LeftIndent, 500);
    ApplyToText(Delta(CTabStop(1000, Tab::Left)).get());
    CLinePart* line = Line(5000);
    m_lines.InsertLayoutOnly(line, 0, u"1.\t");
    m_breaker.BreakLine(line, false);
    EXPECT_EQ(line->GetAlignIndent(), 400);
    std::vector<int> advances = Advances(line);
    advances.resize(6);
    EXPECT_EQ(advances, (std::vector<int>{100, 100, 100, 100, 200, 100}));
}

// A ligature 11 wide over originals of 6 and 4: the originals take its width in proportion, and
// the ligature keeps none.
TEST_F(LineBreakerTest, SubstitutedRunSharesTheSubstitutionsWidth) {
    Text(u"Xab c");
    CLinePart* line = Line(5000);
    const auto set = [&](int i, int height, GlyphBool::Type flag) {
        line->Apply(line->begin() + i, line->begin() + i + 1, Delta(GlyphInt::Height, height).get());
        line->Apply(line->begin() + i, line->begin() + i + 1, Delta(flag, true).get());
    };
    set(0, 22, GlyphBool::IsLaySubstitution);
    set(1, 12, GlyphBool::IsLaySubstituted);
    set(2, 8, GlyphBool::IsLaySubstituted);
    m_breaker.BreakLine(line, false);
    std::vector<int> advances = Advances(line);
    advances.resize(4);
    EXPECT_EQ(advances, (std::vector<int>{0, 7, 4, 100}));
}

// Runs of three and of seventeen originals, one run right behind another: each run takes only
// its own substitute's width, shared as the last of its originals leaves it. Widths are half the
// heights. 15 over 10, 6, 4: 15·10/20 = 7.5 → 8, then 7·6/10 = 4.2 → 4, then 3. 7 over 6, 4: 4.2 → 4,
// then 3. 30 over seventeen of 10: 1.76, 1.75, …, 1.5 (the tenth) → 2 each, then 10·10/70 → 1,
// 9/6 → 2, 7/5 → 1, 6/4 → 2, 4/3 → 1, 3/2 → 2 and the last 1. One substitute in two sizes over the
// same originals, and in one size over them in another order, shares by what each run holds: 14
// over 10, 6, 4: 7, then 7·6/10 = 4.2 → 4, then 3; 15 over 4, 6, 10: 3, then 12·6/16 = 4.5 → 5
// (halves away from zero), then 7.
TEST_F(LineBreakerTest, EachSubstitutedRunSharesItsOwnSubstitutesWidth) {
    struct CGlyphSpec {
        int height;
        GlyphBool::Type flag;
    };
    constexpr auto sub = GlyphBool::IsLaySubstitution;
    constexpr auto replaced = GlyphBool::IsLaySubstituted;
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<CGlyphSpec> glyphs;
        std::vector<int> advances;
    };
    std::vector<CGlyphSpec> seventeen{{60, sub}};
    seventeen.resize(18, {20, replaced});
    const Case cases[] = {
        {"two runs", u"XabcYde f", {{30, sub}, {20, replaced}, {12, replaced}, {8, replaced}, {14, sub}, {12, replaced}, {8, replaced}},
         {0, 8, 4, 3, 0, 4, 3}},
        {"a long run", u"Xaaaaaaaaaaaaaaaaa c", seventeen, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 1, 2, 1}},
        {"runs that repeat and differ",
         u"XabcXabcXcbaXabc d",
         {{30, sub}, {20, replaced}, {12, replaced}, {8, replaced},
          {28, sub}, {20, replaced}, {12, replaced}, {8, replaced},
          {30, sub}, {8, replaced}, {12, replaced}, {20, replaced},
          {30, sub}, {20, replaced}, {12, replaced}, {8, replaced}},
         {0, 8, 4, 3, 0, 7, 4, 3, 0, 3, 5, 7, 0, 8, 4, 3}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        CLinePart* line = Line(5000);
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            const CLinePart::iterator at = line->begin() + std::ptrdiff_t(i);
            line->Apply(at, at + 1, Delta(GlyphInt::Height, c.glyphs[i].height).get());
            line->Apply(at, at + 1, Delta(c.glyphs[i].flag, true).get());
        }
        m_breaker.BreakLine(line, false);
        std::vector<int> advances = Advances(line);
        advances.resize(c.advances.size());
        EXPECT_EQ(advances, c.advances) << c.name;
    }
}

// Placing that stops inside a run leaves the originals placed so far with the whole width: the
// part here ends after "ab" of "Xabc". 15 over 10 and 6: 15·10/16 = 9.375 → 9, then 6; over "a"
// alone, all 15. A run behind another, cut short after its first original, takes all of its own
// substitute's 7.
TEST_F(LineBreakerTest, PlacingThatStopsInsideARunSharesOverWhatItPlaced) {
    constexpr auto sub = GlyphBool::IsLaySubstitution;
    constexpr auto replaced = GlyphBool::IsLaySubstituted;
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::pair<int, GlyphBool::Type>> glyphs;
        int kept;
        std::vector<int> advances;
    };
    const Case cases[] = {
        {"stops after two of three", u"Xabc d", {{30, sub}, {20, replaced}, {12, replaced}, {8, replaced}}, 3, {0, 9, 6}},
        {"stops after the first", u"Xabc d", {{30, sub}, {20, replaced}, {12, replaced}, {8, replaced}}, 2, {0, 15}},
        {"a run, then one cut short",
         u"XabYcd",
         {{30, sub}, {20, replaced}, {12, replaced}, {14, sub}, {12, replaced}, {8, replaced}},
         5,
         {0, 9, 6, 0, 7}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        CLinePart* line = Line(5000);
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            const CLinePart::iterator at = line->begin() + std::ptrdiff_t(i);
            line->Apply(at, at + 1, Delta(GlyphInt::Height, c.glyphs[i].first).get());
            line->Apply(at, at + 1, Delta(c.glyphs[i].second, true).get());
        }
        line->Delete(line->begin() + c.kept, line->end());
        m_breaker.BreakLine(line, false);
        EXPECT_EQ(Advances(line), c.advances) << c.name;
    }
}

// ---- the break --------------------------------------------------------------------------------------------

TEST_F(LineBreakerTest, BreakChoice) {
    struct Case {
        Align::Type align;
        int width;
        double minSpace;
        Lines parts;
    };
    const Case cases[] = {
        {Align::Left, 1000, 0.8, {u"aa bb cc ", u"dd ee"}},
        {Align::Justify, 1000, 0.8, {u"aa bb cc ", u"dd ee"}},
        // Shrinking the four spaces by 20 each lets "dd" end at 1100; its trailing space stays.
        {Align::Justify, 1050, 0.8, {u"aa bb cc dd ", u"ee"}},
        // The word end (1100) and the word start (900) are both 100 away: the later one wins.
        {Align::Justify, 1000, 0.75, {u"aa bb cc ", u"dd ee"}},
        {Align::Justify, 1001, 0.75, {u"aa bb cc dd ", u"ee"}},
    };
    for (const Case& c : cases) {
        Text(u"aa bb cc dd ee");
        Para(ParaInt::AlignType, int(c.align));
        Para(ParaFloat::RelMinSpace, c.minSpace);
        EXPECT_EQ(BreakOnce(c.width), c.parts) << c.align << " at " << c.width;
        EXPECT_TRUE(m_broken);
        EXPECT_EQ(m_first->GetComposed(), CLinePart::Broken);
        EXPECT_EQ(m_first->GetNextLine()->GetComposed(), CLinePart::Clean);
    }
}

TEST_F(LineBreakerTest, AFittingLineStaysWholeAndTrailingSpacesHang) {
    Text(u"aa bb     ");
    EXPECT_EQ(BreakOnce(500), Lines{u"aa bb     "});
    EXPECT_TRUE(m_broken);
    EXPECT_EQ(m_first->GetComposed(), CLinePart::Broken);
}

// ---- hyphenation -----------------------------------------------------------------------------------------

class HyphenationTest : public LineBreakerFixture {
protected:
    HyphenationTest() {
        m_hook = new CScriptedHyphenator();
        m_root->SetHyphenator(m_hook.get());
    }
    void Text(std::u16string_view text) {
        LineBreakerFixture::Text(text);
        Para(ParaBool::IsAutoHyphenation, true);
    }
    Kernel::CPtr<CScriptedHyphenator> m_hook;
};

// A root sets itself up with the base hook and starts again with a new one; without any hook
// lines still break.
TEST_F(HyphenationTest, TheRootsHook) {
    CRoot root;
    CHyphenator* first = root.GetHyphenator();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRuntimeClass(), &CHyphenator::s_runtimeClass);
    root.Reinit();
    EXPECT_NE(root.GetHyphenator(), nullptr);
    m_root->SetHyphenator(nullptr);
    EXPECT_EQ(m_root->GetHyphenator(), nullptr);
    Text(u"aa bbbbbbbbbb cc");
    EXPECT_EQ(BreakOnce(1000), (Lines{u"aa ", u"bbbbbbbbbb cc"}));
}

TEST_F(HyphenationTest, TheBaseHookHyphenatesNothing) {
    const Kernel::CPtr<CHyphenator> base = new CHyphenator();
    m_root->SetHyphenator(base.get());
    Text(u"aa bbbbbbbbbb cc");
    EXPECT_EQ(BreakOnce(1000), (Lines{u"aa ", u"bbbbbbbbbb cc"}));
    EXPECT_FALSE(base->IsEnabled(m_first));
    EXPECT_TRUE(base->ContainsHyphens());
    EXPECT_EQ(base->GetNewAltText().size(), 0u);
    Platform::RecordingAssertHandler reports;
    EXPECT_EQ(base->GetOldTextBegin(), CHyphenator::iterator());
    EXPECT_EQ(base->GetOldTextEnd(), CHyphenator::iterator());
    EXPECT_TRUE(reports.HasReport(c_hyphenatorNoOldTextBegin));
    EXPECT_TRUE(reports.HasReport(c_hyphenatorNoOldTextEnd));
}

// The word runs from 300 to 1300 in a line of 1000 with a zone of 200: a hyphenated break fits
// from 800 to 1000, so the prefix and suffix limits leave the points 2 to 8 to ask about.
TEST_F(HyphenationTest, PointsWithinTheLimits) {
    struct Case {
        const char* name;
        std::set<int> points;
        Lines parts;
    };
    const Case cases[] = {
        {"every point", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {u"aa bbbbbb-", u"bbbb cc"}},
        // Neither fits: the short one is closer to fitting than the word start.
        {"two points", {3, 8}, {u"aa bbb-", u"bbbbbbb cc"}},
        {"none", {}, {u"aa ", u"bbbbbbbbbb cc"}},
    };
    for (const Case& c : cases) {
        Text(u"aa bbbbbbbbbb cc");
        m_hook->points = c.points;
        m_hook->asked.clear();
        EXPECT_EQ(BreakOnce(1000), c.parts) << c.name;
        if (!c.points.empty()) {
            EXPECT_EQ(m_hook->asked, (std::vector<int>{2, 3, 4, 5, 6, 7, 8})) << c.name;
        }
    }
    // The layout hyphen is layout-only and marked as such.
    Text(u"aa bbbbbbbbbb cc");
    m_hook->points = {6};
    BreakOnce(1000);
    const CLayGlyphState& hyphen = *std::prev(m_first->end());
    EXPECT_TRUE(hyphen.Get(GlyphBool::IsLayHyph));
    EXPECT_FALSE(hyphen.IsLogical());
    EXPECT_EQ(hyphen.GetAdvance(), 100);
}

TEST_F(HyphenationTest, ConsecutiveHyphenLimit) {
    for (const int limit : {0, 1}) {
        Text(u"aa bbbbbbbbbb bbbbbbbbbb cc");
        Para(ParaInt::MaxConsecutiveHyphens, limit);
        m_hook->points = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        BreakOnce(1000);
        ASSERT_EQ(Parts()[0], u"aa bbbbbb-");
        BreakLast(1000);
        EXPECT_EQ(Parts()[1], limit == 0 ? u"bbbb bbbb-" : u"bbbb ") << limit;
    }
}

// Words with a soft hyphen or a non-breaking hyphen are never given to the hook.
TEST_F(HyphenationTest, ExplicitHyphensKeepTheHookOut) {
    struct Case {
        std::u16string text;
        Lines parts;
    };
    const Case cases[] = {
        {u"aa bbbb\u00ADbbbbbb cc", {u"aa bbbb-", u"bbbbbb cc"}},
        {u"aa bbbb\u2011bbbbbb cc", {u"aa ", u"bbbb\u2011bbbbbb cc"}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        m_hook->points = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        m_hook->prepared = 0;
        EXPECT_EQ(BreakOnce(1000), c.parts);
        EXPECT_EQ(m_hook->prepared, 0);
    }
}

TEST_F(HyphenationTest, HardHyphenBreaksWithoutAnAddedHyphen) {
    Text(u"aa bbbb-bbbbbb cc");
    EXPECT_EQ(BreakOnce(1000), (Lines{u"aa bbbb-", u"bbbbbb cc"}));
}

// "Schiffahrt" hyphenates as "Schiff-" and "fahrt": the hook hides the second f and inserts two,
// and the line ends after the first of them. With one f inserted the line ends before "ahrt";
// with none of the two on the line, they and the hidden f begin the next line. Undone, the word
// reads as written, and it breaks again at another width.
TEST_F(HyphenationTest, AlternateSpellingAcrossAndBeforeTheBreak) {
    struct Case {
        CScriptedHyphenator::Alternate alternate;
        Lines parts;
    };
    const Case cases[] = {
        {{5, 5, 6, u"ff", 1}, {u"aa Schiff-", u"fahrt cc"}},
        {{5, 5, 6, u"f", 1}, {u"aa Schiff-", u"ahrt cc"}},
        {{5, 5, 6, u"ff", 0}, {u"aa Schif-", u"ffahrt cc"}},
    };
    for (const Case& c : cases) {
        Text(u"aa Schiffahrt cc");
        m_hook->alternate = c.alternate;
        // The part's storage is full: the inserted glyphs move it.
        const std::vector<std::u16string> parts = BreakOnce(1000);
        EXPECT_EQ(parts, c.parts);
        m_breaker.Unbreak(m_first);
        EXPECT_EQ(Parts(), Lines{u"aa Schiffahrt cc"});
        for (const CLayGlyphState& state : *m_first) {
            EXPECT_TRUE(state.IsLogical());
            EXPECT_FALSE(state.Get(GlyphBool::IsHidden));
        }
        m_hook->alternate.reset();
        EXPECT_EQ(m_breaker.BreakLine(m_first, false), true);
        EXPECT_EQ(Parts(), (Lines{u"aa ", u"Schiffahrt cc"}));
        m_breaker.Unbreak(m_first);
        EXPECT_EQ(Parts(), Lines{u"aa Schiffahrt cc"});
    }
}

// An answer that fails a check is not applied: the line breaks as without it.
TEST_F(HyphenationTest, AnInvalidAlternateSpellingIsSkipped) {
    const CScriptedHyphenator::Alternate invalid[] = {
        {5, 6, 5, u"ff", 2},   // out of order
        {5, 5, 6, u"", 0},     // no new text
        {5, 5, 6, u"ff", 3},   // offset beyond the new text
        {5, 5, 11, u"ff", 2},  // beyond the word
        {5, -4, 6, u"ff", 2},  // before the word
    };
    for (const auto& alternate : invalid) {
        Text(u"aa Schiffahrt cc");
        m_hook->alternate = alternate;
        EXPECT_EQ(BreakOnce(1000), (Lines{u"aa ", u"Schiffahrt cc"})) << alternate.oldBegin << " " << alternate.oldEnd;
        EXPECT_EQ(m_first->size(), 3);
    }
}

// ---- the fallbacks -------------------------------------------------------------------------------------------

TEST_F(LineBreakerTest, FallbacksForALongWord) {
    // Between letters, within the prefix and suffix limits, and without a hyphen: the last two
    // letters stay together though the line had room for one more.
    Text(u"bbbbbbbbbbbb");
    EXPECT_EQ(BreakOnce(1150), (Lines{u"bbbbbbbbbb", u"bb"}));
    EXPECT_EQ(BreakOnce(1150, true), (Lines{u"bbbbbbbbbb", u"bb"}));
    // Too short for that: only force breaks it, anywhere.
    Text(u"bbbbbbbbbbbb");
    Para(ParaInt::MinAutoHyphenWordLength, 20);
    EXPECT_EQ(BreakOnce(1150), Lines{u"bbbbbbbbbbbb"});
    EXPECT_FALSE(m_broken);
    EXPECT_EQ(m_first->GetComposed(), CLinePart::New);
    EXPECT_EQ(BreakOnce(1150, true), (Lines{u"bbbbbbbbbbb", u"b"}));
}

TEST_F(LineBreakerTest, NoBreakBetweenTheUnitsOfASurrogatePair) {
    Text(u"a\U0001F600b");
    Para(ParaInt::MinAutoHyphenWordLength, 20);
    EXPECT_EQ(BreakOnce(200, true), (Lines{u"a", u"\U0001F600b"}));
    Text(u"a\U0001F600b");
    Para(ParaInt::MinAutoHyphenPrefixLength, 0);
    Para(ParaInt::MinAutoHyphenSuffixLength, 0);
    EXPECT_EQ(BreakOnce(200), (Lines{u"a", u"\U0001F600b"}));
}

TEST_F(HyphenationTest, NoHyphenationPointBeforeALowSurrogate) {
    Text(u"aa bbbbb\U0001F600bbbbb cc");
    m_hook->points = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Para(ParaInt::MinAutoHyphenPrefixLength, 0);
    // The point before the pair's second unit would end the line at exactly 1000.
    EXPECT_EQ(BreakOnce(1100), (Lines{u"aa bbbbb\U0001F600-", u"bbbbb cc"}));
    EXPECT_EQ(BreakOnce(1000), (Lines{u"aa bbbbb-", u"\U0001F600bbbbb cc"}));
}

TEST_F(LineBreakerTest, UnbreakJoinsTheParagraphAgain) {
    Text(u"aa bb cc dd ee ff gg");
    CLinePart* line = Line(500);
    for (int i = 0; i < 10 && BreakLast(500); ++i) {
    }
    EXPECT_EQ(Parts(), (Lines{u"aa bb ", u"cc dd ", u"ee ff ", u"gg"}));
    m_breaker.Unbreak(line->GetNextLine());
    EXPECT_EQ(Parts(), (Lines{u"aa bb ", u"cc dd ee ff gg"}));
    EXPECT_EQ(line->GetNextLine()->GetComposed(), CLinePart::Positioned);
    EXPECT_TRUE(line->GetNextLine()->IsParagraphEnd());
}

TEST_F(LineBreakerTest, CloneStartsFresh) {
    const std::unique_ptr<ILineBreaker> clone(m_breaker.Clone());
    EXPECT_NE(dynamic_cast<CLineBreaker*>(clone.get()), nullptr);
    EXPECT_NE(clone.get(), &m_breaker);
}

} // namespace
} // namespace CompositionTest
