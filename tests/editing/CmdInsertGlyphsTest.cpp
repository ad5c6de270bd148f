// Inserting a string of glyphs: the very objects or copies, a delta that lasts for the insertion
// only, repeating and cloning, and a repeat of a command that holds a paragraph end.
#include "EditingFixture.h"

#include "editing/CmdInsertGlyphs.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphSymbol.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

class CmdInsertGlyphsTest : public EditingFixture {
protected:
    CGlyph* Char(WCHAR c) { return CGlyphFactory::GetInstance()->GetChar(c); }
    const CLogGlyphState& State(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph); }
};

TEST_F(CmdInsertGlyphsTest, WithoutCloneTheVeryGlyphGoesInAndWithCloneACopy) {
    for (const bool clone : {false, true}) {
        SCOPED_TRACE(clone ? "clone" : "no clone");
        Set(u"a^b|c");
        const CTextSnapshot before(*m_vantri);
        const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
        ASSERT_TRUE(Run(new CCmdInsertGlyphs(symbol.get(), clone)));
        // A data glyph reads as the object replacement character.
        EXPECT_EQ(Marked(), u"a\uFFFC|c");
        EXPECT_EQ(State(0, 1).GetGlyph() == symbol.get(), !clone);
        const CTextSnapshot afterDo(*m_vantri);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), u"a^b|c");
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        // Redo brings back what Do inserted, not a further copy.
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        m_commands.Clear();
    }
}

TEST_F(CmdInsertGlyphsTest, TheDeltaFormatsTheInsertedGlyphsAndNothingAfterThem) {
    Set(u"ab|c");
    auto* command = new CCmdInsertGlyphs(Char(u'X'), Delta(GlyphBool::IsItalic, true), false);
    command->Add(Char(u'Y'));
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(Marked(), u"abXY|c");
    EXPECT_FALSE(State(0, 1).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_TRUE(State(0, 2).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_TRUE(State(0, 3).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_FALSE(State(0, 4).GetAtts()->Get(GlyphBool::IsItalic));
}

TEST_F(CmdInsertGlyphsTest, CloningCommandsDoNotRepeatAndOthersDoNotClone) {
    Set(u"ab|c");
    const Kernel::CPtr<CCmdInsertGlyphs> cloning(new CCmdInsertGlyphs(Char(u'x'), true));
    const Kernel::CPtr<CCmdInsertGlyphs> plain(new CCmdInsertGlyphs(Char(u'x'), false));
    const Kernel::CPtr<CCmdInsertGlyphs> empty(new CCmdInsertGlyphs());
    EXPECT_FALSE(cloning->CanRepeat(&m_selection));
    EXPECT_TRUE(cloning->CanClone());
    EXPECT_TRUE(plain->CanRepeat(&m_selection));
    EXPECT_FALSE(plain->CanClone());
    EXPECT_FALSE(empty->CanClone());
    CSelection rootless;
    EXPECT_FALSE(plain->CanRepeat(&rootless));
    EXPECT_EQ(plain->GetDescription(80), CString(u"Insert Glyphs"));
    EXPECT_TRUE(plain->IsEdit());
    EXPECT_TRUE(plain->CanUndo());
}

// The command keeps its own paragraph end; a repeat (a clone run at the new caret) must not put
// that same object into the text a second time.
TEST_F(CmdInsertGlyphsTest, ARepeatOfACommandHoldingAParagraphEndLeavesTheModelWhole) {
    Set(u"a|b");
    const CTextSnapshot before(*m_vantri);
    const Kernel::CPtr<CGlyph> eop(new CGlyphEop(Paragraph(0)->GetAtts().get()));
    CGlyphString glyphs(Char(u'x'));
    glyphs.Add(eop.get());
    glyphs.Add(Char(u'y'));
    auto* command = new CCmdInsertGlyphs(glyphs, false);
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(Marked(), u"ax\ny|b");
    ASSERT_TRUE(command->CanRepeat(&m_selection));
    ASSERT_TRUE(Run(command->Clone()));
    EXPECT_EQ(Marked(), u"ax\nyx\ny|b");
    EXPECT_EQ(Paragraph(0)->GetLastGlyph(), eop.get());
    EXPECT_NE(Paragraph(1)->GetLastGlyph(), eop.get());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    ASSERT_TRUE(m_commands.Undo());
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Marked(), u"a|b");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

} // namespace
} // namespace EditingTest
