// The raw measures a line shape keeps from a part's least advance: placing takes them for that part
// alone, and new boxes or a new line make placing measure the glyphs again.
#include "composition/LineBreakerFixture.h"
#include "composition/LineShape.h"

#include <gtest/gtest.h>

#include <functional>

namespace CompositionTest {

using namespace Vantri;

namespace {

class LineShapeKeptMeasuresTest : public LineBreakerFixture {
protected:
    // "aa bb cc dd" at height 200, its first `split` states in the first part (all when 0), in a
    // shape whose one box holds that part.
    CLinePart* Placed(CLineShape& shape, bool withAdvances = false, int split = 0) {
        Text(u"aa bb cc dd");
        Para(ParaBool::LeadingIncludesAdvances, withAdvances);
        CLinePart* line = Line(2000);
        if (split != 0)
            TestSupport::CComposedLines::Break(line, split);
        shape.Init(0, line, Column(0), 0, CRect(0, 100, 2000, 3000));
        shape.ResetPartBoxes();
        Hold(shape, line);
        return line;
    }
    static void Hold(CLineShape& shape, CLinePart* line) {
        shape.GetPartBoxes()[0].SetLinePart(line);
        line->SetFlowBox(CRect(0, 100, 2000, 100), 0, true);
    }
    static int Height(const CLineShape& shape) {
        return shape.GetLineMetrics(&shape.GetPartBoxes()[0], &shape.GetPartBoxes()[0]).height;
    }
    // The part's glyphs grow to 400 after its measures were kept.
    static void Grow(CLinePart* line) { line->Apply(line->begin(), line->end(), Delta(GlyphInt::Height, 400).get()); }
};

// With or without the baseline shifts in the leading, the kept measures give what measuring gives.
TEST_F(LineShapeKeptMeasuresTest, KeptMeasuresGiveWhatMeasuringGives) {
    for (const bool withAdvances : {false, true}) {
        CLineShape shape;
        CLinePart* line = Placed(shape, withAdvances);
        ASSERT_EQ(Height(shape), 200) << withAdvances;
        shape.KeepMeasures(line, line->GetRawMeasures());
        EXPECT_EQ(Height(shape), 200) << withAdvances;
        EXPECT_EQ(line->GetMinimumAdvance(Column(0), line->GetRawMeasures()), 200) << withAdvances;
    }
}

// Kept measures are taken as they stand, so every change of boxes or line drops them: a part
// broken anew into other boxes is measured again.
TEST_F(LineShapeKeptMeasuresTest, NewBoxesOrANewLineMeasureAgain) {
    struct Case {
        const char* name;
        std::function<void(CLineShape&, CLinePart*)> change;
        int height;
    };
    const Case cases[] = {
        // Left alone, the kept measures stand for the part: whoever changes it forgets them.
        {"nothing changes the boxes", [](CLineShape&, CLinePart*) {}, 200},
        {"the boxes are reset", [](CLineShape& shape, CLinePart*) { shape.ResetPartBoxes(); }, 400},
        {"a wrap shape takes the boxes away",
         [](CLineShape& shape, CLinePart*) {
             shape.RemovePartBoxes();
             shape.AppendPartBox(0, 2000);
         },
         400},
        {"the shape starts the line again",
         [this](CLineShape& shape, CLinePart* line) {
             shape.Init(0, line, Column(0), 0, CRect(0, 100, 2000, 3000));
             shape.ResetPartBoxes();
         },
         400},
        {"the part is broken anew", [](CLineShape& shape, CLinePart*) { shape.ForgetMeasures(); }, 400},
    };
    for (const Case& c : cases) {
        CLineShape shape;
        CLinePart* line = Placed(shape);
        shape.KeepMeasures(line, line->GetRawMeasures());
        Grow(line);
        c.change(shape, line);
        Hold(shape, line);
        EXPECT_EQ(Height(shape), c.height) << c.name;
    }
}

// Another part in the shape is measured by its own glyphs.
TEST_F(LineShapeKeptMeasuresTest, OnlyThePartKeptTakesThem) {
    CLineShape shape;
    CLinePart* line = Placed(shape, false, 3);
    ASSERT_NE(line->GetNextLine(), nullptr);
    shape.KeepMeasures(line->GetNextLine(), line->GetNextLine()->GetRawMeasures());
    Grow(line);
    EXPECT_EQ(Height(shape), 400);
}

} // namespace
} // namespace CompositionTest
