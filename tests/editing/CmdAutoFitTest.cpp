// The auto-fit command on the fixed-metrics face. Three one-line paragraphs at glyph height h
// with proportional leading r compose h + 2 round(r h) + round(0.2 h) high (64 at 20 and 1.0):
// the first baseline h below the top, the others round(r h) apart, the descent below the last,
// when that fits the column. A line that does not fit goes to the overflow column, and the height
// is then the client column's whole height plus what the overflow column uses (its first line,
// h and the descent). The searches are worked by hand for a column that fits the text exactly,
// one it overflows and one with room to spare; then best fit, undo, and a layout with nothing
// composed.
#include "ComposedEditingFixture.h"

#include "editing/CmdAutoFit.h"
#include "editing/CmdAutoFitScaler.h"
#include "support/RecordingAssertHandler.h"

#include <limits>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

struct CFitCase {
    const char* name;
    int columnHeight;
    int heightBefore;
    int glyphHeight;
    int composedHeight;
    double relLeading;
};

const CFitCase c_fitCases[] = {
    // 64 = 64: every scale tried is 1.0 and nothing changes.
    {"AnExactFitChangesNothing", 64, 64, 20, 64, 1.0},
    // 74 = 50 + 20 + 4. Point sizes, down: sqrt(50 / 74) = 0.822 gives 16 (51, so 50 + 16 + 3 =
    // 69); / 1.1 = 0.747 gives 15 (48), the bracket. Bisection: 0.785 gives 16 (69), as high as
    // the upper end: 15 it is. Leading, up: 50 / 48 puts the lines round(15.625) = 16 apart (50),
    // the bracket; the mean 98 / 96 leaves them 15 apart (48), as high as the lower end and
    // below 50: it stays (the tolerance, round(0.01 × 15), is 0).
    {"OverflowShrinks", 50, 74, 15, 48, 98.0 / 96.0},
    // Point sizes, up: sqrt(100 / 64) = 1.25 gives 25 (80); × 1.1 = 1.375 gives 28 (90); × 1.2 =
    // 1.65 gives 33 (106, so 100 + 33 + 7 = 140). Bisection: 1.5125 gives 30 (96), short of 100
    // by more than round(0.1 × 30) = 3; 1.58125 gives 32 (138), within 3 of the upper end: 30 it
    // is. Leading, up: 100 / 96 puts the lines round(31.25) = 31 apart (98); × 1.1 puts them 34
    // apart (104, so 136). The mean 1.09375 puts them 33 apart (136 again), as high as the upper
    // end and above 100: the lower end, 100 / 96, it is.
    {"RoomToSpareEnlarges", 100, 64, 30, 98, 100.0 / 96.0},
};

class CmdAutoFitTest : public ComposedEditingFixture {
protected:
    void SetColumnHeight(int height) { m_layout->GetFirstColumn()->SetFlowBox(CRect(0, 0, c_columnWidth, height)); }
    // Three paragraphs of one line each, the caret in the first, with single proportional leading.
    void SetThreeLines() {
        SetComposed(u"a|b\ncd\nef");
        m_vantri->ApplyDelta(Delta(ParaInt::LeadingType, int(Leading::Proportional)).get());
        m_vantri->ApplyDelta(Delta(ParaFloat::RelLeading, 1.0).get());
    }
    std::vector<int> Heights() const {
        std::vector<int> heights;
        for (int p = 0; p < m_vantri->size(); ++p)
            for (const CLogGlyphState& state : *Paragraph(p))
                heights.push_back(state.GetAtts()->Get(GlyphInt::Height));
        return heights;
    }
    int GlyphCount() const {
        int count = 0;
        for (int p = 0; p < m_vantri->size(); ++p)
            count += Paragraph(p)->size();
        return count;
    }
    int ComposedHeight() {
        m_layout->Compose(true);
        return m_layout->GetTotalComposedHeight();
    }
};

TEST_F(CmdAutoFitTest, PointSizesFitTheColumnAsWorkedByHand) {
    for (const CFitCase& row : c_fitCases) {
        SCOPED_TRACE(row.name);
        SetThreeLines();
        SetColumnHeight(row.columnHeight);
        ASSERT_EQ(ComposedHeight(), row.heightBefore);
        const CTextSnapshot before(*m_vantri);
        RecordingAssertHandler asserts;
        ASSERT_TRUE(Run(new CCmdAutoFit()));
        EXPECT_EQ(Heights(), std::vector<int>(GlyphCount(), row.glyphHeight));
        EXPECT_EQ(ComposedHeight(), row.composedHeight);
        EXPECT_DOUBLE_EQ(Paragraph(0)->GetAtts()->Get(ParaFloat::RelLeading), row.relLeading);
        // No paragraph has space before or after: they stay as they were.
        for (int p = 0; p < m_vantri->size(); ++p) {
            EXPECT_EQ(Paragraph(p)->GetAtts()->Get(ParaInt::SpaceBefore), 0);
            EXPECT_EQ(Paragraph(p)->GetAtts()->Get(ParaInt::SpaceAfter), 0);
        }
        if (row.glyphHeight == 20) {
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        }
        EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::None);
        EXPECT_EQ(m_layout->GetTextScale(), 1.0);
        EXPECT_EQ(asserts.GetReports(), std::vector<RecordingAssertHandler::Report>());
        m_commands.Clear();
    }
}

TEST_F(CmdAutoFitTest, UndoGivesBackTheTextAndTheLayoutsAutoFit) {
    SetThreeLines();
    SetColumnHeight(50);
    m_layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 1.0);
    m_layout->Compose(true);
    const double scale = m_layout->GetTextScale();
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdAutoFit()));
    const CTextSnapshot after(*m_vantri);
    EXPECT_FALSE(after == before);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before) << round;
        EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::ShrinkOnOverflow);
        EXPECT_EQ(m_layout->GetTextScale(), scale);
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == after);
        }
    }
}

TEST_F(CmdAutoFitTest, BestFitWritesTheLayoutsScaleIntoTheText) {
    SetThreeLines();
    SetColumnHeight(50);
    m_layout->SetTextAutoFit(TextAutoFit::BestFit, 1.0);
    m_layout->Compose(true);
    const double best = m_layout->GetTextScale();
    ASSERT_LT(best, 1.0);
    ASSERT_TRUE(Run(new CCmdAutoFit(true)));
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::None);
    EXPECT_EQ(m_layout->GetTextScale(), 1.0);
    EXPECT_EQ(Heights(), std::vector<int>(GlyphCount(), RoundHalfUpToInt(best * 20)));
}

// Space after p puts the paragraphs h + round(r h) + p apart. At 20 with space after 40 the text is
// 20 + 2 × 60 + 4 = 144 high. Up to 150: 150 / 144 gives round(41.67) = 42 (148); × 1.1 gives
// round(45.83) = 46 (156, so 150 + 20 + 4 = 174). The mean 1.09375 gives 44 (152, so 174 again),
// as high as the upper end and above 150: the lower end, 42, it is.
TEST_F(CmdAutoFitTest, TheParagraphSpaceScalerRefinesTheSpacing) {
    SetThreeLines();
    SetColumnHeight(150);
    m_vantri->ApplyDelta(Delta(ParaInt::SpaceAfter, 40).get());
    ASSERT_EQ(ComposedHeight(), 144);
    const CCmdAutoFit::CScaler::Vantris texts{m_vantri};
    CCmdAutoFit::CParaSpaceScaler scaler;
    scaler.Run(m_layout.get(), &texts, 150);
    EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::SpaceAfter), 42);
    EXPECT_EQ(ComposedHeight(), 148);
    EXPECT_EQ(Heights(), std::vector<int>(GlyphCount(), 20));
}

// A start scale that is not finite, and a tolerance that no height meets.
class CEndlessScaler : public CCmdAutoFit::CPointSizeScaler {
public:
    explicit CEndlessScaler(bool infiniteStart) : m_infiniteStart(infiniteStart) {}
    double GetStartScale(int height) const override {
        return m_infiniteStart ? std::numeric_limits<double>::infinity() : CPointSizeScaler::GetStartScale(height);
    }
    int GetTolerance() const override { return m_infiniteStart ? CPointSizeScaler::GetTolerance() : -1; }

private:
    bool m_infiniteStart;
};

TEST_F(CmdAutoFitTest, ASearchThatCannotEndIsReportedAndLeavesTheTextAsItWas) {
    const struct {
        bool infiniteStart;
        CReport report;
    } rows[] = {{true, c_autoFitEndlessBracket}, {false, c_autoFitNoFit}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.report.line);
        SetThreeLines();
        SetColumnHeight(50);
        const CTextSnapshot before(*m_vantri);
        const CCmdAutoFit::CScaler::Vantris texts{m_vantri};
        RecordingAssertHandler asserts;
        CEndlessScaler scaler(row.infiniteStart);
        scaler.Run(m_layout.get(), &texts, 50);
        EXPECT_TRUE(asserts.HasReport(row.report));
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    }
}

TEST_F(CmdAutoFitTest, ACloneKeepsTheBestFitFlag) {
    const Kernel::CPtr<CCmdAutoFit> command(new CCmdAutoFit(true));
    EXPECT_TRUE(Kernel::CPtr<CCmdAutoFit>(command->BaseClone())->IsBestFit());
    const Kernel::CPtr<CCmdAutoFit> plain(new CCmdAutoFit());
    EXPECT_FALSE(Kernel::CPtr<CCmdAutoFit>(plain->BaseClone())->IsBestFit());
    EXPECT_EQ(command->GetDescription(100), CString(u"AutoFit Text"));
}

// The editing fixture's layout has no columns: nothing composes and there is no target.
using CmdAutoFitUncomposedTest = EditingFixture;

TEST_F(CmdAutoFitUncomposedTest, ALayoutWithoutAComposedHeightChangesNothing) {
    Set(u"ab|\ncd");
    const CTextSnapshot before(*m_vantri);
    RecordingAssertHandler asserts;
    ASSERT_TRUE(Run(new CCmdAutoFit()));
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    EXPECT_EQ(asserts.GetReports(), std::vector<RecordingAssertHandler::Report>());
}

} // namespace
} // namespace EditingTest
