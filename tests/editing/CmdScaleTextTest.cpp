// The scale-text command: how one run's height, width and letter spacing and one paragraph's
// leading and spacing change under each kind of factor, worked by hand with halves rounded up;
// runs that become equal; refused factors; undo.
#include "EditingFixture.h"

#include "editing/CmdScaleText.h"
#include "support/RecordingAssertHandler.h"

#include <cmath>
#include <limits>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Runs the scale-text command on small texts and compares the stored attributes with values worked
// by hand. Each row of the run table goes through SetRun, which writes all the fields of CRunAtts,
// then through Command, which picks the constructor; the result is read back from the run's first
// glyph. Paragraph attributes have a table and loop of their own. The other tests cover
// neighbouring runs, undo and redo by snapshot, factors that must leave the text untouched, and
// the values a clone carries. The two table loops clear the command history after each row, so no
// row leaves a command behind for the next.
struct CRunAtts {
    int height;
    Width::Type widthType;
    // A share of the height: 0.8 at height 200 is a width of 160. It counts while widthType is
    // Relative, as absWidth does while it is Absolute. Rows fill both, so they also show that the
    // idle one stays as it was.
    double relWidth;
    int absWidth;
    // Chooses between the two letter-space fields below. The relative one is a share of the height
    // too: 0.1 at height 20 is 2.
    bool letterSpaceRelative;
    double relLetterSpace;
    int absLetterSpace;
};

struct CRunCase {
    const char* name;
    CRunAtts before;
    // False takes the one-factor constructor; scaleX is then not passed on, and such rows hold 0.0
    // there.
    bool horizontal;
    double scaleX;
    double scaleY;
    CRunAtts after;
};

constexpr Width::Type c_rel = Width::Relative;
constexpr Width::Type c_abs = Width::Absolute;

// A relative value is turned into units at the old height, scaled by scaleX, and divided by the
// new height. The share therefore moves even at scaleX 1.0 when the height alone changes, and
// stays put when both factors are equal.
const CRunCase c_runCases[] = {
    // 11 × 0.5 = 5.5, up to 6.
    {"HalfOfElevenIsSix", {11, c_rel, 1.0, 30, false, 0.0, 2}, false, 0.0, 0.5, {6, c_rel, 1.0, 30, false, 0.0, 2}},
    // 1 × 0.2 = 0.2 rounds to 0; a height is at least 1.
    {"AHeightNeverDropsBelowOne", {1, c_rel, 1.0, 30, false, 0.0, 2}, false, 0.0, 0.2, {1, c_rel, 1.0, 30, false, 0.0, 2}},
    // Vertical only: every width and spacing value stays, relative ones follow the height.
    {"VerticalOnlyKeepsWidthAndSpacing", {20, c_abs, 0.8, 40, true, 0.1, 6}, false, 0.0, 2.0, {40, c_abs, 0.8, 40, true, 0.1, 6}},
    // Width round(1.0 × 0.8 × 100) = 80 against 0.8 × 200 = 160 now: relative 80 / 200.
    {"RelativeWidthAgainstTheNewHeight", {100, c_rel, 0.8, 30, false, 0.0, 2}, true, 1.0, 2.0, {200, c_rel, 0.4, 30, false, 0.0, 2}},
    // Width 20 → 10, relative 10 / 20; letter space −5 × 0.5 = −2.5, up to −2.
    {"NegativeLetterSpaceRoundsUp", {20, c_rel, 1.0, 30, false, 0.0, -5}, true, 0.5, 1.0, {20, c_rel, 0.5, 30, false, 0.0, -2}},
    // Letter space round(0.1 × 20) = 2 → 4, relative 4 / 20; width 20 → 40, relative 40 / 20.
    {"RelativeLetterSpaceTakesTheHorizontalFactor", {20, c_rel, 1.0, 30, true, 0.1, 7}, true, 2.0, 1.0, {20, c_rel, 2.0, 30, true, 0.2, 7}},
    // Height 10; width 15 × 0.5 = 7.5 → 8; letter space 3 × 0.5 = 1.5 → 2.
    {"AbsoluteWidthAndSpacingScaled", {20, c_abs, 0.8, 15, false, 0.0, 3}, true, 0.5, 0.5, {10, c_abs, 0.8, 8, false, 0.0, 2}},
    // 1 × 0.4 rounds to 0; a width is at least 1. Letter space 0 stays 0.
    {"AWidthNeverDropsBelowOne", {20, c_abs, 1.0, 1, false, 0.0, 0}, true, 0.4, 1.0, {20, c_abs, 1.0, 1, false, 0.0, 0}},
    // Equal factors: width 10 → 20 and letter space 2 → 4 equal what the new height gives.
    {"EqualFactorsKeepRelativeValues", {20, c_rel, 0.5, 30, true, 0.1, 7}, true, 2.0, 2.0, {40, c_rel, 0.5, 30, true, 0.1, 7}},
};

// Among the values checked, only the absolute leading depends on the leading type, so it is the
// one result held per row; the relative leading and both spaces are compared with constants in the
// test.
struct CParaCase {
    Leading::Type type;
    int absLeadingAfter;
};

// AbsLeading 30 at 0.5; space before 7 → 3.5 → 4, after 5 → 2.5 → 3 whatever the type.
const CParaCase c_paraCases[] = {
    {Leading::Proportional, 30},
    {Leading::AtLeast, 15},
    {Leading::Exactly, 15},
    {Leading::ProportionalHeight, 30},
};

class CmdScaleTextTest : public EditingFixture {
protected:
    // Writes every field of atts through one delta to the glyphs from first up to, but not
    // including, last. Idle fields are written too, so that no expected value rests on what the
    // fixture happens to give a new text.
    void SetRun(int paragraph, int first, int last, const CRunAtts& atts) {
        const Kernel::CPtr<CGlyphAttsDelta> delta(CGlyphAttsDelta::Make());
        delta->Add(GlyphInt::Height, atts.height);
        delta->Add(GlyphInt::WidthType, int(atts.widthType));
        delta->Add(GlyphFloat::RelWidth, atts.relWidth);
        delta->Add(GlyphInt::AbsWidth, atts.absWidth);
        delta->Add(GlyphBool::IsLetterSpaceRelative, atts.letterSpaceRelative);
        delta->Add(GlyphFloat::RelLetterSpace, atts.relLetterSpace);
        delta->Add(GlyphInt::AbsLetterSpace, atts.absLetterSpace);
        CParagraph* p = Paragraph(paragraph);
        p->ApplyDelta(p->At(first), p->At(last), delta.get());
    }
    // Hands out the stored set itself, not a copy, so that comparing two results by address tells
    // whether two glyphs share one set.
    const CGlyphAtts* AttsAt(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph).GetAtts(); }
    int HeightAt(int paragraph, int glyph) const { return AttsAt(paragraph, glyph)->Get(GlyphInt::Height); }
    // The argument order matters: a single factor is the vertical one, while with two the
    // horizontal factor comes first.
    static CCmdScaleText* Command(bool horizontal, double scaleX, double scaleY) {
        return horizontal ? new CCmdScaleText(scaleX, scaleY) : new CCmdScaleText(scaleY);
    }
};

TEST_F(CmdScaleTextTest, EachRunChangesAsWorkedByHand) {
    for (const CRunCase& row : c_runCases) {
        SCOPED_TRACE(row.name);
        // Only a caret is set, behind the b, yet glyph 0 is expected to change: the command works
        // on the whole text and not on a selection.
        Set(u"ab|c");
        SetRun(0, 0, 3, row.before);
        ASSERT_TRUE(Run(Command(row.horizontal, row.scaleX, row.scaleY)));
        const CGlyphAtts* atts = AttsAt(0, 0);
        EXPECT_EQ(atts->Get(GlyphInt::Height), row.after.height);
        EXPECT_EQ(atts->GetWidthType(), row.after.widthType);
        // Relative results come out of a division, so they are compared within a few units in the
        // last place and not bit for bit.
        EXPECT_DOUBLE_EQ(atts->Get(GlyphFloat::RelWidth), row.after.relWidth);
        EXPECT_EQ(atts->Get(GlyphInt::AbsWidth), row.after.absWidth);
        EXPECT_EQ(atts->Get(GlyphBool::IsLetterSpaceRelative), row.after.letterSpaceRelative);
        EXPECT_DOUBLE_EQ(atts->Get(GlyphFloat::RelLetterSpace), row.after.relLetterSpace);
        EXPECT_EQ(atts->Get(GlyphInt::AbsLetterSpace), row.after.absLetterSpace);
        // One run, one set.
        EXPECT_EQ(AttsAt(0, 2), atts);
        m_commands.Clear();
    }
}

TEST_F(CmdScaleTextTest, AbsoluteLeadingAndSpacingScaleRelativeLeadingStays) {
    for (const CParaCase& row : c_paraCases) {
        SCOPED_TRACE(int(row.type));
        Set(u"ab|");
        const Kernel::CPtr<CParaAttsDelta> delta(CParaAttsDelta::Make());
        delta->Add(ParaInt::LeadingType, int(row.type));
        // Both leadings are stored whatever the type, so that each row shows which one reacts. 30
        // × 0.5 = 15 needs no rounding; the odd 7 and 5 below test that.
        delta->Add(ParaInt::AbsLeading, 30);
        delta->Add(ParaFloat::RelLeading, 1.5);
        delta->Add(ParaInt::SpaceBefore, 7);
        delta->Add(ParaInt::SpaceAfter, 5);
        Paragraph(0)->ApplyDelta(delta.get());
        ASSERT_TRUE(Run(new CCmdScaleText(0.5)));
        const CParaAtts* atts = Paragraph(0)->GetAtts().get();
        EXPECT_EQ(atts->Get(ParaInt::AbsLeading), row.absLeadingAfter);
        EXPECT_DOUBLE_EQ(atts->Get(ParaFloat::RelLeading), 1.5);
        EXPECT_EQ(atts->Get(ParaInt::SpaceBefore), 4);
        EXPECT_EQ(atts->Get(ParaInt::SpaceAfter), 3);
        m_commands.Clear();
    }
}

TEST_F(CmdScaleTextTest, EachRunIsScaledOnceAndEqualRunsShareOneSet) {
    Set(u"abcd\nef|");
    const CRunAtts base{12, c_rel, 1.0, 30, false, 0.0, 0};
    CRunAtts six = base;
    six.height = 6;
    CRunAtts eleven = base;
    eleven.height = 11;
    // 12 becomes 6, the set its neighbour holds; the neighbour still becomes 3, not 2.
    SetRun(0, 0, 2, base);
    SetRun(0, 2, 4, six);
    SetRun(1, 0, 1, eleven);
    SetRun(1, 1, 2, base);
    ASSERT_TRUE(Run(new CCmdScaleText(0.5)));
    // Were runs scaled again after joining a neighbour's set, this 6 would become 3, and the
    // neighbour's 3 would become 1.5, rounded up to 2.
    EXPECT_EQ(HeightAt(0, 1), 6);
    EXPECT_EQ(HeightAt(0, 2), 3);
    EXPECT_EQ(HeightAt(0, 3), 3);
    // 11 and 12 both become 6: one set.
    EXPECT_EQ(HeightAt(1, 0), 6);
    EXPECT_EQ(AttsAt(1, 0), AttsAt(1, 1));
    // Sharing reaches across paragraphs: the 12 of the first paragraph and the 11 of the second
    // end in the same set.
    EXPECT_EQ(AttsAt(1, 0), AttsAt(0, 0));
}

TEST_F(CmdScaleTextTest, UndoAndRedoGiveBackEveryRunSentinelIncluded) {
    Set(u"ab|c\nde");
    SetRun(0, 0, 2, {11, c_rel, 0.8, 30, true, 0.1, -5});
    const CTextSnapshot before(*m_vantri);
    // This height comes from the fixture and not from SetRun, so it is read before the command
    // runs and the expected value is worked out from it, with the same lower bound of 1 as in the
    // table.
    const int endHeight = m_vantri->GetLastParagraph()->GetState(0).GetAtts()->Get(GlyphInt::Height);
    ASSERT_TRUE(Run(new CCmdScaleText(1.5, 0.5)));
    EXPECT_EQ(m_vantri->GetLastParagraph()->GetState(0).GetAtts()->Get(GlyphInt::Height),
              std::max(1, RoundHalfUpToInt(endHeight * 0.5)));
    const CTextSnapshot after(*m_vantri);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == after);
    // Undoing once more after a redo shows that the redo leaves the command able to restore the
    // old text again.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

TEST_F(CmdScaleTextTest, AFactorThatIsNotPositiveAndFiniteIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The horizontal rows pair a bad scaleX with a good scaleY of 1.0, so one bad factor must be
    // enough to refuse the whole command.
    const struct {
        const char* name;
        bool horizontal;
        double scaleX;
        double scaleY;
    } rows[] = {
        {"Zero", false, 0.0, 0.0},
        {"MinusOne", false, 0.0, -1.0},
        {"NaN", false, 0.0, nan},
        {"Infinite", false, 0.0, std::numeric_limits<double>::infinity()},
        {"HorizontalZero", true, 0.0, 1.0},
        {"HorizontalMinusOne", true, -1.0, 1.0},
        {"HorizontalNaN", true, nan, 1.0},
    };
    Set(u"ab|c\nde");
    const CTextSnapshot before(*m_vantri);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Handler and recorder are made anew for each row; a report or change from an earlier row
        // cannot count for this one.
        RecordingAssertHandler asserts;
        CChangeRecorder changes(m_root->GetEventRouter());
        // A refused command still answers true. The report is what tells it apart, together with
        // an unchanged text and no change event.
        ASSERT_TRUE(Run(Command(row.horizontal, row.scaleX, row.scaleY)));
        EXPECT_TRUE(asserts.HasReport(c_scaleTextBadFactor));
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        EXPECT_TRUE(changes.TakeTypes().empty());
    }
}

TEST_F(CmdScaleTextTest, ACloneKeepsTheFactorsAndTheDescriptionIsTheCommands) {
    const Kernel::CPtr<CCmdScaleText> command(new CCmdScaleText(1.5, 0.5));
    const Kernel::CPtr<CCmdScaleText> clone(command->BaseClone());
    EXPECT_TRUE(clone->IsHorizontal());
    EXPECT_EQ(clone->GetScaleX(), 1.5);
    EXPECT_EQ(clone->GetScaleY(), 0.5);
    const Kernel::CPtr<CCmdScaleText> vertical(new CCmdScaleText(2.0));
    EXPECT_FALSE(vertical->IsHorizontal());
    // A vertical command answers 0.0 here, a value the two-factor form refuses, so ask
    // IsHorizontal before using the horizontal factor.
    EXPECT_EQ(vertical->GetScaleX(), 0.0);
    EXPECT_EQ(command->GetDescription(100), CString(u"Enlarge/Reduce"));
}

} // namespace
} // namespace EditingTest
