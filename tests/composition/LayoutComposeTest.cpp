// The layout's composing operations forwarded to its compositor over real composition, and the
// queries that read what was composed: columns composed, remaining glyphs, overflow, line counts
// and widths.
#include "composition/LineBreakerFixture.h"

#include "composition/Compositor.h"
#include "composition/FieldExpander.h"
#include "support/PageChain.h"

#include <gtest/gtest.h>

#include <numeric>

namespace CompositionTest {
namespace {

using namespace Vantri;

// Six paragraphs "xxxx xxxx" in the fixed face at 200 (glyphs 100 wide), the last with a blank
// after it, one to each line of columns
// 1000 wide that hold two lines each: two client columns, the rest overflows.
class LayoutComposeTest : public LineBreakerFixture {
protected:
    LayoutComposeTest() {
        m_layout->Remove(m_layout->begin(), m_layout->end());
        Text(u"xxxx xxxx\nxxxx xxxx\nxxxx xxxx\nxxxx xxxx\nxxxx xxxx\nxxxx xxxx ");
        const int height = TwoLinesHeight();
        AddColumn(CRect(0, 0, 1000, height));
        AddColumn(CRect(1100, 0, 2100, height));
    }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }
    // Down to the bottom of the second line, from the text composed alone in a tall column: the
    // first line sits below the column's top.
    int TwoLinesHeight() {
        AddColumn(CRect(0, 0, 1000, 100000));
        m_layout->ComposeClient(false);
        const int height = (*(Column(0)->begin() + 1))->GetFlowBox().bottom + 1;
        m_layout->Remove(m_layout->begin(), m_layout->end());
        return height;
    }
    static int LogCount(const CColumn* column) {
        return std::accumulate(column->begin(), column->end(), 0,
                               [](int sum, const CLinePart* line) { return sum + line->GetLogCount(); });
    }
};

TEST_F(LayoutComposeTest, ComposingStopsAtTheTargetItIsGiven) {
    m_layout->Compose(Column(0), false);
    EXPECT_TRUE(m_layout->IsComposed(Column(0)));
    EXPECT_FALSE(m_layout->IsComposed(Column(1)));
    EXPECT_FALSE(m_layout->IsComposedClient());
    EXPECT_FALSE(m_layout->IsOverset());

    m_layout->ComposeClient(false);
    EXPECT_TRUE(m_layout->IsComposedClient());
    EXPECT_EQ(Column(0)->size() + Column(1)->size(), 4);
    EXPECT_FALSE(m_layout->IsComposed());

    m_layout->Compose(false);
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_TRUE(m_layout->IsOverflowed());
    EXPECT_EQ(m_layout->overflow_size(), 1);
    EXPECT_EQ(m_layout->GetTotalComposedLineCount(), 6);
    EXPECT_EQ(m_layout->GetWidestComposedWidthUsed(false), 900);
    EXPECT_EQ(m_layout->GetWidestComposedWidthUsed(true), 1000);
}

TEST_F(LayoutComposeTest, TheRemainingGlyphsAreThoseAfterTheColumn) {
    m_layout->Compose(false);
    const int total = distance(m_vantri->gbegin(), m_vantri->gend());
    EXPECT_EQ(m_layout->GetRemainingGlyphCount(Column(0)), total - LogCount(Column(0)));
    EXPECT_EQ(m_layout->GetRemainingGlyphCount(Column(1)), total - LogCount(Column(0)) - LogCount(Column(1)));
    EXPECT_EQ(Column(1)->GetRemainingGlyphCount(), m_layout->GetRemainingGlyphCount(Column(1)));
    // Null stands for the composed end.
    EXPECT_EQ(m_layout->GetRemainingGlyphCount(), distance(m_layout->GetComposedEnd().GetLogPos(), m_vantri->gend()));
}

TEST_F(LayoutComposeTest, ANoteBodysComposingUsesTheLayoutsOwnCompositor) {
    m_layout->ComposeForNote(Column(0));
    EXPECT_TRUE(m_layout->IsComposed(Column(0)));
    EXPECT_FALSE(m_layout->IsComposed(Column(1)));
    // The client columns and then everything: as Compose, with invalidation.
    m_layout->ComposeForNote();
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_TRUE(m_layout->IsOverflowed());
    EXPECT_TRUE(m_layout->HasInvalidArea());
}

TEST_F(LayoutComposeTest, VisibleComposingStopsAtTheVisibleBottom) {
    m_layout->ComposeVisible(Column(0));
    EXPECT_TRUE(m_layout->IsComposedVisible(Column(0)));
    EXPECT_FALSE(m_layout->IsComposed(Column(1)));
    // Portions go on until everything is composed.
    for (int i = 0; i < 100 && !m_layout->IsComposed(); ++i)
        m_layout->ComposePortion();
    EXPECT_TRUE(m_layout->IsComposed());
}

// The compose target reaches the composed glyphs through the field expander, here and in the
// layouts this one owns.
TEST_F(LayoutComposeTest, TheComposeTargetReachesTheComposedGlyphs) {
    const Kernel::CPtr<CVantri> body = m_root->GetFactory()->NewVantri();
    m_root->Append(body.get());
    const Kernel::CPtr<CLayout> owned = m_root->GetFactory()->NewLayout();
    body->Append(owned.get());
    m_layout->AppendOwnedLayout(owned.get());

    m_layout->Compose(false);
    m_layout->SetComposeTarget(ComposeTarget::Web, 0.25);
    EXPECT_FALSE(m_layout->IsComposed());
    m_layout->Compose(false);
    const CLinePart* line = Column(0)->GetFirstLine();
    EXPECT_EQ(line->GetState(0).GetAtts()->Get(GlyphFloat::TargetPrecision), 0.25);
    EXPECT_EQ(line->GetTargetPrecision(), 0.25);
    const CGlyphAtts* plain = m_vantri->GetParagraph(0)->GetState(0).GetAtts();
    EXPECT_EQ(owned->GetFieldExpander()->FilterGlyphAtts(plain)->Get(GlyphFloat::TargetPrecision), 0.25);

    m_layout->SetComposeTarget(ComposeTarget::Normal, 0.0);
    m_layout->Compose(false);
    EXPECT_EQ(Column(0)->GetFirstLine()->GetTargetPrecision(), 1.0);
    EXPECT_EQ(owned->GetFieldExpander()->FilterGlyphAtts(plain)->Get(GlyphFloat::TargetPrecision), 1.0);
}

} // namespace
} // namespace CompositionTest
