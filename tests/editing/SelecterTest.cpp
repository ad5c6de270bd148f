// The word and paragraph selecters: their moves on logical positions and the relative Apply.
#include "model/ModelFixture.h"

#include "editing/SelecterAbsolute.h"
#include "editing/SelecterChars.h"
#include "editing/SelecterParagraphs.h"
#include "editing/SelecterWords.h"
#include "model/Module.h"
#include "model/Selection.h"

namespace ModelTest {

using namespace Vantri;

namespace {

class SelecterTest : public ModelFixture {
protected:
    SelecterTest() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->Append(m_layout.get());
        m_vantri->SetText(CString(u"foo  bar\u00AD baz\nqux"));
    }
    CSelectPos At(int paragraph, int glyph) { return CSelectPos(Pos(paragraph, glyph), m_layout.get()); }

    Kernel::CPtr<CLayout> m_layout;
};

struct MoveCase {
    const char* name;
    CSelecterRelative* mover;
    int paragraph, glyph;
    int expectedParagraph, expectedGlyph;
};

TEST_F(SelecterTest, MovesLandOnSelectableGlyphs) {
    CSelecterWordStart wordStart;
    CSelecterWordRight wordRight;
    CSelecterParaStart paraStart;
    CSelecterNextParaStart nextParaStart;
    CSelecterPrevParaStart prevParaStart;
    const MoveCase cases[] = {
        {"word start inside a word", &wordStart, 0, 7, 0, 5},
        {"word start on the blanks after a word", &wordStart, 0, 4, 0, 0},
        {"word end takes the blanks", &wordRight, 0, 1, 0, 5},
        {"word end passes a hidden hyphen", &wordRight, 0, 6, 0, 10},
        {"paragraph start", &paraStart, 0, 9, 0, 0},
        {"next paragraph start", &nextParaStart, 0, 3, 1, 0},
        {"next paragraph start from the last paragraph", &nextParaStart, 1, 1, 2, 0},
        {"previous paragraph start from inside a paragraph", &prevParaStart, 1, 2, 1, 0},
        {"previous paragraph start from a paragraph start", &prevParaStart, 1, 0, 0, 0},
        {"previous paragraph start at the start of the text", &prevParaStart, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CSelectPos to = c.mover->GetMove(At(c.paragraph, c.glyph), false, false);
        EXPECT_EQ(to.GetLogPos(), Pos(c.expectedParagraph, c.expectedGlyph)) << c.name;
        EXPECT_EQ(to.GetLayout(), m_layout.get()) << c.name;
    }
    // At the end of text the next paragraph start stays.
    EXPECT_EQ(nextParaStart.GetMove(CSelectPos(m_vantri->gend(), m_layout.get()), false, false).GetLogPos(),
              m_vantri->gend());
}

// A paragraph whose end is hidden shows joined with the next: from the start of the second, the
// previous paragraph start is the one before the whole group.
TEST_F(SelecterTest, ThePreviousParagraphStartPassesACombinedGroup) {
    m_vantri->SetText(CString(u"ab\ncd\nef"));
    m_vantri->ApplyDelta(Pos(1, 2), Pos(1, 3), Delta(GlyphBool::IsHidden, true).get());
    ASSERT_TRUE(Paragraph(1)->IsCombined(m_layout.get()));
    CSelecterPrevParaStart prevParaStart;
    EXPECT_EQ(prevParaStart.GetMove(At(2, 0), false, false).GetLogPos(), Pos(0, 0));
    EXPECT_EQ(prevParaStart.GetMove(At(2, 1), false, false).GetLogPos(), Pos(2, 0));
    EXPECT_EQ(prevParaStart.GetMove(At(1, 0), false, false).GetLogPos(), Pos(0, 0));
}

TEST_F(SelecterTest, ApplyCollapsesAnUnextendedSelectionBeforeItMoves) {
    const Kernel::CPtr<CSelecterWordRight> right = new CSelecterWordRight();
    CSelection selection(m_layout.get(), Pos(0, 1), Pos(0, 2));
    // The first step only collapses to the right end; a second moves on from there.
    EXPECT_TRUE(right->Apply(&selection, false, 1));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 2));
    EXPECT_TRUE(selection.empty());
    selection.SetRange(Pos(0, 1), Pos(0, 2), nullptr);
    EXPECT_TRUE(right->Apply(&selection, false, 2));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 5));

    // Extending moves the caret and keeps the anchor.
    EXPECT_TRUE(right->Apply(&selection, true, 1));
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 5));
    EXPECT_EQ(selection.GetCaret(), Pos(0, 10));

    // Nothing to move over: false, and the selection stays.
    const Kernel::CPtr<CSelecterNextParaStart> next = new CSelecterNextParaStart();
    selection.SetCaretToLast(true);
    EXPECT_FALSE(next->Apply(&selection, true, 1));
    EXPECT_EQ(selection.GetCaret(), m_vantri->gend());
    EXPECT_EQ(selection.GetAnchor(), Pos(0, 5));
    // From the last paragraph end the move reaches the sentinel, where a caret cannot stay.
    selection.SetCaret(Pos(1, 3), false, nullptr);
    EXPECT_FALSE(next->Apply(&selection, false, 3));
    EXPECT_EQ(selection.GetCaret(), Pos(1, 3));
    selection.SetCaret(Pos(1, 1), false, nullptr);
    EXPECT_TRUE(next->Apply(&selection, false, 1));
    EXPECT_EQ(selection.GetCaret(), Pos(1, 3));
}

// Made by the module's start, before any test; starting again keeps them.
TEST(SharedSelecterTest, TheDeleteBackspaceAndSelectAllMoversAreMadeAtStartUp) {
    const CSelecter* right = CSelecterCharRight::GetShared();
    const CSelecter* left = CSelecterCharLeft::GetShared();
    const CSelecter* all = CSelecterVantriAll::GetShared();
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(all, nullptr);
    InitModule();
    EXPECT_EQ(CSelecterCharRight::GetShared(), right);
    EXPECT_EQ(CSelecterCharLeft::GetShared(), left);
    EXPECT_EQ(CSelecterVantriAll::GetShared(), all);
}

} // namespace
} // namespace ModelTest
