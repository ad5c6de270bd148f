// Select positions: stepping over the glyphs a layout does not let the reader select.
#include "model/ModelFixture.h"

#include "attributes/Delta.h"
#include "layout/SelectPos.h"

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

class SelectPosTest : public ModelFixture {
protected:
    SelectPosTest() : m_layout(m_root->GetFactory()->NewLayout()) { m_vantri->Append(m_layout.get()); }

    // The position carries the layout, because the layout's settings decide which glyphs can be
    // selected.
    CSelectPos At(int paragraph, int glyph) { return CSelectPos(Pos(paragraph, glyph), m_layout.get()); }
    // Gives each paragraph one run: the attributes of its first state with the flag switched on.
    // Any differences between states within a paragraph are lost.
    void MarkAll(GlyphBool::Type type) {
        for (CParagraph* p : *m_vantri)
            p->SetAttsRun(p->begin(), p->end(), p->GetState(0).GetAtts()->ApplyToCopy(Delta(type, true).get()).get());
    }

    Kernel::CPtr<CLayout> m_layout;
};

// Soft hyphens are hidden while optional hyphens are not shown.
constexpr const char16_t* c_text = u"\u00ADab\u00AD\u00ADc\nde";

struct SkipCase {
    const char* name;
    int paragraph, glyph;
    int expectedParagraph, expectedGlyph;
};

TEST_F(SelectPosTest, SkipsMoveBackOverUnselectableRunsAndForwardOnlyAtTheStart) {
    // Paragraph 0 holds a soft hyphen at 0, a and b at 1 and 2, soft hyphens at 3 and 4, c at 5
    // and its end at 6. Paragraph 1 starts with d.
    m_vantri->SetText(CString(c_text));
    const SkipCase back[] = {
        {"selectable stays", 0, 2, 0, 2},
        {"a run moves back to the glyph before it", 0, 4, 0, 2},
        {"a run at the very start moves forward", 0, 0, 0, 1},
    };
    for (const auto& c : back) {
        CSelectPos p = At(c.paragraph, c.glyph);
        // From 4 the walk passes the hyphen at 3 and stops on b at 2. From 0 there is nothing
        // before, so it turns forward to a at 1.
        p.SkipUnselectable();
        EXPECT_EQ(p.GetLogPos(), Pos(c.expectedParagraph, c.expectedGlyph)) << c.name;
    }
    CSelectPos forward = At(0, 3);
    // Passes both hyphens, 3 and 4, and stops on c.
    forward.SkipUnselectableForward();
    EXPECT_EQ(forward.GetLogPos(), Pos(0, 5));

    // Shown hyphens, and no layout at all, leave the position alone.
    CSelectPos none(Pos(0, 3), nullptr);
    none.SkipUnselectable();
    none.SkipUnselectableForward();
    EXPECT_EQ(none.GetLogPos(), Pos(0, 3));
    // The same glyph that was skipped above now stays, since only the layout's setting has
    // changed.
    m_layout->SetIsShowOptionalHyphens(true);
    CSelectPos shown = At(0, 3);
    shown.SkipUnselectable();
    EXPECT_EQ(shown.GetLogPos(), Pos(0, 3));
}

TEST_F(SelectPosTest, StepBackReachesThePreviousSelectableGlyphAcrossParagraphs) {
    m_vantri->SetText(CString(c_text));
    CSelectPos p = At(1, 0);
    p.StepBack();
    EXPECT_EQ(p.GetLogPos(), Pos(0, 6));  // the paragraph end
    p = At(0, 5);
    // One step from c passes over both hyphens and lands on b.
    p.StepBack();
    EXPECT_EQ(p.GetLogPos(), Pos(0, 2));

    // Created only now, so the count covers just the step that has nowhere to go. That step
    // reports once and still leaves the position on a selectable glyph, a at 1.
    RecordingAssertHandler reports;
    p = At(0, 0);
    p.StepBack();
    EXPECT_EQ(p.GetLogPos(), Pos(0, 1));
    EXPECT_EQ(reports.GetCount(), 1u);
}

TEST_F(SelectPosTest, StartsCountOnlySelectableGlyphs) {
    m_vantri->SetText(CString(c_text));
    // Only a hidden hyphen comes before a, so a counts as the start of both the paragraph and the
    // text.
    EXPECT_TRUE(At(0, 1).IsParagraphStart());
    EXPECT_TRUE(At(0, 1).IsVantriStart());
    EXPECT_FALSE(At(0, 2).IsParagraphStart());
    EXPECT_FALSE(At(0, 2).IsVantriStart());
    EXPECT_TRUE(At(1, 0).IsParagraphStart());
    EXPECT_FALSE(At(1, 0).IsVantriStart());
    const CSelectPos bare(Pos(0, 1), nullptr);
    // Without a layout the hyphen at 0 is not discounted, so glyph 1 is no start.
    EXPECT_FALSE(bare.IsParagraphStart());
    EXPECT_FALSE(bare.IsVantriStart());
    EXPECT_TRUE(CSelectPos(Pos(0, 0), nullptr).IsVantriStart());
}

TEST_F(SelectPosTest, OnlyTheLastRealParagraphEndStaysSelectableWhenHidden) {
    m_vantri->SetText(CString(u"ab\ncd"));
    MarkAll(GlyphBool::IsHidden);
    EXPECT_FALSE(At(0, 2).IsSelectable());
    EXPECT_TRUE(At(1, 2).IsSelectable());
    CSelectPos p = At(0, 1);
    p.SkipUnselectable();
    // Nothing before b can be selected, so the walk turns forward, past the first paragraph's end,
    // to the last one.
    EXPECT_EQ(p.GetLogPos(), Pos(1, 2));
}

TEST_F(SelectPosTest, AForwardWalkThroughNothingSelectableStopsOnTheEndOfText) {
    m_vantri->SetText(CString(u"ab\ncd"));
    // Unlike hidden text, layout-only text leaves not even the last paragraph end selectable, so
    // both walks run on to the end of the text.
    MarkAll(GlyphBool::IsLayoutOnly);
    CSelectPos p = At(0, 1);
    p.SkipUnselectable();
    EXPECT_EQ(p.GetLogPos(), m_vantri->gend());
    p = At(1, 0);
    p.SkipUnselectableForward();
    EXPECT_EQ(p.GetLogPos(), m_vantri->gend());
    // No selectable glyph comes before it, so even a position inside the second paragraph counts
    // as the start.
    EXPECT_TRUE(At(1, 1).IsVantriStart());
}

} // namespace
} // namespace ModelTest
