// The frame: the null frame's answers, what a frame asks its parent and what it answers itself,
// page numbers as text, and fitting an anchored object's shape into an area and clear of the
// shapes of a frame run.
#include "base/MemFiles.h"
#include "base/Persist.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Reports.h"
#include "model/glyphs/GlyphString.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CPtr;
using Platform::RecordingAssertHandler;

std::string TextOf(const CGlyphString& text) { return text.AsCString().ToUtf8(); }

// The column gets neither a layout nor a frame, so the null frame answers for it until a test sets
// another.
CPtr<CColumn> ColumnOf(const CRect& box) {
    CPtr<CColumn> column = new CColumn();
    column->SetFlowBox(box);
    return column;
}

// Answers are turned into text so that one table can hold flags, numbers, rectangles and strings;
// a flag prints as 1 or 0.
TEST(FrameTest, TheNullFrameAnswersForASingleTextFrame) {
    const CPtr<CColumn> column = ColumnOf(CRect(1, 2, 30, 40));
    CFrame* frame = CFrame::GetNullFrame();
    // A column without a frame reports the null frame and not a null pointer, so its questions can
    // be passed on without a check.
    ASSERT_EQ(column->GetFrame(), frame);
    EXPECT_EQ(frame->GetParentFrame(), nullptr);
    struct Case {
        const char* what;
        std::function<std::string()> answer;
        std::string expected;
    };
    // The text starts as x to tell adding from replacing: the page number is appended and gives
    // x0, while the web page info empties the text.
    const auto text = [](const std::function<void(CGlyphString&)>& fill) {
        CGlyphString s(u"x");
        fill(s);
        return TextOf(s);
    };
    // The visible area is the column's own box, checked by its left 1 and its bottom 40. In the
    // properties row the 1 says that reading and writing both succeeded, and the 0 that no value
    // was put into the node.
    const Case cases[] = {
        {"begins", [&] { return std::to_string(column->IsBegin(Break::Frame)); }, "1"},
        {"page number", [&] { return std::to_string(column->GetPageNumber()); }, "0"},
        {"page number text", [&] { return text([&](CGlyphString& s) { column->AddPageNumber(&s); }); }, "x0"},
        {"web page info", [&] { return text([&](CGlyphString& s) { column->AddWebPageInfo(3, &s); }); }, ""},
        {"visible area", [&] { const CRect r = column->GetVisibleArea(); return std::to_string(r.left) + "," + std::to_string(r.bottom); }, "1,40"},
        {"vertical alignment", [&] { return std::to_string(column->GetVAlignType()); }, "0"},
        {"ignores column breaks", [&] { return std::to_string(column->IsIgnoreColumnBreakRequests()); }, "0"},
        {"irregular flow shape", [&] { return std::to_string(column->IsIrregularFlowShape()); }, "0"},
        {"properties", [&] { Kernel::CClassPropertyNode node(u"f"); return std::to_string(frame->GetProperties(&node) && frame->SetProperties(&node)) + std::to_string(node.GetValueCount()); }, "10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.what;

    // An Inside shape makes the flow shape irregular.
    const CPtr<CWrapShape> inside = new CWrapShapeCopy(CRect(0, 0, 5, 5));
    inside->SetWrapStyle(WrapStyle::Inside);
    column->AddWrapShape(inside.get());
    EXPECT_TRUE(column->IsIrregularFlowShape());
    // An overflow column ignores column breaks, artistic or not.
    column->SetIsOverflow();
    EXPECT_TRUE(column->IsIgnoreColumnBreakRequests());
}

// The frame overrides the number alone, so the text comes from CFrame's own AddPageNumber, which
// must use the overridden number.
TEST(FrameTest, PageNumbersAsText) {
    struct CNumbered : CFrame {
        int number = 0;
        int GetPageNumber(const CColumn*) override { return number; }
    } frame;
    const CPtr<CColumn> column = new CColumn();
    column->SetFrame(&frame);
    struct Case {
        int number;
        std::vector<std::string> glyphs;
    };
    // INT_MIN is the edge case: its positive counterpart does not fit in an int, so the digits
    // cannot be had by simply negating the number. Zero must still give one digit.
    const Case cases[] = {
        {12, {"1", "2"}}, {-3, {"-", "3"}}, {0, {"0"}}, {INT_MIN, {"-", "2", "1", "4", "7", "4", "8", "3", "6", "4", "8"}}};
    for (const Case& c : cases) {
        frame.number = c.number;
        CGlyphString text;
        column->AddPageNumber(&text);
        std::vector<std::string> glyphs;
        // Glyphs are compared one at a time, which shows that the sign and each digit are glyphs
        // of their own, in reading order.
        for (const auto& glyph : text)
            glyphs.push_back(CString(std::u16string(1, glyph->GetUnicode())).ToUtf8());
        EXPECT_EQ(glyphs, c.glyphs) << c.number;
    }
    column->SetFrame(nullptr);
}

// Answers every question itself and notes which were asked.
class CRecordingParent : public CFrame {
public:
    // The comma operator notes the call and then yields the answer. The answers differ from those
    // of a plain frame, here false where the null frame says true, so a child that answered by
    // itself would be noticed even without the list.
    bool IsBegin(const CColumn*, Break::Type) override { return Note("IsBegin"), false; }
    bool IsIrregularFlowShape(const CColumn*) override { return Note("IsIrregularFlowShape"), true; }
    bool IsIgnoreColumnBreakRequests(const CColumn*) override { return Note("IsIgnoreColumnBreakRequests"), true; }
    int GetPageNumber(const CColumn*) override { return Note("GetPageNumber"), 7; }
    void AddPageNumber(CGlyphString*, const CColumn*) override { Note("AddPageNumber"); }
    void AddWebPageInfo(int, CGlyphString*, const CColumn*) override { Note("AddWebPageInfo"); }
    VAlign::Type GetVAlignType(const CColumn*) override { return Note("GetVAlignType"), VAlign::Bottom; }
    CRect GetVisibleArea(const CColumn*) override { return Note("GetVisibleArea"), CRect(1, 1, 2, 2); }
    void Serialize(CArchive&) override { Note("Serialize"); }
    bool GetProperties(IClassProperty*) override { return Note("GetProperties"), true; }
    bool SetProperties(IClassProperty*) override { return Note("SetProperties"), true; }
    void AddNoteColumn(CColumn*, CColumn*) override { Note("AddNoteColumn"); }
    void RemoveNoteColumn(CColumn*, CColumn*) override { Note("RemoveNoteColumn"); }
    bool TryFitWrapShape(const CColumn*, CWrapShape*, const CRect&, const CSize&, bool) override {
        return Note("TryFitWrapShape"), false;
    }

    // The names of the methods called, in order; a test clears it between questions.
    std::vector<std::string> m_asked;

private:
    void Note(const char* name) { m_asked.emplace_back(name); }
};

// Questions about where a column stands go up to the parent, while those about the flow shape,
// storage, properties and note columns are answered by the child itself.
TEST(FrameTest, AChildAsksItsParentTheQuestionsOfWhereAColumnStands) {
    CRecordingParent parent;
    // Nothing but the parent link is overridden, so the behaviour under test is that of CFrame.
    struct CChild : CFrame {
        CFrame* parent = nullptr;
        CFrame* GetParentFrame() const override { return parent; }
    } child;
    child.parent = &parent;
    const CPtr<CColumn> column = ColumnOf(CRect(0, 0, 10, 10));
    column->SetFrame(&child);
    CGlyphString text(u"x");
    const CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(0, 0, 1, 1));
    struct Case {
        const char* name;
        std::function<void()> ask;
        bool forwarded;
    };
    // The flow shape row shows the difference by its value as well: the parent would say true, but
    // the child finds no Inside shape in the column and says false. The property rows pass null,
    // which the child's own methods accept and answer with true.
    const Case cases[] = {
        {"IsBegin", [&] { EXPECT_FALSE(column->IsBegin(Break::Frame)); }, true},
        {"IsIgnoreColumnBreakRequests", [&] { EXPECT_TRUE(column->IsIgnoreColumnBreakRequests()); }, true},
        {"GetPageNumber", [&] { EXPECT_EQ(column->GetPageNumber(), 7); }, true},
        {"AddPageNumber", [&] { column->AddPageNumber(&text); }, true},
        {"AddWebPageInfo", [&] { column->AddWebPageInfo(1, &text); }, true},
        {"GetVAlignType", [&] { EXPECT_EQ(column->GetVAlignType(), VAlign::Bottom); }, true},
        {"GetVisibleArea", [&] { EXPECT_EQ(column->GetVisibleArea(), CRect(1, 1, 2, 2)); }, true},
        {"TryFitWrapShape", [&] { EXPECT_FALSE(column->TryFitWrapShape(shape.get(), CRect(0, 0, 9, 9), CSize(), false)); }, true},
        {"IsIrregularFlowShape", [&] { EXPECT_FALSE(column->IsIrregularFlowShape()); }, false},
        {"Serialize", [&] { CMemFile file; CArchive ar(&file, CArchive::store); child.Serialize(ar); }, false},
        {"GetProperties", [&] { EXPECT_TRUE(child.GetProperties(nullptr)); }, false},
        {"SetProperties", [&] { EXPECT_TRUE(child.SetProperties(nullptr)); }, false},
        {"AddNoteColumn", [&] { child.AddNoteColumn(column.get(), column.get()); }, false},
        {"RemoveNoteColumn", [&] { child.RemoveNoteColumn(column.get(), column.get()); }, false},
    };
    for (const Case& c : cases) {
        // The whole list is compared below, so leftovers of the preceding row would fail it.
        // Comparing it whole also proves that a forwarded question reaches the parent once and
        // brings no others with it.
        parent.m_asked.clear();
        c.ask();
        EXPECT_EQ(parent.m_asked, c.forwarded ? std::vector<std::string>{c.name} : std::vector<std::string>{})
            << c.name;
    }
    // The recording parent adds nothing to the text, so x shows that the child did not add its own
    // page number or empty the text after forwarding.
    EXPECT_EQ(TextOf(text), "x");
    column->SetFrame(nullptr);
}

// ---- fitting a shape ---------------------------------------------------------------------------

class FrameFitTest : public ::testing::Test {
protected:
    // Both members are already built by their initializers when this body runs.
    FrameFitTest() { m_layout->ClientAppend(m_column); }

    // A Square shape of the rectangle, in the column; owner null.
    CPtr<CWrapShape> Obstacle(const CRect& rect) {
        CPtr<CWrapShape> shape = new CWrapShapeCopy(rect);
        m_column->AddWrapShape(shape.get());
        return shape;
    }

    CPtr<CLayout> m_layout = new CLayout();
    CPtr<CColumn> m_column = ColumnOf(CRect(0, 0, 1000, 1000));
};

// The limits keep coordinate differences within an int: from -2^30 to 2^30 - 1 is 2^31 - 1, which
// is exactly INT_MAX. Areas that reach further, or that do so once widened by the borders, are cut
// to this range before the shape is moved.
TEST_F(FrameFitTest, TheAreaWidenedByTheBordersSaturatesAtTwoToTheThirty) {
    constexpr int low = CFrame::c_lowestCoordinate;
    constexpr int high = CFrame::c_highestCoordinate;
    constexpr int half = 1 << 29;
    EXPECT_EQ(low, -(1 << 30));
    EXPECT_EQ(high, (1 << 30) - 1);
    struct Case {
        const char* what;
        // The outline is given without the borders. The area holds for the outline too, which is
        // why the borders may stick out of it.
        CRect outline;
        CRect borders;
        CRect area;
        CRect box;  // the shape's box, borders included, afterwards
    };
    // In the second row the shape goes right by 30 to reach 0 and up by 20 to end at 100, keeping
    // its size of 10 by 30. In the third, a left border of 5 makes the box start at -35 and widens
    // the area to -5, so the same step of 30 puts the outline at 0. In the last, taking a border
    // of 5 from INT_MIN would overflow without the limit; the box, 20 wide with its borders, lands
    // on the lowest coordinate.
    const Case cases[] = {
        {"inside already", CRect(10, 10, 20, 20), CRect(), CRect(0, 0, 100, 100), CRect(10, 10, 20, 20)},
        {"moved in by the least distance", CRect(-30, 90, -20, 120), CRect(), CRect(0, 0, 100, 100),
         CRect(0, 70, 10, 100)},
        {"the borders widen the area", CRect(-30, 10, -20, 20), CRect(5, 0, 0, 0), CRect(0, 0, 100, 100),
         CRect(-5, 10, 10, 20)},
        {"an area beyond -2^30", CRect(low - 100, low - 100, low - 90, low - 90), CRect(),
         CRect(INT_MIN, INT_MIN, 0, 0), CRect(low, low, low + 10, low + 10)},
        {"an area beyond 2^30 - 1", CRect(high + 50, high + 50, high + 60, high + 60), CRect(),
         CRect(0, 0, INT_MAX, INT_MAX), CRect(high - 10, high - 10, high, high)},
        {"a left border past -2^30", CRect(-half - 100, 0, -half - 90, 10), CRect(half, 0, 0, 0),
         CRect(low + 10, 0, 100, 100), CRect(low, 0, -half + 10, 10)},
        {"a right border past 2^30 - 1", CRect(half + 90, 0, half + 100, 10), CRect(0, 0, half, 0),
         CRect(0, 0, high - 9, 100), CRect(half - 11, 0, high, 10)},
        {"borders around the whole range", CRect(INT_MIN + 10, 0, INT_MIN + 20, 10), CRect(5, 5, 5, 5),
         CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(low, -5, low + 20, 15)},
    };
    for (const Case& c : cases) {
        const CPtr<CWrapShapeCopy> shape = new CWrapShapeCopy(c.outline);
        shape->SetBorders(c.borders);
        // A size of zero asks for fitting alone, so no obstacle can influence the result.
        EXPECT_TRUE(m_column->TryFitWrapShape(shape.get(), c.area, CSize(0, 0), false)) << c.what;
        EXPECT_EQ(shape->GetBBox(), c.box) << c.what;
    }
}

// The signs of the size name the directions in which the shape may move. The last argument lets
// the first step, getting into the area, ignore that restriction; avoiding the obstacles still
// keeps to it.
TEST_F(FrameFitTest, ASizeAsksTheShapeToAvoidTheFrameRunsShapes) {
    const CPtr<CWrapShape> obstacle = Obstacle(CRect(0, 0, 50, 50));
    const CRect area(0, 0, 1000, 1000);
    // Without a size nothing is avoided.
    const CPtr<CWrapShapeCopy> still = new CWrapShapeCopy(CRect(10, 10, 20, 20));
    EXPECT_TRUE(m_column->TryFitWrapShape(still.get(), area, CSize(0, 0), false));
    EXPECT_EQ(still->GetBBox(), CRect(10, 10, 20, 20));
    // Moving right clears the obstacle.
    const CPtr<CWrapShapeCopy> moved = new CWrapShapeCopy(CRect(10, 10, 20, 20));
    // The shape stops at 50, the obstacle's right edge: touching edges do not count as
    // overlapping. Neither shape has an owner here, and two missing owners are not taken for the
    // same owner.
    EXPECT_TRUE(m_column->TryFitWrapShape(moved.get(), area, CSize(1, 0), false));
    EXPECT_EQ(moved->GetBBox(), CRect(50, 10, 60, 20));
    // Moving only left, the shape cannot get into the area; fitting as if without a size it
    // can, and then avoids the obstacle.
    const CPtr<CWrapShapeCopy> outside = new CWrapShapeCopy(CRect(-20, 10, -10, 20));
    // The shape would have to go right by 20 to enter the area, which a leftward size forbids. A
    // failed attempt leaves the shape where it was.
    EXPECT_FALSE(m_column->TryFitWrapShape(outside.get(), area, CSize(-1, 0), false));
    EXPECT_EQ(outside->GetBBox(), CRect(-20, 10, -10, 20));
    // Fitted freely, the shape would stand at 0 to 10, on the obstacle. Clearing it to the left
    // would lead out of the area, so this still fails, while the rightward size below ends at 50.
    EXPECT_FALSE(m_column->TryFitWrapShape(outside.get(), area, CSize(-1, 0), true));
    EXPECT_TRUE(m_column->TryFitWrapShape(outside.get(), area, CSize(1, 0), true));
    EXPECT_EQ(outside->GetBBox(), CRect(50, 10, 60, 20));
    // The shape's own owner's shapes are no obstacle.
    const CPtr<CColumn> owner = new CColumn();
    // Giving the obstacle and the new shape one owner lets them overlap, so the shape stays at 10
    // although it may move right.
    obstacle->SetOwner(owner.get());
    const CPtr<CWrapShapeCopy> own = new CWrapShapeCopy(CRect(10, 10, 20, 20));
    own->SetOwner(owner.get());
    EXPECT_TRUE(m_column->TryFitWrapShape(own.get(), area, CSize(1, 0), false));
    EXPECT_EQ(own->GetBBox(), CRect(10, 10, 20, 20));
}

// Clearing one obstacle can push the shape onto another that was already checked, so the obstacles
// are gone through again until a round moves nothing. The number of rounds is limited, so a long
// chain ends in failure.
TEST_F(FrameFitTest, AvoidingGoesRoundTheRunUntilNothingMovesAndGivesUpAfterTenRounds) {
    // Each round the rectangle clears one more obstacle, met only after it was checked.
    const auto lineUp = [&](int count) {
        m_column->RemoveWrapShapes(WrapSource::Host);
        // The obstacles stand side by side from 10 onwards but are added from right to left. The
        // one the shape is pushed onto has therefore just been passed, and a round cannot clear
        // more than one.
        for (int k = count; k >= 1; --k)
            Obstacle(CRect(10 * k, 0, 10 * k + 10, 10));
    };
    const CRect area(0, 0, 1000, 1000);
    lineUp(9);
    const CPtr<CWrapShapeCopy> shape = new CWrapShapeCopy(CRect(5, 0, 15, 10));
    // From 5 the shape meets the obstacle at 10 and goes to 20 in the first round, to 30 in the
    // second and to 100 in the ninth. One more round finds nothing to clear and ends the search.
    EXPECT_TRUE(m_column->TryFitWrapShape(shape.get(), area, CSize(1, 0), false));
    EXPECT_EQ(shape->GetBBox(), CRect(100, 0, 110, 10));

    lineUp(12);
    const CPtr<CWrapShapeCopy> stuck = new CWrapShapeCopy(CRect(5, 0, 15, 10));
    // The handler has to exist before the call, since it is the call itself that raises the
    // report.
    RecordingAssertHandler reports;
    // Twelve obstacles in this order need twelve moving rounds, more than the ten allowed. The
    // steps already made are not kept: the shape is back at 5.
    EXPECT_FALSE(m_column->TryFitWrapShape(stuck.get(), area, CSize(1, 0), false));
    EXPECT_TRUE(reports.HasReport(c_frameWrapShapesUnavoidable));
    EXPECT_EQ(stuck->GetBBox(), CRect(5, 0, 15, 10));

    // A second column of the same frame run holds an obstacle too; a column that begins a frame
    // of its own does not count.
    lineUp(0);
    // This column has the same box as the first, so its blocker lies over the place the shape is
    // tried at.
    const CPtr<CColumn> next = ColumnOf(CRect(0, 0, 1000, 1000));
    m_layout->ClientAppend(next);
    const CPtr<CWrapShape> blocker = new CWrapShapeCopy(CRect(0, 0, 50, 50));
    next->AddWrapShape(blocker.get());
    // The first column begins a frame in either case; the switch decides whether the second one
    // joins its run or starts another.
    struct CRun : CFrame {
        bool nextBegins = false;
        bool IsBegin(const CColumn* column, Break::Type) override { return column->GetIndex() == 0 || nextBegins; }
    } run;
    m_column->SetFrame(&run);
    next->SetFrame(&run);
    for (const bool nextBegins : {false, true}) {
        run.nextBegins = nextBegins;
        const CPtr<CWrapShapeCopy> fitted = new CWrapShapeCopy(CRect(10, 10, 20, 20));
        EXPECT_TRUE(m_column->TryFitWrapShape(fitted.get(), area, CSize(1, 0), false));
        // In one run the blocker counts and the shape is pushed to 50; with a run of its own the
        // second column is not looked at, and the shape stays at 10.
        EXPECT_EQ(fitted->GetBBox().left, nextBegins ? 10 : 50) << nextBegins;
    }
    // The frame is a local of this test, but the fixture's layout keeps both columns beyond it, so
    // they must let go of the frame first.
    m_column->SetFrame(nullptr);
    next->SetFrame(nullptr);
}

} // namespace
} // namespace LayoutTest
