// The line shape: indents of first and later lines, lists and overset lines, part boxes, and the
// drop cap's box, height and the lines beside it.
#include "composition/LineBreakerFixture.h"
#include "composition/LineShape.h"

#include <gtest/gtest.h>

namespace CompositionTest {

using namespace Vantri;

namespace {

// The right edge of 2000 is what right indents are measured from: an indent of 100 puts a box's
// right side at 1900. With top 0, heights and bottoms come out as the same numbers.
const CRect c_area(0, 0, 2000, 3000);

// The text has to be set before Part is called, since Part lays out the current paragraph. Indents
// and drop caps depend on whether a part begins its paragraph, which is why the tests need both
// kinds of part.
class LineShapeTest : public LineBreakerFixture {
protected:
    // The paragraph's first part, or the part after its first `first` states.
    CLinePart* Part(int first) {
        // Break shortens the line to its first states and answers the rest, so Part(3) on "aa bb
        // cc dd" is the part that begins at the first "b" and counts as a later line.
        CLinePart* line = Line(2000);
        return first == 0 ? line : TestSupport::CComposedLines::Break(line, first);
    }
};

TEST_F(LineShapeTest, Indents) {
    struct Case {
        const char* name;
        int firstIndent, leftIndent, rightIndent;
        bool centredList;
        int overset;
        bool firstLine;
        int left, start, right;
    };
    // Left is where the box begins and start is the further indent of the first line. A first
    // indent of -300 on a left indent of 200 would begin at -100, so left is held at 0; a later
    // line ignores the first indent and keeps 200. An overset of 4 drops left and start but not
    // the right indent of 50, while 3 still keeps them all.
    const Case cases[] = {
        {"hanging, first line", -300, 200, 0, false, 0, true, 0, 0, 0},
        {"hanging, later line", -300, 200, 0, false, 0, false, 200, 0, 0},
        {"first-line indent", 300, 200, 0, false, 0, true, 200, 300, 0},
        {"first-line indent, later line", 300, 200, 0, false, 0, false, 200, 0, 0},
        {"negative left indent", 100, -200, 0, false, 0, true, 0, 100, 0},
        {"centred list number", 300, 200, 0, true, 0, true, 0, 0, 0},
        {"centred list, later line", 300, 200, 0, true, 0, false, 200, 0, 0},
        {"overset 4", 300, 200, 50, false, 4, true, 0, 0, 50},
        {"overset 3", 300, 200, 50, false, 3, true, 200, 300, 50},
        // The right indent is cut to the room the left indent leaves.
        {"right indent beyond the line", 0, 200, 5000, false, 0, true, 200, 0, 1800},
    };
    for (const Case& c : cases) {
        Text(u"aa bb cc dd");
        Para(ParaInt::FirstIndent, c.firstIndent);
        Para(ParaInt::LeftIndent, c.leftIndent);
        Para(ParaInt::RightIndent, c.rightIndent);
        if (c.centredList)
            List(Align::Center, 0, 0);
        CLineShape shape;
        // Three states are broken off for a later line, so the shape is given a part that does not
        // open the paragraph although the indents set on it are the same.
        shape.Init(0, Part(c.firstLine ? 0 : 3), Column(0), c.overset, c_area);
        EXPECT_EQ(shape.GetLeftIndent(), c.left) << c.name;
        EXPECT_EQ(shape.GetStartIndent(), c.start) << c.name;
        EXPECT_EQ(shape.GetRightIndent(), c.right) << c.name;
    }
}

TEST_F(LineShapeTest, PartBoxes) {
    Text(u"aa bb cc dd");
    Para(ParaInt::FirstIndent, 300);
    Para(ParaInt::LeftIndent, 200);
    Para(ParaInt::RightIndent, 100);
    CLineShape shape;
    shape.Init(0, Part(0), Column(0), 0, c_area);
    // Init works out the indents and ResetPartBoxes turns them into a box, so the order matters:
    // 200 on the left and 2000 - 100 on the right.
    shape.ResetPartBoxes();
    ASSERT_EQ(shape.GetPartBoxes().size(), 1u);
    EXPECT_TRUE(shape.IsFullWidth());
    CLinePartBox& box = shape.GetPartBoxes()[0];
    EXPECT_EQ(box.GetLeft(), 200);
    EXPECT_EQ(box.GetRight(), 1900);
    // The start indent belongs to the first box that takes text.
    EXPECT_EQ(box.GetIndent(), 500);
    const auto second = shape.InsertPartBox(shape.GetPartBoxes().end(), 1950, 2000);
    EXPECT_FALSE(shape.IsFullWidth());
    // The first box has to hold a part before the second is asked for its indent. With the first
    // box taken, the start indent of 300 is used up and the second begins at its own left edge,
    // 1950.
    shape.GetPartBoxes()[0].SetLinePart(m_first);
    EXPECT_EQ(second->GetIndent(), 1950);
    EXPECT_TRUE(second->HasWidth());
    // Boxes without a part are left out, so the second box, though wide enough, is not among the
    // placed ones.
    EXPECT_EQ(shape.GetPlacedBoxes(), std::vector<CLinePartBox*>{&shape.GetPartBoxes()[0]});
    // A copy has boxes of its own, with no line part.
    const CLineShape copy(shape);
    ASSERT_EQ(copy.GetPartBoxes().size(), 2u);
    // Each box refers to the shape it belongs to. In a copy that reference has to name the copy,
    // or its boxes would take their indents from the shape they were copied from.
    EXPECT_EQ(copy.GetPartBoxes()[0].GetShape(), &copy);
    EXPECT_EQ(copy.GetPartBoxes()[0].GetLinePart(), nullptr);
    EXPECT_EQ(copy.GetPartBoxes()[1].GetLeft(), 1950);
    // Indents that leave no room leave no box.
    shape.SetExtent(0, 400);
    // In an extent of 400 the box would run from 200 to 300, but the first line's text would start
    // at 200 + 300 = 500, past its right edge.
    shape.ResetPartBoxes();
    EXPECT_TRUE(shape.GetPartBoxes().empty());
    EXPECT_TRUE(shape.IsFullWidth());
}

// A drop cap changes the line that holds it and the lines after it, so these tests look at the
// shape, the glyph attributes and the lines in the column together.
class DropCapTest : public LineShapeTest {
protected:
    // The cap is one letter, "W", as the checks on states 0 and 1 show. The indent of 50 is the
    // gap between the cap and the text beside it.
    void DropCapText(int lines) {
        Text(u"Waa bb cc dd ee ff gg hh");
        Para(ParaInt::DropCapType, 1);
        Para(ParaInt::DropCapLineCount, lines);
        Para(ParaInt::DropCapIndent, 50);
    }
};

TEST_F(DropCapTest, TheCapGetsABoxOfItsOwn) {
    DropCapText(3);
    CLinePart* line = Part(0);
    CLineShape shape;
    shape.Init(0, line, Column(0), 0, c_area);
    ASSERT_TRUE(shape.IsDropCapLine());
    EXPECT_TRUE(line->GetState(0).Get(GlyphBool::IsLayDropCap));
    EXPECT_FALSE(line->GetState(1).Get(GlyphBool::IsLayDropCap));
    // Three lines of text: the cap grows to reach from the third baseline to the first's ascent.
    EXPECT_GT(line->GetState(0).GetAtts()->Get(GlyphInt::Height), 200);
    // With the cap fitted over three lines, the shape's height is that of the cap and not of one
    // line of text.
    EXPECT_EQ(shape.GetBottom() - shape.GetTop(), shape.GetDropCapHeight());
    shape.ResetPartBoxes();
    // FitDropCap splits the box that ResetPartBoxes has made, so it has to come second: 0 to 2000
    // becomes one box for the cap and one that starts 50 after it.
    shape.FitDropCap();
    const CLineShape::Boxes& boxes = shape.GetPartBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    const int capWidth = line->GetDropCapWidth();
    EXPECT_EQ(boxes[0].GetLeft(), 0);
    EXPECT_EQ(boxes[0].GetRight(), capWidth);
    EXPECT_EQ(boxes[1].GetLeft(), capWidth + 50);
    EXPECT_EQ(boxes[1].GetRight(), 2000);
    EXPECT_EQ(shape.GetDropCapRight(), capWidth + 50);
    // No box wide enough for the cap: the line takes no text.
    shape.SetExtent(0, capWidth);
    // The extent is just the cap's width, so nothing is left for the gap of 50 or for text beside
    // the cap.
    shape.ResetPartBoxes();
    shape.FitDropCap();
    EXPECT_TRUE(shape.GetPartBoxes().empty());
}

TEST_F(DropCapTest, LaterLinesBesideTheCapAreIndented) {
    DropCapText(3);
    CLinePart* first = Part(0);
    CLineShape shape;
    shape.Init(0, first, Column(0), 0, c_area);
    // The value already includes the gap of 50, so it can be compared directly with the left
    // indent of a line beside the cap.
    const int capRight = shape.GetDropCapRight();
    ASSERT_GT(capRight, 0);
    // The first line in its column, as tall as the cap.
    first->SetFlowBox(CRect(0, 0, 2000, shape.GetDropCapHeight()), 0, true);
    // The first line has to stand in the column with the cap's height, because the next two areas
    // are judged against it: a top of 200 lies beside the cap, a top at the cap's height lies
    // below it.
    m_lines.Place(first, 0, CRect(0, 0, 2000, shape.GetDropCapHeight()), 100);
    CLinePart* second = TestSupport::CComposedLines::Break(first, 4);
    shape.Init(200, second, Column(0), 0, CRect(0, 200, 2000, 3000));
    EXPECT_TRUE(shape.IsBesideDropCap());
    EXPECT_EQ(shape.GetLeftIndent(), capRight);
    // Below the cap's line the indent is the paragraph's again.
    shape.Init(0, second, Column(0), 0, CRect(0, shape.GetDropCapHeight(), 2000, 3000));
    EXPECT_FALSE(shape.IsBesideDropCap());
    EXPECT_EQ(shape.GetLeftIndent(), 0);
    // The line was placed by hand, so it is also taken out of the column by hand.
    first->RemoveFromColumn();
}

// Init enlarges the cap's glyph in the line part itself, so a second Init starts from a glyph that
// has already grown. It must arrive at the same size, or a line that is tried several times would
// get a larger cap each time.
TEST_F(DropCapTest, InitTwiceGivesTheSameCap) {
    DropCapText(2);
    CLinePart* line = Part(0);
    CLineShape shape;
    shape.Init(0, line, Column(0), 0, c_area);
    const int height = line->GetState(0).GetAtts()->Get(GlyphInt::Height);
    const int capHeight = shape.GetDropCapHeight();
    const int capAscent = shape.GetDropCapAscent();
    shape.Init(0, line, Column(0), 0, c_area);
    EXPECT_EQ(line->GetState(0).GetAtts()->Get(GlyphInt::Height), height);
    EXPECT_EQ(shape.GetDropCapHeight(), capHeight);
    EXPECT_EQ(shape.GetDropCapAscent(), capAscent);
}

TEST_F(LineShapeTest, PositionedPartsGetTheLineMetrics) {
    Text(u"aa bb cc dd");
    CLinePart* line = Part(0);
    CLineShape shape;
    shape.Init(0, line, Column(0), 0, CRect(0, 100, 2000, 3000));
    shape.ResetPartBoxes();
    shape.GetPartBoxes()[0].SetLinePart(line);
    // The part goes in with no height, top and bottom both 100. PositionLineParts has to fill in
    // the bottom, baseline and leading from the metrics of the line, counted from that top.
    line->SetFlowBox(CRect(0, 100, 2000, 100), 0, true);
    shape.PositionLineParts();
    const CLineShape::CLineMetrics metrics =
        shape.GetLineMetrics(&shape.GetPartBoxes()[0], &shape.GetPartBoxes()[0]);
    EXPECT_EQ(line->GetFlowBox().bottom, 100 + metrics.height);
    EXPECT_EQ(line->GetBaseline(), 100 + metrics.baselineOffset);
    EXPECT_EQ(line->GetLeading(), metrics.height);
    EXPECT_EQ(shape.GetBottom(), 100 + metrics.height);
    // Positioning comes before justifying, and it is justifying that marks the part as composed.
    shape.JustifyAll(false);
    EXPECT_EQ(line->GetComposed(), CLinePart::Composed);
}

} // namespace
} // namespace CompositionTest
