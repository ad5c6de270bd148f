// The indent command: the tab positions it steps to (explicit stops, bar tabs skipped, hanging
// indents, default stops, near the largest int), the downward walk against a plain walk, and
// what the flags change on paragraphs (left indent, list level, level style) and undo restores.
#include "EditingFixture.h"

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "editing/CmdIndentMore.h"
#include "support/RandomSeed.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// The case tables fill this by position, so the field order matters: {0, -360, 720, {}} is a left
// indent of 0, a first-line indent of -360, default stops every 720 and no explicit stops. A new
// field belongs at the end, or every table changes meaning.
struct CTabs {
    int left = 0;
    int first = 0;
    int width = 720;
    std::vector<CTabStop> stops;
};

class CmdIndentMoreTest : public EditingFixture {
protected:
    // Applies the tab settings as a delta to a copy of the first paragraph's attributes, so a case
    // can call the static position functions directly, without running a command or preparing any
    // text.
    Kernel::CValuePtr<CParaAtts> Atts(const CTabs& tabs) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        delta->Add(ParaInt::LeftIndent, tabs.left);
        delta->Add(ParaInt::FirstIndent, tabs.first);
        delta->Add(ParaInt::DefaultTabStops, tabs.width);
        for (const CTabStop& stop : tabs.stops)
            delta->Add(stop);
        delta->MakeImmutable();
        return m_vantri->GetParagraph(0)->GetAtts()->ApplyToCopy(delta.get());
    }
};

// The answer lies strictly beyond the given position: at 300, a stop at 300 no longer counts and
// the default stop at 720 is next. A hanging indent of -360 gives a position at 360, which wins
// over a stop at 200 until the position has passed it. Where no usable default stop exists (width
// 0, a negative result, a multiple beyond INT_MAX) the answer is the position plus 1, and INT_MAX
// answers itself.
TEST_F(CmdIndentMoreTest, TheNextTabPosition) {
    const struct {
        const char* name;
        CTabs tabs;
        int position;
        int expected;
    } cases[] = {
        {"default stops", {0, 0, 720, {}}, 1, 720},                        // 720 - 1 + 1
        {"on a default stop", {0, 0, 720, {}}, 720, 1440},
        {"a bar tab is skipped", {0, 0, 720, {CTabStop(300, Tab::Bar)}}, 1, 720},
        {"a left tab before the default", {0, 0, 720, {CTabStop(300, Tab::Left)}}, 1, 300},
        {"past the last stop", {0, 0, 720, {CTabStop(300, Tab::Left)}}, 300, 720},
        {"the hanging indent over a nearer stop", {0, -360, 720, {CTabStop(200, Tab::Left)}}, 1, 360},
        {"the hanging indent behind the position", {0, -360, 720, {}}, 400, 720},
        {"width 0", {0, 0, 0, {}}, 5, 6},
        {"negative position", {0, 0, 720, {}}, -5, 720},                  // 720 - (-5) + (-5)
        {"negative result", {0, 0, 720, {}}, -1440, -1439},               // 720 - 0 - 1440 < 0
        {"the last multiple that fits", {0, 0, 720, {}}, 2147483000, 2147483520},  // 2982616 × 720
        {"the next multiple does not fit", {0, 0, 720, {}}, 2147483637, 2147483638},
        {"at the largest int", {0, 0, 0, {}}, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto atts = Atts(c.tabs);
        // The first-line indent is passed on its own as well as inside the attributes, so both
        // have to come from the same case.
        EXPECT_EQ(CCmdIndentMore::GetNextTabPosition(atts.get(), c.position, c.tabs.first), c.expected);
    }
}

// A step up asks for the next tab position from the indent plus 1. With width 0 that makes each
// step 2: from 0 the search starts at 1 and answers 2. A step back takes the last position below
// the indent on the walk that starts from 1: from 1000 the walk gives 720, then 1440, so the
// result is 720; from 500 nothing lies below and the result is 0.
TEST_F(CmdIndentMoreTest, TheNewLeftIndent) {
    const struct {
        const char* name;
        CTabs tabs;
        // Positive steps increase the indent, negative ones decrease it; 0 keeps it, except that a
        // negative indent still becomes 0.
        int steps;
        int expected;
    } cases[] = {
        {"one step", {0, 0, 720, {}}, 1, 720},
        {"two steps", {0, 0, 720, {}}, 2, 1440},
        {"back from 1000", {1000, 0, 720, {}}, -1, 720},
        {"back from 500", {500, 0, 720, {}}, -1, 0},
        {"no steps", {1000, 0, 720, {}}, 0, 1000},
        {"hanging indent", {0, -360, 720, {CTabStop(200, Tab::Left)}}, 1, 360},
        {"width 0 adds 2", {0, 0, 0, {}}, 1, 2},
        {"width 0, two steps", {0, 0, 0, {}}, 2, 4},
        {"width 0 back from 7", {7, 0, 0, {}}, -1, 6},  // walked: 2, 4, 6, 8
        {"width 0 back two from 7", {7, 0, 0, {}}, -2, 4},
        {"width 0 back past the start", {7, 0, 0, {}}, -5, 0},
        {"back over a stop", {1000, 0, 720, {CTabStop(300, Tab::Left)}}, -1, 720},  // 300, 720, 1440
        {"back onto a stop", {1000, 0, 720, {CTabStop(300, Tab::Left)}}, -2, 300},
        {"a negative indent", {-50, 0, 720, {}}, 0, 0},
        // Past the last multiple of 720 that fits (2147483520) the positions go up by 2.
        {"back from the largest int", {INT_MAX, 0, 720, {}}, -1, 2147483646},
        {"up to the largest int", {2147483646, 0, 720, {}}, 1, INT_MAX},
        {"up at the largest int", {INT_MAX, 0, 0, {}}, 3, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto atts = Atts(c.tabs);
        EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), c.steps), c.expected);
    }
}

// A huge left indent steps, by any number of steps, without walking every default stop.
TEST_F(CmdIndentMoreTest, StepsFromAHugeIndentAreQuick) {
    // With stops at every unit the walk starts at 2 and moves by 2, so the positions are the even
    // numbers. The indent is odd and lies just above one of them; n steps back give 2000000002 -
    // 2n, for example 4 for n = 999999999.
    const auto atts = Atts({2000000001, 0, 1, {}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -1), 2000000000);  // positions 2, 4, 6, …
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -2), 1999999998);
    // A billion positions below: the billionth step back reaches the first, one more goes to 0.
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -999999999), 4);
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -1000000000), 2);
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -1000000001), 0);
    // The magnitude of INT_MIN does not fit an int, so this row also covers a step count that
    // cannot simply be negated.
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), INT_MIN), 0);
    EXPECT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), INT_MAX), INT_MAX);
    // The limit covers all seven calls together; visiting a billion positions one at a time would
    // not fit into it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

// The steps up and back against the walks they stand for, position by position.
TEST_F(CmdIndentMoreTest, StepsAreTheWalkedTabPositions) {
    // The seed goes into the trace so that a failure names the run that produced it.
    const unsigned seed = TestSupport::RandomSeed(48);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int widths[] = {0, 1, 2, 3, 7, 720};
    // Up to 7 is added to each of these below. The largest sum is INT_MAX - 2, so the addition
    // cannot overflow, while the up walk still runs into the limit.
    const int lefts[] = {0, 1, 7, 250, 399, -1, -5, -1500, INT_MAX - 3000, INT_MAX - 9};
    for (int round = 0; round < 400; ++round) {
        CTabs tabs;
        tabs.width = widths[random() % std::size(widths)];
        // The range is -50 to 50, so rounds with and without a hanging indent both occur.
        tabs.first = int(random() % 101) - 50;
        tabs.left = lefts[random() % std::size(lefts)] + int(random() % 8);
        for (int n = int(random() % 4); n > 0; --n) {
            const int position = int(random() % 300) + 1;
            const auto taken = [&](const CTabStop& stop) { return stop.GetPosition() == position; };
            // A position already taken is skipped, so a bar tab and a left tab never share one; a
            // round may therefore have fewer stops than it drew.
            if (std::none_of(tabs.stops.begin(), tabs.stops.end(), taken))
                tabs.stops.emplace_back(position, random() % 3 == 0 ? Tab::Bar : Tab::Left);
        }
        const auto atts = Atts(tabs);
        const auto next = [&](int p) { return CCmdIndentMore::GetNextTabPosition(atts.get(), p, tabs.first); };
        SCOPED_TRACE("round " + std::to_string(round));

        const int steps = int(random() % 40) + 1;
        // Held as a long long so that adding 1 at INT_MAX does not overflow; the sum is cut back
        // to INT_MAX before it is passed on.
        long long up = tabs.left;
        for (int n = 0; n < steps; ++n)
            up = next(int(std::min<long long>(up + 1, INT_MAX)));
        // A walk that starts from a negative indent may still end below 1, where an indent of 0 is
        // expected.
        ASSERT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), steps), up < 1 ? 0 : up);

        // The drawn indents are either at most 406 or close to INT_MAX, so this bound separates
        // the two groups. The huge ones are checked upwards only.
        if (tabs.left > 100000)
            continue;  // the plain downward walk would pass every default stop
        const int back = int(random() % 5) + 1;
        int down = tabs.left;
        for (int n = 0; n < back; ++n) {
            // Remains 0 when no position lies below the indent, and further steps then stay at 0.
            int walked = 0;
            // The walk restarts from 1 for each step back because positions are only defined
            // upwards. With width 7, no stops and no hanging indent, an indent of 20 meets 7, 14
            // and 21; 21 is not below 20, so 14 is kept.
            for (int p = next(1); p < down; p = next(p + 1))
                walked = p;
            down = walked;
        }
        ASSERT_EQ(CCmdIndentMore::GetNewLeftIndent(atts.get(), -back), down < 1 ? 0 : down) << back << " back";
    }
}

TEST_F(CmdIndentMoreTest, TheLeftIndentStepsAndUndoRestoresIt) {
    Set(u"a|b\ncd");
    // The width is fixed before the snapshot, so that two steps come to 1440 and undo is expected
    // to keep this setting.
    Paragraph(0)->ApplyDelta(Delta(ParaInt::DefaultTabStops, 720).get());
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdIndentMore(CCmdIndentMore::LeftIndent, 2)));
    EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::LeftIndent), 1440);
    // Compares the attribute objects by address: the paragraph without the caret must keep the
    // very object it had, not an equal one.
    EXPECT_EQ(Paragraph(1)->GetAtts().get(), before.paragraphs[1].paraAtts);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    // The wording follows the sign of the step count alone here, with no flag set; 0 reads as an
    // increase.
    EXPECT_EQ(CCmdIndentMore(0, -1).GetDescription(100), CString(u"Decrease Indent"));
    EXPECT_EQ(CCmdIndentMore(0, 0).GetDescription(100), CString(u"Increase Indent"));
}

TEST_F(CmdIndentMoreTest, ListLevelsStepWithinTheListAndAreClamped) {
    Set(u"a|b\ncd");
    const Kernel::CPtr<CListAtt> bullet = new CListAtt(ParaList::Bullet);
    bullet->SetLeftIndent(360);
    bullet->SetFirstIndent(-360);
    const Kernel::CPtr<CListAtts> list = new CListAtts();
    // Only level 0 is defined, which leaves level 1 for the command to supply in the case that
    // steps there.
    list->SetAt(0, bullet.get());
    const Kernel::CValuePtr<CParaAtts> plain = Paragraph(0)->GetAtts();
    Paragraph(0)->ApplyDelta(Delta(ParaAtt::Lists, list.get()).get());
    // Both attribute objects are kept so that every case starts from the same one and undo can be
    // checked by address.
    const Kernel::CValuePtr<CParaAtts> inList = Paragraph(0)->GetAtts();

    const struct {
        const char* name;
        bool listed;
        int steps;
        int level;
    } cases[] = {
        {"not in a list", false, 1, 0},
        {"level 0 down", true, -1, 0},
        {"to a level the list lacks", true, 1, 1},
        {"far beyond the last level", true, INT_MAX, CListAtts::c_maxLevels - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Paragraph(0)->SetAtts(c.listed ? inList.get() : plain.get());
        ASSERT_TRUE(Run(new CCmdIndentMore(CCmdIndentMore::ListLevel, c.steps)));
        const CParaAtts* atts = Paragraph(0)->GetAtts().get();
        EXPECT_EQ(atts->Get(ParaInt::IndentLevel), c.level);
        if (c.listed) {
            // The level the paragraph is at now is defined, and it took that level's indents.
            const CListAtt* entry = atts->GetListAtt(c.level);
            // Stops the test here on a null entry, since the checks below dereference it.
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->IsNone());
            EXPECT_EQ(atts->Get(ParaInt::LeftIndent), entry->GetLeftIndent());
            EXPECT_EQ(atts->Get(ParaInt::FirstIndent), entry->GetFirstIndent());
        }
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Paragraph(0)->GetAtts().get(), c.listed ? inList.get() : plain.get());
        // Drops the undone command, so the next case's undo can only concern its own.
        m_commands.Clear();
    }
}

TEST_F(CmdIndentMoreTest, LevelStylesStepAlongTheirChain) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    // Links are made by name, so a style can point to one that is added later, as Level 1 does to
    // Level 2.
    const auto add = [&](const char16_t* name, const char16_t* next) {
        Kernel::CPtr<CStyle> style = m_root->GetFactory()->NewStyle(name, u"", true);
        style->SetNextLevelName(next);
        sheet->Add(style.get());
    };
    add(u"Level 1", u"Level 2");
    add(u"Level 2", u"Level 3");
    add(u"Level 3", u"");
    add(u"Loop A", u"Loop B");
    add(u"Loop B", u"Loop A");
    Set(u"a|b\ncd");
    CParagraph* paragraph = Paragraph(0);

    // Only forward links are set up, so a step back has to find the style that names the current
    // one as its next: Level 3 is named by Level 2, and that by Level 1. In the loop the parity
    // decides: INT_MAX is odd and ends on the other style, INT_MIN is even and comes back to its
    // start.
    const struct {
        const char16_t* from;
        int steps;
        const char16_t* to;
    } cases[] = {
        {u"Level 1", 1, u"Level 2"},
        {u"Level 1", 5, u"Level 3"},  // the last level answers itself
        {u"Level 3", -2, u"Level 1"},
        {u"Loop A", INT_MAX, u"Loop B"},  // an odd number of steps round a loop of two
        {u"Loop A", INT_MIN, u"Loop A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CString(c.from).ToUtf8()) + " " + std::to_string(c.steps));
        paragraph->ApplyDelta(Delta(ParaString::Style, CString(c.from)).get());
        // Gives the whole paragraph local formatting on top of the style, so that there is
        // something for a move to remove.
        paragraph->ApplyDelta(paragraph->begin(), paragraph->end(), Delta(GlyphInt::Weight, 700).get());
        // Taken after the style and weight are applied, so undo must bring back this prepared
        // state and not the plain text.
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(new CCmdIndentMore(CCmdIndentMore::StyleLevel, c.steps)));
        EXPECT_EQ(paragraph->GetStyleName(), CString(c.to));
        // False only for the last case, where the even walk round the loop ends on the style it
        // began with.
        const bool moved = CString(c.to) != CString(c.from);
        // A move takes the paragraph's local character formatting away; staying keeps it.
        EXPECT_EQ(paragraph->GetState(0).GetAtts()->Get(GlyphInt::Weight) == 700, !moved);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        m_commands.Clear();
    }
}

} // namespace
} // namespace EditingTest
