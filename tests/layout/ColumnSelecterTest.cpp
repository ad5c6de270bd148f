// Column selection over lines laid by hand: the rectangles it covers, snapped and not, the
// ranges the selection gets from them, the caret when they cover nothing, and the selecter's
// undo record and clearing.
#include "support/ComposedFixture.h"

#include "layout/ColumnSelecter.h"
#include "layout/VisitorLayout.h"
#include "model/EventRouter.h"
#include "model/Selection.h"
#include "support/DrawRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::ComposedFixture;

// Counts how often the selection is hidden and shown.
class CCountingSelection : public CSelection {
public:
    using CSelection::CSelection;
    void Show(bool show) override {
        ++shows;
        CSelection::Show(show);
    }
    int shows = 0;
};

// "abcdefghijklmno" in lines of three, 20 high, two to a column: abc def | ghi jkl | mno ¶, and
// a fourth column without lines. Glyphs advance 10.
class ColumnSelecterTest : public ComposedFixture {
protected:
    ColumnSelecterTest() {
        AddColumn(CRect(600, 0, 800, 100));
        AddColumn(CRect(900, 0, 1100, 100));
        SetText(u"abcdefghijklmno");
        m_lines.ComposeAll(3, 2);
    }
    std::vector<CLogRange> Ranges(const CSelection& selection) const {
        std::vector<CLogRange> ranges;
        for (int i = 0; i < selection.GetRangeCount(); ++i)
            ranges.push_back(selection.GetCurrent(i));
        return ranges;
    }
    CLogRange Range(int from, int to) const { return CLogRange(Pos(0, from), Pos(0, to)); }
    static ColumnRects Coverage(const CSelection& selection, bool snap) {
        return selection.GetColumnSelecter()->GetCoverage(snap);
    }

    CCountingSelection m_selection{m_layout.get(), CLogPos(), CLogPos()};
};

TEST_F(ColumnSelecterTest, ARectangleInOneColumnSelectsItsSpanOfEachLine) {
    m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    EXPECT_FALSE(m_selection.IsColumnSelection());
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    ASSERT_TRUE(m_selection.IsColumnSelection());
    EXPECT_EQ(Coverage(m_selection, false), (ColumnRects{{Column(0), CRect(5, 5, 25, 25)}}));
    // Snapped: from the top of the first line to the bottom of the second.
    EXPECT_EQ(m_selection.GetColumnSelectCoverage(), (ColumnRects{{Column(0), CRect(5, 0, 25, 40)}}));
    EXPECT_EQ(Ranges(m_selection), (std::vector<CLogRange>{Range(0, 2), Range(3, 5)}));

    // Anchor and current at one y: a rectangle of no height still selects the line's span.
    m_selection.ColumnSelect(Column(0), CPoint(5, 25), false);
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    EXPECT_EQ(Coverage(m_selection, false), (ColumnRects{{Column(0), CRect(5, 25, 25, 25)}}));
    EXPECT_EQ(m_selection.GetColumnSelectCoverage(), (ColumnRects{{Column(0), CRect(5, 20, 25, 40)}}));
    EXPECT_EQ(Ranges(m_selection), (std::vector<CLogRange>{Range(3, 5)}));
}

TEST_F(ColumnSelecterTest, ColumnsBetweenTheFirstAndTheLastAreCoveredWhole) {
    const ColumnRects unsnapped{{Column(0), CRect(5, 25, 15, 100)},
                                {Column(1), CRect(305, 0, 315, 100)},
                                {Column(2), CRect(605, 0, 615, 5)}};
    const ColumnRects snapped{{Column(0), CRect(5, 20, 15, 100)},
                              {Column(1), CRect(305, 0, 315, 100)},
                              {Column(2), CRect(605, 0, 615, 20)}};
    const std::vector<CLogRange> ranges{Range(3, 4), Range(6, 7), Range(9, 10), Range(12, 13)};

    m_selection.ColumnSelect(Column(0), CPoint(5, 25), false);
    m_selection.ColumnSelect(Column(2), CPoint(615, 5), true);
    EXPECT_EQ(Coverage(m_selection, false), unsnapped);
    EXPECT_EQ(m_selection.GetColumnSelectCoverage(), snapped);
    EXPECT_EQ(Ranges(m_selection), ranges);

    // Dragged the other way: the same.
    CSelection reverse(m_layout.get(), CLogPos(), CLogPos());
    reverse.ColumnSelect(Column(2), CPoint(615, 5), false);
    reverse.ColumnSelect(Column(0), CPoint(5, 25), true);
    EXPECT_EQ(Coverage(reverse, false), unsnapped);
    EXPECT_EQ(reverse.GetColumnSelectCoverage(), snapped);
    EXPECT_EQ(Ranges(reverse), ranges);

    // The visitor walks the snapped rectangles.
    struct CRectRecorder : CVisitorLayout {
        void VisitColumnRect(CColumn* column, const CRect& rect) override { rects.emplace_back(column, rect); }
        ColumnRects rects;
    } recorder;
    recorder.VisitSelection(&m_selection, true);
    EXPECT_EQ(recorder.rects, snapped);
}

TEST_F(ColumnSelecterTest, SnappingTakesWholeLinesAndClipsToTheColumn) {
    struct Case {
        const char* name;
        int column;
        CPoint anchor;
        CPoint current;
        CRect snapped;
    };
    const Case cases[] = {
        {"above the first line and below the last", 0, {5, -5}, {25, 90}, CRect(5, 0, 25, 40)},
        {"on a line's bottom edge: the next line", 0, {5, 20}, {25, 20}, CRect(5, 20, 25, 40)},
        {"beyond the column's right edge", 1, {490, 5}, {520, 5}, CRect(490, 0, 500, 20)},
        {"a column without lines", 3, {905, 30}, {925, 30}, CRect(905, 0, 925, 100)},
    };
    for (const Case& c : cases) {
        CSelection selection(m_layout.get(), CLogPos(), CLogPos());
        selection.ColumnSelect(Column(c.column), c.anchor, false);
        selection.ColumnSelect(Column(c.column), c.current, true);
        EXPECT_EQ(selection.GetColumnSelectCoverage(), (ColumnRects{{Column(c.column), c.snapped}})) << c.name;
    }
    // Wholly outside the column: nothing is left.
    CSelection outside(m_layout.get(), CLogPos(), CLogPos());
    outside.ColumnSelect(Column(1), CPoint(510, 5), false);
    outside.ColumnSelect(Column(1), CPoint(520, 5), true);
    EXPECT_TRUE(outside.GetColumnSelectCoverage().empty());
    EXPECT_EQ(Coverage(outside, false).size(), 1u);
}

TEST_F(ColumnSelecterTest, WhatCoversNoTextAddsNoRange) {
    // Between the middles of b and c in the first line: an empty span, no range.
    m_selection.ColumnSelect(Column(0), CPoint(16, 5), false);
    m_selection.ColumnSelect(Column(0), CPoint(24, 5), true);
    ASSERT_TRUE(m_selection.IsColumnSelection());
    EXPECT_EQ(m_selection.GetRangeCount(), 1);
    EXPECT_TRUE(m_selection.empty());
    // Nothing covered: the caret stands at the current point's hit.
    EXPECT_EQ(m_selection.GetCaret(), Pos(0, 2));

    // Dragged back to the anchor's x: no coverage, only the caret at the current point.
    m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    m_selection.ColumnSelect(Column(0), CPoint(5, 30), true);
    EXPECT_TRUE(m_selection.GetColumnSelectCoverage().empty());
    EXPECT_EQ(m_selection.GetRangeCount(), 1);
    EXPECT_EQ(m_selection.GetCaret(), Pos(0, 3));
    EXPECT_TRUE(m_selection.empty());

    // A column without lines puts the caret at the text's start.
    CSelection empty(m_layout.get(), CLogPos(), CLogPos());
    empty.ColumnSelect(Column(3), CPoint(905, 5), false);
    EXPECT_EQ(empty.GetCaret(), Pos(0, 0));
}

TEST_F(ColumnSelecterTest, SelectingTheCurrentPointAgain) {
    m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    const int shows = m_selection.shows;
    const auto ranges = Ranges(m_selection);
    // Extending to where it is: nothing, not even hiding and showing.
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    EXPECT_EQ(m_selection.shows, shows);
    EXPECT_EQ(Ranges(m_selection), ranges);
    // A click there collapses the column selection.
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), false);
    EXPECT_FALSE(m_selection.IsColumnSelection());
    EXPECT_GT(m_selection.shows, shows);
}

TEST_F(ColumnSelecterTest, TheUndoRecordRestoresThePoints) {
    m_selection.ColumnSelect(Column(0), CPoint(5, 25), false);
    EXPECT_EQ(m_selection.GetUndoColumnSelection(), nullptr);
    m_selection.ColumnSelect(Column(2), CPoint(615, 5), true);
    const std::unique_ptr<CUndoColumnSelection> record(m_selection.GetUndoColumnSelection());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetLayout(), m_layout.get());
    EXPECT_EQ(record->GetAnchorColumnIndex(), 0);
    EXPECT_EQ(record->GetCurrentColumnIndex(), 2);
    EXPECT_EQ(record->GetAnchorPoint(), CPoint(5, 25));
    EXPECT_EQ(record->GetCurrentPoint(), CPoint(15, 5));
    const ColumnRects covered = m_selection.GetColumnSelectCoverage();

    // Moving the caret otherwise ends the column selection.
    m_selection.SetCaret(Pos(0, 1), false, nullptr);
    EXPECT_FALSE(m_selection.IsColumnSelection());
    m_selection.UndoColumnSelection(*record);
    EXPECT_TRUE(m_selection.IsColumnSelection());
    EXPECT_EQ(m_selection.GetColumnSelectCoverage(), covered);

    // A record of one x, or of columns the layout no longer has, clears.
    const CUndoColumnSelection flat(m_layout.get(), 0, 2, CPoint(5, 25), CPoint(5, 5));
    m_selection.UndoColumnSelection(flat);
    EXPECT_FALSE(m_selection.IsColumnSelection());
    m_selection.UndoColumnSelection(*record);
    m_selection.UndoColumnSelection(CUndoColumnSelection(m_layout.get(), 0, 9, CPoint(5, 25), CPoint(15, 5)));
    EXPECT_FALSE(m_selection.IsColumnSelection());

    // Copies carry the column selection.
    m_selection.UndoColumnSelection(*record);
    const CSelection copy(m_selection);
    EXPECT_EQ(copy.GetColumnSelectCoverage(), covered);
    CSelection assigned;
    assigned = m_selection;
    EXPECT_EQ(assigned.GetColumnSelectCoverage(), covered);
    m_selection.SetNotColumnSelection();
    assigned = m_selection;
    EXPECT_FALSE(assigned.IsColumnSelection());
}

TEST_F(ColumnSelecterTest, UncomposingItsLayoutClearsIt) {
    m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    const auto ranges = Ranges(m_selection);
    const Kernel::CPtr<CLayout> other(m_root->GetFactory()->NewLayout());
    CUncomposeEvent elsewhere{other.get(), nullptr};
    m_root->GetEventRouter()->OnUncompose(&elsewhere);
    EXPECT_TRUE(m_selection.IsColumnSelection());
    CUncomposeEvent here{m_layout.get(), nullptr};
    m_root->GetEventRouter()->OnUncompose(&here);
    EXPECT_FALSE(m_selection.IsColumnSelection());
    // The ranges stay as they were.
    EXPECT_EQ(Ranges(m_selection), ranges);
}

TEST_F(ColumnSelecterTest, DrawingAColumnSelectionDrawsItsRectangles) {
    m_layout->DrawInvalidArea(DrawInvalidAreaMode::Type(2));
    m_selection.ColumnSelect(Column(0), CPoint(5, 25), false);
    m_selection.ColumnSelect(Column(1), CPoint(315, 5), true);
    TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    m_selection.Draw();
    ASSERT_EQ(recorder.events.size(), 2u);
    // No lower than each column's last line.
    EXPECT_EQ(recorder.events[0].rect, CRect(5, 20, 15, 40));
    EXPECT_EQ(recorder.events[1].rect, CRect(305, 0, 315, 20));
}

} // namespace
} // namespace LayoutTest
