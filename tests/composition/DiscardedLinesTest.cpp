// Lines that uncomposition cuts: gone from the columns and paragraphs at once, deleted by later
// runs a batch at a time, and never touched again after the text they showed is gone.
#include "composition/LineBreakerFixture.h"

#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/PageChain.h"

#include <gtest/gtest.h>

#include <string>

namespace CompositionTest {
namespace {

using namespace Vantri;

// Paragraphs of eight lines of "xxxx xxxx" (ten units a line) in pages of 1000 × 2000.
class DiscardedLinesTest : public LineBreakerFixture {
protected:
    DiscardedLinesTest() { m_layout->Remove(m_layout->begin(), m_layout->end()); }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }

    void ComposeStory(int paragraphs) {
        Text(LinesOfX(paragraphs, 8));
        m_chain.ComposeAll();
    }
    int Lines() const { return m_layout->GetTotalComposedLineCount(); }
    const CCompositor* Compositor() const { return m_layout->GetCompositor(); }

    TestSupport::CPageChain m_chain{m_layout.get(), CSize(1000, 2000)};
};

TEST_F(DiscardedLinesTest, CutLinesLeaveAtOnceAndGoInBatches) {
    ComposeStory(100);
    const int lines = Lines();
    ASSERT_EQ(lines, 800);
    const CRect lastBox = m_layout->GetColumn(m_layout->client_size() - 1)->GetLastLine()->GetFlowBox();

    m_layout->Uncompose(m_vantri->GetFirstParagraph(), true);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(Compositor()->GetDiscardedLineCount(), std::size_t(lines));
    for (int p = 0; p < m_vantri->size(); ++p)
        ASSERT_EQ(m_vantri->GetParagraph(p)->GetFirstLine(m_layout.get()), nullptr) << p;

    // One portion deletes a batch, not everything.
    m_layout->ComposePortion();
    const std::size_t left = Compositor()->GetDiscardedLineCount();
    EXPECT_LT(left, std::size_t(lines));
    EXPECT_GT(left, 0u);

    m_root->FullUpdate(false);
    EXPECT_EQ(Compositor()->GetDiscardedLineCount(), 0u);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(m_layout->GetColumn(m_layout->client_size() - 1)->GetLastLine()->GetFlowBox(), lastBox);
}

// Lines still waiting are deleted after their paragraphs (and at the end the layout) are gone.
TEST_F(DiscardedLinesTest, WaitingLinesOutliveTheirText) {
    ComposeStory(100);
    m_layout->Uncompose(m_vantri->GetParagraph(10), true);
    ASSERT_GT(Compositor()->GetDiscardedLineCount(), 0u);
    m_vantri->Delete(m_vantri->GetParagraph(5)->gbegin(), m_vantri->GetLastParagraph()->gbegin(), false);
    m_root->FullUpdate(false);
    EXPECT_EQ(Compositor()->GetDiscardedLineCount(), 0u);
    EXPECT_EQ(Lines(), 5 * 8 + 1);

    m_layout->Uncompose(m_vantri->GetFirstParagraph(), true);
    EXPECT_EQ(Compositor()->GetDiscardedLineCount(), std::size_t(5 * 8 + 1));
    // The fixture's teardown deletes the layout with them.
}

} // namespace
} // namespace CompositionTest
