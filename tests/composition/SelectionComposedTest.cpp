// The selection on composed lines: its layout-position forms and line selection, on lines laid by
// hand.
#include "model/Reports.h"
#include "support/ComposedFixture.h"

#include "model/Selection.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

namespace CompositionTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::ComposedFixture;

// "abcdefgh" in lines of three and "xyz" in one line: abc | def | gh¶ | xyz¶.
class SelectionComposedTest : public ComposedFixture {
protected:
    SelectionComposedTest() {
        SetText(u"abcdefgh\nxyz");
        m_parts = m_lines.ComposeAll(3, 5);
    }

    std::vector<CLinePart*> m_parts;
};

TEST_F(SelectionComposedTest, LineSelectionTakesWholeLines) {
    struct Case {
        CLogPos at;
        CLogPos anchor;
        CLogPos caret;
    };
    const Case cases[] = {
        {Pos(0, 0), Pos(0, 0), Pos(0, 3)},
        {Pos(0, 4), Pos(0, 3), Pos(0, 6)},
        // The last line of a paragraph ends at the start of the next one.
        {Pos(0, 7), Pos(0, 6), Pos(1, 0)},
        // The composed text ends at its last paragraph end.
        {Pos(1, 2), Pos(1, 0), Pos(1, 3)},
    };
    for (const Case& c : cases) {
        CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 0));
        selection.Select(c.at, SelectMode::Line, false);
        EXPECT_EQ(selection.GetAnchor(), c.anchor);
        EXPECT_EQ(selection.GetCaret(), c.caret);
    }
    // Extending goes by whole lines from the first line selected.
    CSelection selection(m_layout.get(), Pos(0, 0), Pos(0, 0));
    selection.Select(Pos(0, 4), SelectMode::Line, false);
    selection.Select(Pos(1, 1), SelectMode::Line, true);
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 3));
    EXPECT_EQ(selection.GetCaret(), Pos(1, 3));
}

TEST_F(SelectionComposedTest, LayoutPositionsStandForTheirLogicalPositionsInTheirLayout) {
    const CLayPos second(m_parts[1], 1);
    const CLayPos fourth(m_parts[3], 2);
    CSelection selection(second, fourth);
    EXPECT_EQ(selection.GetLayout(), m_layout.get());
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 4));
    EXPECT_EQ(selection.GetCaret(), Pos(1, 2));
    EXPECT_EQ(selection.GetLayAnchor(), second);
    EXPECT_EQ(selection.GetLayCaret(), fourth);

    selection.SetRange(CLayRange(CLayPos(m_parts[0], 0), CLayPos(m_parts[0], 2)));
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 2)));
    selection.AddRange(CLayPos(m_parts[2], 0), CLayPos(m_parts[2], 1));
    EXPECT_EQ(selection.GetRangeCount(), 2);
    selection.FastAddRange(CLayRange(CLayPos(m_parts[3], 0), CLayPos(m_parts[3], 2)));
    EXPECT_EQ(selection.GetRangeCount(), 3);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(1, 0), Pos(1, 2)));

    selection.SetCaret(CLayPos(m_parts[1], 2), false);
    EXPECT_EQ(selection.GetCaret(), Pos(0, 5));
    EXPECT_TRUE(selection.empty());
    // A layout position without a line part selects nothing.
    CSelection none{CLayPos(), CLayPos()};
    EXPECT_FALSE(none.HasPosition());
}

TEST_F(SelectionComposedTest, ExtendingIntoAnotherLayoutIsReportedAndStartsAfresh) {
    const Kernel::CPtr<CLayout> other = m_root->GetFactory()->NewLayout();
    m_vantri->Append(other.get());
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 1));
    RecordingAssertHandler reports;
    // The other layout has no lines: its position stands for the start of the text.
    CLayPos elsewhere(m_parts[2], 1);
    selection.SetLayout(other.get());
    selection.Select(elsewhere, SelectMode::Caret, true);
    EXPECT_TRUE(reports.HasReport(c_selectionExtendElsewhere));
    EXPECT_EQ(selection.GetLayout(), m_layout.get());
    EXPECT_EQ(selection.GetCaret(), Pos(0, 7));
    EXPECT_TRUE(selection.empty());
}

} // namespace
} // namespace CompositionTest
