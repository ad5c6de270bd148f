// Selection records: a selection recorded and put back, merged typing ranges, the live selection a
// record belongs to, a column selection, and indexes the text no longer holds.
#include "EditingFixture.h"

#include "editing/UndoPos.h"
#include "editing/UndoSelection.h"
#include "support/ComposedFixture.h"

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using UndoSelectionTest = EditingFixture;

TEST_F(UndoSelectionTest, ARecordPutsTheSelectionBackWithItsCaretSide) {
    // The markings cover a caret before and after its anchor, a caret alone, a further range in
    // brackets and a range across a paragraph end.
    for (std::u16string_view marked : {u"a|bc^d", u"a^bc|d", u"ab|cd", u"[ab]c^de|f", u"a^b\nc|d"}) {
        Set(marked);
        const CUndoSelection record(&m_selection);
        // Collapses the selection at the start of the text, so the marking can come back only
        // through the record.
        m_selection.SetCaret(Pos(0, 0), false, nullptr);
        record.Apply(&m_selection);
        EXPECT_EQ(Marked(), marked);
        EXPECT_EQ(m_selection.GetLayout(), m_layout.get());
    }
}

TEST_F(UndoSelectionTest, ThreeRangesComeBackWithTheSameCurrentRangeAndTouchingOnesAsOne) {
    CMarkedText text(m_vantri.get(), u"abcdefghij");
    m_selection.SetRange(Pos(0, 0), Pos(0, 1), m_layout.get());
    m_selection.AddRange(Pos(0, 3), Pos(0, 4), m_layout.get());
    // The ends are given backwards: anchor 8, caret 6. The record has to keep this side, since the
    // range alone would read 6 to 8 either way.
    m_selection.AddRange(Pos(0, 8), Pos(0, 6), m_layout.get());
    const CUndoSelection record(&m_selection);
    EXPECT_FALSE(record.IsCaretAtEnd());
    m_selection.SetNoPosition();
    record.Apply(&m_selection);
    ASSERT_EQ(m_selection.GetRangeCount(), 3);
    EXPECT_EQ(m_selection.GetCaret(), Pos(0, 6));
    EXPECT_EQ(m_selection.GetAnchor(), Pos(0, 8));
    EXPECT_EQ(m_selection.GetCurrent(0), CLogRange(Pos(0, 0), Pos(0, 1)));

    CUndoSelection touching;
    // The last two arguments are the smart-word flag and the caret side. Ranges 0 to 2 and 2 to 5
    // share the border 2, so applying them selects one range, 0 to 5.
    touching.Set(Pos(0, 0), Pos(0, 2), false, true);
    touching.AddRange(Pos(0, 2), Pos(0, 5), false);
    touching.Apply(&m_selection);
    ASSERT_EQ(m_selection.GetRangeCount(), 1);
    EXPECT_EQ(m_selection.GetCurrent(), CLogRange(Pos(0, 0), Pos(0, 5)));
}

TEST_F(UndoSelectionTest, TypingRangesThatFollowEachOtherMerge) {
    CMarkedText text(m_vantri.get(), u"abcdef");
    struct Case {
        const char* name;
        int otherBegin, otherEnd;
        bool otherCaretAtEnd;
        int ranges;  // after the merge
    } const cases[] = {
        {"contiguous", 2, 3, true, 1},
        {"same begin", 1, 4, true, 1},
        {"a gap", 3, 4, true, 2},
        {"the other caret side", 2, 3, false, 2},
    };
    for (const Case& c : cases) {
        CUndoSelection mine, other;
        // This range is 1 to 2 with the caret at its end. One that begins at 2 extends it to 3,
        // one that also begins at 1 carries its end to 4, and one that begins at 3 leaves a gap
        // and is appended. Touching is not enough: with the caret on the other side, 2 to 3 is
        // appended as well.
        mine.Set(Pos(0, 1), Pos(0, 2), false, true);
        other.Set(Pos(0, c.otherBegin), Pos(0, c.otherEnd), true, c.otherCaretAtEnd);
        mine.Merge(other);
        ASSERT_EQ(int(mine.GetRanges().size()), c.ranges) << c.name;
        if (c.ranges == 1) {
            EXPECT_EQ(mine.GetRanges()[0].gbegin(), Pos(0, 1)) << c.name;
            EXPECT_EQ(mine.GetRanges()[0].gend(), Pos(0, c.otherEnd)) << c.name;
            // The first range was recorded without the flag and the second with it; the merged
            // range carries it.
            EXPECT_TRUE(mine.GetRanges()[0].IsSmartWord()) << c.name;
        }
    }
    CUndoSelection cleared;
    cleared.Set(Pos(0, 2), Pos(0, 1), false, false);
    cleared.clear();
    // Clearing also puts the caret side back to the end, from the false given to Set.
    EXPECT_TRUE(cleared.IsCaretAtEnd());
    EXPECT_FALSE(cleared.HasPosition());
}

TEST_F(UndoSelectionTest, TheLiveSelectionIsTheCurrentOneWhileItStandsInTheObject) {
    Set(u"ab|cd");
    CUndoSelection record(&m_selection);
    EXPECT_EQ(record.GetSelection(), &m_selection);
    const Kernel::CPtr<CVantri> other(m_root->GetFactory()->NewVantri());
    m_root->Append(other.get());
    // The record was made in the first text. Once the live selection stands in another one it no
    // longer matches, and the lookup gives null.
    m_selection.SetCaret(other->gbegin(), false, nullptr);
    EXPECT_EQ(record.GetSelection(), nullptr);
    // Recording the root's selection ties the record to that one, and the lookup now returns it.
    record.Set(m_root->GetRootSelection());
    EXPECT_EQ(record.GetSelection(), m_root->GetRootSelection());
    EXPECT_TRUE(record.HasPosition());
    EXPECT_FALSE(record.empty());
    m_root->Remove(other.get());
}

TEST_F(UndoSelectionTest, IndexesTheTextNoLongerHoldsAreReportedNotFollowed) {
    CMarkedText text(m_vantri.get(), u"ab\ncdef\ng");
    CUndoSelection record;
    record.Set(Pos(1, 2), Pos(2, 1), false, true);
    // Taken while the third paragraph exists, but resolved only after the text has been replaced
    // twice.
    const CUndoPos past(Pos(2, 0));
    m_vantri->SetText(CString(u"xy"));
    m_selection.SetCaret(Pos(0, 1), false, m_layout.get());
    RecordingAssertHandler asserts;
    record.Apply(&m_selection);
    EXPECT_GE(asserts.GetCount(), 1u);
    // A record that no longer fits must leave the selection where it was, not move it partway.
    EXPECT_EQ(m_selection.GetCaret(), Pos(0, 1));
    // A glyph past its paragraph is clamped to the paragraph's last glyph.
    const CUndoPos clamped(Pos(0, 2));
    m_vantri->SetText(CString(u"x"));
    // Index 2 was the end mark of "xy". The mark of "x" is at 1, so the position falls back there.
    // A missing paragraph has no such fallback and gives no position.
    EXPECT_EQ(clamped.GetLogPos(), Pos(0, 1));
    EXPECT_FALSE(past.GetLogPos().HasPosition());
}

// A column selection is made from points in composed lines, so this test needs a fixture that
// composes them.
class UndoColumnSelectionTest : public TestSupport::ComposedFixture {};

TEST_F(UndoColumnSelectionTest, AColumnSelectionRecordComesBackWithItsRanges) {
    SetText(u"abcdefghijklmno");
    m_lines.ComposeAll(3, 2);
    CSelection selection{m_layout.get(), CLogPos(), CLogPos()};
    selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    // The drag from (5, 5) to (25, 25) spans two lines and selects 0 to 2 and 3 to 5, as the last
    // checks confirm.
    selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    ASSERT_TRUE(selection.IsColumnSelection());
    const CUndoSelection record(&selection);
    EXPECT_TRUE(record.IsColumnSelection());
    // The copy is what gets applied below, so copying has to carry the column state and the ranges
    // along.
    const CUndoSelection copy = record;
    EXPECT_TRUE(copy.IsColumnSelection());
    // A record with a column selection does not merge: the other's ranges are appended.
    CUndoSelection merged = record;
    CUndoSelection typing;
    typing.Set(Pos(0, 5), Pos(0, 6), false, true);
    // The typed range begins at 5, where the column range 3 to 5 ends, and is still kept apart.
    merged.Merge(typing);
    EXPECT_EQ(merged.GetRanges().size(), record.GetRanges().size() + 1);

    CSelection other{m_layout.get(), CLogPos(), CLogPos()};
    copy.Apply(&other);
    EXPECT_TRUE(other.IsColumnSelection());
    ASSERT_EQ(other.GetRangeCount(), 2);
    EXPECT_EQ(other.GetCurrent(0), CLogRange(Pos(0, 0), Pos(0, 2)));
    EXPECT_EQ(other.GetCurrent(1), CLogRange(Pos(0, 3), Pos(0, 5)));
}

} // namespace
} // namespace EditingTest
