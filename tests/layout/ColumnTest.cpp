// The column on its own and in a layout: neighbours and frame runs, drawing its invalid area,
// its flags, flow box and origin, wrap shapes and clones.
#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/ModelFixture.h"
#include "support/CompositorTestAccess.h"
#include "support/DrawRecorder.h"
#include "support/TestWrapLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CPtr;
using ModelTest::ModelFixture;

// Begins a frame at the columns of the given indexes, whatever the break asked about.
class CScriptedFrame : public CFrame {
public:
    explicit CScriptedFrame(std::set<int> begins) : m_begins(std::move(begins)) {}
    // Notes the asked break type before answering, so a test can later check which kinds of break
    // the column's walks asked about. The type has no effect on the answer, which is just whether
    // the column's index is in m_begins.
    bool IsBegin(const CColumn* column, Break::Type type) override {
        m_asked.push_back(type);
        return m_begins.count(column->GetIndex()) != 0;
    }
    VAlign::Type GetVAlignType(const CColumn*) override { return m_vAlign; }

    std::set<int> m_begins;
    std::vector<Break::Type> m_asked;
    VAlign::Type m_vAlign = VAlign::TopBaseline;
};

// Fixture whose layout is appended to the model's text. Tests add columns with AddColumns, reach
// them by index, and judge edits by what happens to the layout's compositor.
class ColumnTest : public ModelFixture {
protected:
    ColumnTest() : m_layout(new CLayout()) {
        // The text has three lines, so there is a paragraph 2 for Uncomposes to claim as reached.
        m_vantri->SetText(CString(u"a\nb\nc"));
        m_vantri->Append(m_layout.get());
    }
    // Frames are locals of the test bodies and are gone by the time the fixture is destroyed,
    // while the layout still holds the columns. Detaching the columns here keeps them from
    // pointing at dead frames during the rest of the teardown.
    ~ColumnTest() override {
        for (auto& column : *m_layout)
            column->SetFrame(nullptr);
    }

    // count client columns of the box, bound to the frame.
    void AddColumns(int count, CFrame* frame = nullptr, const CRect& box = CRect(0, 0, 100, 100)) {
        for (int i = 0; i < count; ++i) {
            // Box and frame are set while the column has no layout yet, so neither setting can
            // disturb the layout's compositor.
            CPtr<CColumn> column = new CColumn();
            column->SetFlowBox(box);
            column->SetFrame(frame);
            m_layout->ClientAppend(column);
        }
    }
    // A borrowed pointer: the layout keeps the column alive. Overflow columns are counted too,
    // after the client columns, so with two clients and one overflow column index 2 is the
    // overflow one.
    CColumn* Column(int i) const { return m_layout->GetColumn(i); }
    // Tells whether the operation throws the composition away: the compositor is set as if it had
    // reached paragraph 2, and the answer is true if the operation sends it back to 0. The
    // position is set anew on every call, so a table of operations can run one after another.
    bool Uncomposes(const std::function<void()>& operation) const {
        CCompositorTestAccess::ComposedTo(m_layout->GetCompositor(), 2);
        operation();
        return m_layout->GetCompositor()->GetCurrentParagraph() == 0;
    }

    CPtr<CLayout> m_layout;
};

// Neighbours cross the border between client and overflow columns, as column 2 finds column 1
// before it. The last client column, in contrast, stays column 1 although an overflow column
// follows.
TEST_F(ColumnTest, NeighboursAndTheLastClientColumn) {
    AddColumns(2);
    m_layout->AddOverflowColumn();
    EXPECT_EQ(Column(0)->GetPrevColumn(), nullptr);
    EXPECT_EQ(Column(0)->GetNextColumn(), Column(1));
    EXPECT_EQ(Column(2)->GetNextColumn(), nullptr);
    EXPECT_EQ(Column(2)->GetPrevColumn(), Column(1));
    EXPECT_FALSE(Column(0)->IsLastClient());
    EXPECT_TRUE(Column(1)->IsLastClient());
    EXPECT_FALSE(Column(2)->IsLastClient());
    EXPECT_EQ(m_layout->GetLastClientColumn(), Column(1));
    // Nothing is composed into any of them yet.
    EXPECT_EQ(Column(0)->GetNextColumnWithText(), nullptr);
    EXPECT_EQ(Column(2)->GetPrevColumnWithText(), nullptr);
    EXPECT_TRUE(*Column(0) < *Column(1));

    // A column outside a layout has no neighbours and so forms a frame run of its own, of which it
    // is both first and last.
    const CPtr<CColumn> loose = new CColumn();
    EXPECT_EQ(loose->GetNextColumn(), nullptr);
    EXPECT_TRUE(loose->IsLastInFrame());
    EXPECT_EQ(loose->GetFirstInFrame(), loose.get());
}

// Beginnings at 0 and 3 split the five columns into the runs 0 to 2 and 3 to 4. Column 2 therefore
// has no next column in its frame, although column 3 follows it in the layout.
TEST_F(ColumnTest, FrameRunsFollowTheFramesOwnBeginnings) {
    CScriptedFrame frame({0, 3});
    AddColumns(5, &frame);
    struct Case {
        int column;
        int first, last, next;  // next -1: none
        bool lastInFrame;
    };
    const Case cases[] = {
        {0, 0, 2, 1, false}, {1, 0, 2, 2, false}, {2, 0, 2, -1, true}, {3, 3, 4, 4, false}, {4, 3, 4, -1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Column(c.column)->GetFirstInFrame(), Column(c.first)) << c.column;
        EXPECT_EQ(Column(c.column)->GetLastInFrame(), Column(c.last)) << c.column;
        EXPECT_EQ(Column(c.column)->GetNextInFrame(), c.next < 0 ? nullptr : Column(c.next)) << c.column;
        EXPECT_EQ(Column(c.column)->IsLastInFrame(), c.lastInFrame) << c.column;
    }
    // Finding a run must ask about frame breaks and no other kind; a frame may answer differently
    // for another type.
    for (const Break::Type type : frame.m_asked)
        EXPECT_EQ(type, Break::Frame);

    // A frame that never begins: one run, from the first column to the last.
    frame.m_begins.clear();
    // Column 0 ends the backward walk because nothing precedes it, even though the frame denies
    // that it begins there.
    EXPECT_EQ(Column(4)->GetFirstInFrame(), Column(0));
    EXPECT_EQ(Column(0)->GetLastInFrame(), Column(4));
    EXPECT_TRUE(Column(4)->IsLastInFrame());
    EXPECT_FALSE(Column(3)->IsLastInFrame());
}

// Two ways to use up an invalid area are compared: DrawInvalidArea, where the mode and the
// compositor's progress decide, and Draw with a rectangle, which takes what it covers. A refused
// request must leave the area as it was, so that it can still be drawn later.
TEST_F(ColumnTest, DrawingTheInvalidArea) {
    AddColumns(1);
    CColumn* column = Column(0);
    // Collects the draw events sent through the root's event router; events is a reference into
    // the recorder, so clearing it empties the recorder itself.
    TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    std::vector<CDrawEvent>& events = recorder.events;
    const CRect invalid(0, 0, 100, 100);
    struct Case {
        const char* what;
        CRect invalid;
        std::optional<DrawInvalidAreaMode::Type> mode;  // none: Draw(rect, true)
        CRect rect;
        bool composed;  // the compositor has passed the column
        // The expected result of DrawInvalidArea; rows that call Draw do not read it.
        bool answer;
        std::optional<CRect> drawn;
        // The flag carried by the draw event. In this table it is false for the area drawn after
        // composition has passed the column, and true for the areas drawn before that.
        bool flag;
        // What must still be invalid after the call.
        CRect left;
    };
    // In the row above the bottom, the rectangle (10, 0, 20, 40) is narrower than the invalid
    // area, yet the event covers the area's full width down to 40, and (0, 40, 100, 100) remains.
    // With a bottom of 150 the event reaches 150 and nothing remains. A rectangle at x 200 misses
    // the area, so no event is sent.
    const Case cases[] = {
        {"nothing invalid", CRect(), DrawInvalidAreaMode::Always, {}, true, false, {}, false, CRect()},
        {"mode 0, not composed", invalid, DrawInvalidAreaMode::ComposedVisible, {}, false, false, {}, false, invalid},
        {"mode 0, composed", invalid, DrawInvalidAreaMode::ComposedVisible, {}, true, true, invalid, false, CRect()},
        {"mode 1 without lines", invalid, DrawInvalidAreaMode::ComposedLines, {}, true, false, {}, false, invalid},
        {"mode 2, not composed", invalid, DrawInvalidAreaMode::Always, {}, false, true, invalid, true, CRect()},
        {"another mode", invalid, DrawInvalidAreaMode::Type(7), {}, false, true, invalid, true, CRect()},
        {"draw above the bottom", invalid, {}, CRect(10, 0, 20, 40), false, true, CRect(0, 0, 100, 40), true,
         CRect(0, 40, 100, 100)},
        {"draw below the bottom", invalid, {}, CRect(10, 50, 20, 150), false, true, CRect(0, 0, 100, 150), true,
         CRect()},
        {"draw beside the area", invalid, {}, CRect(200, 0, 300, 40), false, true, {}, false, invalid},
    };
    for (const Case& c : cases) {
        events.clear();
        // Several rows leave an invalid area behind. Drawing over the whole int range uses it up,
        // and the events of that drawing are dropped, so the row starts with no area and no
        // events.
        column->Draw(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), false);
        events.clear();
        column->AddInvalidArea(c.invalid);
        // The column has index 0: a compositor filling column 1 has passed it, one filling column
        // 0 has not.
        CCompositorTestAccess::FillingColumn(m_layout->GetCompositor(), c.composed ? 1 : 0);
        if (c.mode) {
            EXPECT_EQ(column->DrawInvalidArea(*c.mode), c.answer) << c.what;
        } else {
            column->Draw(c.rect, true);
        }
        // This must be an ASSERT, since events[0] is read below and would not exist if the
        // expected event were missing.
        ASSERT_EQ(events.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_EQ(events[0].column, column) << c.what;
            EXPECT_EQ(events[0].rect, *c.drawn) << c.what;
            EXPECT_EQ(events[0].flag, c.flag) << c.what;
        }
        EXPECT_EQ(column->GetInvalidRect(), c.left) << c.what;
    }

    // Without a layout the area grows, and drawing it tells nobody.
    const CPtr<CColumn> loose = new CColumn();
    loose->AddInvalidArea(CRect(0, 0, 5, 5));
    loose->AddInvalidArea(CRect(10, 10, 20, 20));
    // The area is kept as one bounding rectangle, so the gap between the two added parts, from 5
    // to 10, becomes invalid as well.
    EXPECT_EQ(loose->GetInvalidRect(), CRect(0, 0, 20, 20));
    EXPECT_TRUE(loose->DrawInvalidArea(DrawInvalidAreaMode::Always));
    EXPECT_FALSE(loose->HasInvalidArea());
}

// The rows share one column and depend on their order. The equal shapes are equal because the row
// before has just stored (1, 1, 2, 2), and the same host shapes are compared while the column has
// none.
TEST_F(ColumnTest, WhatUncomposesAndWhatOnlyStores) {
    AddColumns(1);
    CColumn* column = Column(0);
    struct Case {
        const char* what;
        std::function<void()> operation;
        bool uncomposes;
    };
    const Case cases[] = {
        {"overflow", [&] { column->SetIsOverflow(); }, false},
        {"single line", [&] { column->SetIsSingleLineOnly(true); }, true},
        {"frame", [&] { column->SetFrame(CFrame::GetNullFrame()); }, false},
        {"index", [&] { column->SetIndex(0); }, false},
        {"box without uncomposing", [&] { column->SetFlowBoxNoUncompose(CRect(0, 0, 50, 50)); }, false},
        {"the same origin and box", [&] { column->SetArtisticOriginAndFlowBox(column->GetArtisticOrigin(), column->GetFlowBox()); }, false},
        {"another box", [&] { column->SetFlowBox(CRect(0, 0, 60, 60)); }, true},
        {"another origin", [&] { column->SetArtisticOrigin(CPoint(5, 5)); }, true},
        {"the same host shapes", [&] { column->SetWrapShapes(CColumn::WrapShapes(column->wbegin(), column->wend()), WrapSource::Host); }, false},
        {"other host shapes", [&] { column->SetWrapShapes({new CWrapShapeCopy(CRect(1, 1, 2, 2))}, WrapSource::Host); }, true},
        {"equal host shapes", [&] { column->SetWrapShapes({new CWrapShapeCopy(CRect(1, 1, 2, 2))}, WrapSource::Host); }, false},
        {"a shape added", [&] { column->AddWrapShape(new CWrapShapeCopy(CRect(3, 3, 4, 4))); }, false},
    };
    // Equality of shapes goes by content: the equal host shape is a new object, yet it does not
    // uncompose.
    for (const Case& c : cases)
        EXPECT_EQ(Uncomposes(c.operation), c.uncomposes) << c.what;
    // The box was last set to (0, 0, 60, 60); moving the origin to (5, 5) shifted it by 5 in both
    // directions.
    EXPECT_EQ(column->GetFlowBox(), CRect(5, 5, 65, 65));
    EXPECT_TRUE(column->IsOverflow());

    // Shapes change composition only outside artistic text.
    m_layout->SetIsArtistic(true);
    // Two shapes are held by now, the one set and the one added, and both go. In normal text such
    // a change would uncompose; here they are removed and the composition stays.
    EXPECT_FALSE(Uncomposes([&] { column->SetWrapShapes({}, WrapSource::Host); }));
    EXPECT_EQ(column->wsize(), 0);
}

// When the box changes, the origin's x is taken from the alignment and its y from the vertical
// alignment. TopBaseline and Justify keep the old distance from the box's top to the origin, here
// 30, while Top, Center and Bottom use the new box alone.
TEST_F(ColumnTest, TheOriginFollowsTheBoxAsTheAlignmentsKeepIt) {
    CScriptedFrame frame({0});
    AddColumns(1, &frame, CRect(0, 0, 100, 100));
    CColumn* column = Column(0);
    column->SetArtisticOriginNoUncompose(CPoint(0, 30));
    struct Case {
        Align::Type align;
        VAlign::Type vAlign;
        CPoint origin;
    };
    // The box (10, 20, 70, 120); the first baseline stays 30 below the top.
    const Case cases[] = {
        {Align::Left, VAlign::TopBaseline, CPoint(10, 50)}, {Align::Center, VAlign::Center, CPoint(40, 70)},
        {Align::Right, VAlign::Bottom, CPoint(70, 120)},    {Align::ForceJustify, VAlign::Top, CPoint(10, 20)},
        {Align::Justify, VAlign::Justify, CPoint(10, 50)},
    };
    for (const Case& c : cases) {
        m_layout->SetArtisticAlignType(c.align);
        frame.m_vAlign = c.vAlign;
        // Both box and origin are set afresh, because the preceding row moved them and its
        // distance to the top would otherwise carry over, for instance 0 after the Top row.
        column->SetFlowBoxNoUncompose(CRect(0, 0, 100, 100));
        column->SetArtisticOriginNoUncompose(CPoint(0, 30));
        column->SetFlowBox(CRect(10, 20, 70, 120));
        EXPECT_EQ(column->GetArtisticOrigin(), c.origin) << c.align << c.vAlign;
    }
    // The box moves with the origin.
    column->SetArtisticOrigin(CPoint(0, 0));
    // The last row left the origin at (10, 50) and the box at (10, 20, 70, 120). The step to (0,
    // 0) is -10 and -50, which gives (0, -30, 60, 70).
    EXPECT_EQ(column->GetFlowBox(), CRect(0, -30, 60, 70));
    // The layout's alignment puts every client column's origin in its box.
    frame.m_vAlign = VAlign::Bottom;
    m_layout->SetArtisticAlignTypeAndOrigins(Align::Center);
    // Center of 0 to 60 is 30, and the box's bottom is 70.
    EXPECT_EQ(column->GetArtisticOrigin(), CPoint(30, 70));
}

// The same client column is asked three times as the state changes: in normal text it honours
// column breaks, in an artistic layout it ignores them.
TEST_F(ColumnTest, ColumnBreaksAreIgnoredInOverflowNoteAndArtisticColumns) {
    AddColumns(1);
    m_layout->AddOverflowColumn();
    EXPECT_FALSE(Column(0)->IsIgnoreColumnBreakRequests());
    EXPECT_TRUE(Column(1)->IsIgnoreColumnBreakRequests());
    m_layout->SetIsArtistic(true);
    EXPECT_TRUE(Column(0)->IsIgnoreColumnBreakRequests());
    // The single line setting outweighs the artistic layout, so column breaks count again.
    Column(0)->SetIsSingleLineOnly(true);
    EXPECT_FALSE(Column(0)->IsIgnoreColumnBreakRequests());
}

TEST_F(ColumnTest, AShapeOfANoteIsNotAddedInANoteBody) {
    static int standIn = 0;
    // The pointer leads to an int, not to a CGlyphNote, so nothing may read through it; it has to
    // be taken back before the fixture tears the model down.
    m_vantri->SetIsNote(reinterpret_cast<CGlyphNote*>(&standIn));
    AddColumns(1);
    CColumn* column = Column(0);
    // The column is neither overflow nor artistic; being in a note's body is enough to ignore
    // column breaks.
    EXPECT_TRUE(column->IsIgnoreColumnBreakRequests());
    for (const auto source : {WrapSource::Host, WrapSource::NotePlacement, WrapSource::PlaceHolderObject}) {
        const CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(0, 0, 5, 5));
        shape->SetSource(source);
        column->AddWrapShape(shape.get());
    }
    // Three shapes are offered and two are kept: the one from note placement is turned away,
    // without an error to the caller.
    EXPECT_EQ(column->wsize(), 2);
    m_vantri->SetIsNote(nullptr);
}

TEST_F(ColumnTest, ShapesLeaveByOwnerAndBySource) {
    const CPtr<CColumn> column = new CColumn();
    const CPtr<CColumn> owner = new CColumn();
    for (const auto source : {WrapSource::Host, WrapSource::NotePlacement, WrapSource::PlaceHolderObject,
                              WrapSource::NotePlacement}) {
        const CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(0, 0, 5, 5));
        shape->SetSource(source);
        if (source == WrapSource::NotePlacement)
            shape->SetOwner(owner.get());
        column->AddWrapShape(shape.get());
    }
    // Both note placement shapes carry this owner and go together, leaving the Host and
    // PlaceHolderObject shapes.
    column->RemoveOwnedWrapShapes(owner.get());
    EXPECT_EQ(column->wsize(), 2);
    // Sources combine as bits, so one call can remove several kinds. The cast is needed because
    // joining two enumerators with | yields an int.
    column->RemoveWrapShapes(WrapSource::Type(WrapSource::Host | WrapSource::NotePlacement));
    ASSERT_EQ(column->wsize(), 1);
    EXPECT_EQ(column->wbegin()->get()->GetSource(), WrapSource::PlaceHolderObject);
}

// Shapes cut a line in the order the column holds them; once an Inside shape makes the flow
// shape irregular, a line that no Inside shape overlaps keeps no box at all.
TEST_F(ColumnTest, ShapesCutALineInOrderAndAnIrregularFlowShapeKeepsTextInside) {
    using Intervals = IWrapLine::CIntervals;
    const auto shape = [](const CRect& box, WrapStyle::Type style) {
        const CPtr<CWrapShape> made = new CWrapShapeCopy(box);
        made->SetWrapStyle(style);
        return made;
    };
    // A fresh line from 0 to 100 is cut on each call, so cuts made for one check do not show up in
    // the next.
    const auto boxes = [](const CColumn& column, int top, int bottom) {
        TestSupport::CTestWrapLine line(0, top, 100, bottom);
        column.ApplyWrapShapes(&line);
        return line.GetBoxes();
    };
    const CPtr<CColumn> column = new CColumn();
    // The CPtr returned by the helper ends with this statement, so the column must hold its own
    // reference to the shape.
    column->AddWrapShape(shape(CRect(60, 0, 70, 50), WrapStyle::Square).get());
    column->AddWrapShape(shape(CRect(20, 0, 30, 50), WrapStyle::Square).get());
    // The shape added first cuts 0 to 100 into 0 to 60 and 71 to 100; the second then cuts the
    // left part into 0 to 20 and 31 to 60. An interval ends on a shape's left edge and the next
    // one starts one past its right edge.
    EXPECT_EQ(boxes(*column, 10, 20), (Intervals{{0, 20}, {31, 60}, {71, 100}}));
    EXPECT_EQ(boxes(*column, 60, 70), (Intervals{{0, 100}}));

    column->AddWrapShape(shape(CRect(10, 0, 90, 40), WrapStyle::Inside).get());
    ASSERT_TRUE(column->IsIrregularFlowShape());
    // The Inside shape works the other way round: it keeps what lies between 10 and 90, so the
    // outer intervals shrink while the cuts of the Square shapes stay.
    EXPECT_EQ(boxes(*column, 10, 20), (Intervals{{10, 20}, {31, 60}, {71, 90}}));
    // The Square shapes still reach this line, but the Inside shape ends at 40, and so the line
    // gets no box.
    EXPECT_EQ(boxes(*column, 45, 55), Intervals{});
    EXPECT_EQ(boxes(*column, 60, 70), Intervals{});
    // The shape's bottom edge itself still counts: 40 is met by a bottom of 40, while 41 is past
    // it.
    EXPECT_TRUE(column->HasInsideFlowShapeBelow(40));
    EXPECT_FALSE(column->HasInsideFlowShapeBelow(41));
}

// The source column is an overflow column given a frame, an invalid area and advances, so that
// each of these has something to lose in the clone.
TEST_F(ColumnTest, AClonesIsAClientColumnWithWhatTheHostGave) {
    CScriptedFrame frame({0});
    AddColumns(1, &frame, CRect(10, 20, 30, 40));
    m_layout->AddOverflowColumn();
    CColumn* column = Column(1);
    column->SetFrame(&frame);
    column->SetIsSingleLineOnly(true);
    column->SetArtisticOriginNoUncompose(CPoint(1, 2));
    column->AddInvalidArea(CRect(0, 0, 5, 5));
    column->SetVAlignAdvances({1, 2, 3});
    for (const auto source : {WrapSource::Host, WrapSource::PlaceHolderObject}) {
        const CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(0, 0, 5, 5));
        shape->SetSource(source);
        column->AddWrapShape(shape.get());
    }
    const CPtr<CColumn> clone = column->Clone();
    EXPECT_EQ(clone->GetFlowBox(), column->GetFlowBox());
    EXPECT_EQ(clone->GetArtisticOrigin(), CPoint(1, 2));
    EXPECT_TRUE(clone->IsSingleLineOnly());
    ASSERT_EQ(clone->wsize(), 1);
    // The shape object is shared, not copied, so a later change to it shows in both columns. The
    // PlaceHolderObject shape is not taken over.
    EXPECT_EQ(clone->wbegin()->get(), column->wbegin()->get());
    EXPECT_FALSE(clone->IsOverflow());
    EXPECT_EQ(clone->GetLayout(), nullptr);
    // A clone starts without a frame of its own; it has to be given one before it belongs to the
    // original's frame run.
    EXPECT_EQ(clone->GetFrame(), CFrame::GetNullFrame());
    EXPECT_FALSE(clone->HasInvalidArea());
    EXPECT_EQ(clone->GetVAlignAdvances(), CVAlignAdvances{});
}

} // namespace
} // namespace LayoutTest
