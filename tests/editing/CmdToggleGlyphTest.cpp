// Toggling a glyph: the matching run at a caret is deleted, matches inside a selection are
// deleted, and where there is none the glyph goes in at the caret; undo and redo of each.
#include "EditingFixture.h"

#include "editing/CmdToggleGlyph.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphSymbol.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using CmdToggleGlyphTest = EditingFixture;

TEST_F(CmdToggleGlyphTest, DeletesTheMatchesOrInsertsTheGlyph) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        std::u16string_view afterDo;
        bool insert;
        std::u16string_view afterUndo;  // the deleted glyphs stand selected again
    } const cases[] = {
        {"caret between two symbols", u"a•|•b", u"a|b", false, u"a^••|b"},
        {"caret inside a run of three", u"a••|•b", u"a|b", false, u"a^•••|b"},
        {"caret next to none", u"ab|cd", u"ab•|cd", true, u"ab|cd"},
        {"a symbol before the caret only", u"ab•|cd", u"ab|cd", false, u"ab^•|cd"},
        // The walk back never leaves the caret's paragraph.
        {"at a paragraph start", u"a•\n|•b", u"a•\n|b", false, u"a•\n^•|b"},
        {"two occurrences apart", u"^a•bc•d|", u"abc|d", false, u"a[•]bc^•|d"},
        {"a selection without one", u"a^bc|d", u"abc•|d", true, u"abc|d"},
        {"a backward selection without one", u"a|bc^d", u"a•|bcd", true, u"a|bcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const CTextSnapshot before(*m_vantri);
        auto* command = new CCmdToggleGlyph(u'•');
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(command->IsInsert(), c.insert);
        EXPECT_EQ(Marked(), c.afterDo);
        const CTextSnapshot afterDo(*m_vantri);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), c.afterUndo);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        m_commands.Clear();
    }
}

// A symbol glyph matches only itself: the copy the command inserts is another object, so a
// second toggle at the caret after it finds no match and inserts again.
TEST_F(CmdToggleGlyphTest, ACopyOfADataGlyphIsInsertedAndMatchesOnlyItself) {
    Set(u"ab|");
    const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
    ASSERT_TRUE(Run(new CCmdToggleGlyph(symbol.get())));
    CGlyph* inserted = Paragraph(0)->GetState(2).GetGlyph();
    EXPECT_NE(inserted, symbol.get());
    EXPECT_TRUE(DynamicDownCast<CGlyphSymbol>(inserted) != nullptr);
    EXPECT_EQ(Marked(), u"ab\uFFFC|");
    ASSERT_TRUE(Run(new CCmdToggleGlyph(inserted)));
    EXPECT_EQ(Marked(), u"ab|");
}

// Paragraph ends all match a paragraph end: the walk forward crosses them, but stops before the
// text's last one.
TEST_F(CmdToggleGlyphTest, TheWalkForwardStopsAtTheLastClientParagraphEnd) {
    Set(u"ab|\n\n");
    const Kernel::CPtr<CGlyph> eop(new CGlyphEop(Paragraph(0)->GetAtts().get()));
    ASSERT_TRUE(Run(new CCmdToggleGlyph(eop.get())));
    EXPECT_EQ(Marked(), u"ab|");
    EXPECT_EQ(m_vantri->size(), 2);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(TextOf(*m_vantri), u"ab\n\n");
}

TEST_F(CmdToggleGlyphTest, DescriptionAndClone) {
    const Kernel::CPtr<CCmdToggleGlyph> command(new CCmdToggleGlyph(u'x'));
    EXPECT_EQ(command->GetDescription(80), CString(u"Toggle Glyph"));
    Set(u"a|b");
    ASSERT_TRUE(Run(command->Clone()));
    EXPECT_EQ(Marked(), u"ax|b");
    EXPECT_FALSE(command->IsInsert());
}

} // namespace
} // namespace EditingTest
