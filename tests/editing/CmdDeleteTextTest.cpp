// Delete and backspace: what a count deletes with and without a selection, which backspaces merge,
// the text's start, a column selection, and a deletion across a paragraph end undone.
#include "EditingFixture.h"

#include "editing/CmdBackSpace.h"
#include "editing/CmdDeleteText.h"
#include "editing/CmdInsertText.h"
#include "editing/SelecterWords.h"
#include "support/ComposedFixture.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using CmdDeleteTextTest = EditingFixture;

// A selection uses up the first unit of the count and the rest goes on from the caret: "a^bc|de"
// with 3 loses "bc", then d, then e, and leaves "a|". A paragraph end counts as one unit too, so
// "ab|\ncd" with 2 loses the end and c. With count 0 even the selection stays.
TEST_F(CmdDeleteTextTest, ACountDeletesTheSelectionAsOneUnitThenMore) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool backspace;
        unsigned count;
        std::u16string_view afterDo;
    } const cases[] = {
        {"delete one", u"ab|cd", false, 1, u"ab|d"},
        {"delete three, the last paragraph end stays", u"ab|cd", false, 3, u"ab|"},
        {"delete across a paragraph end", u"ab|\ncd", false, 2, u"ab|d"},
        {"a selection and count 1", u"a^bc|de", false, 1, u"a|de"},
        {"a selection and count 3", u"a^bc|de", false, 3, u"a|"},
        {"a selection and count 0", u"a^bc|de", false, 0, u"a^bc|de"},
        {"backspace one", u"abc|d", true, 1, u"ab|d"},
        {"backspace two", u"abc|d", true, 2, u"a|d"},
        {"backspace a selection", u"a|bc^d", true, 1, u"a|d"},
        {"backspace at the start", u"|ab", true, 1, u"|ab"},
        {"backspace into the previous paragraph", u"ab\n|cd", true, 1, u"ab|cd"},
        {"delete before the end of the text", u"ab|", false, 1, u"ab|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const std::u16string before = Marked();
        const CTextSnapshot snapshot(*m_vantri);
        // Run must succeed even where nothing can be deleted: count 0, a backspace at the start, a
        // delete before the end of the text.
        ASSERT_TRUE(Run(c.backspace ? new CCmdBackSpace(c.count) : new CCmdDeleteText(c.count)));
        EXPECT_EQ(Marked(), c.afterDo);
        const CTextSnapshot afterDo(*m_vantri);
        m_commands.Undo();
        // The marked text is compared as well as the snapshot because undo must also bring back
        // the anchor and the caret, each on its old side.
        EXPECT_EQ(Marked(), before);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == snapshot);
        m_commands.Redo();
        EXPECT_EQ(Marked(), c.afterDo);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        // The redone command is still on the undo list here. Clearing the list keeps the next
        // case's command from meeting it there.
        m_commands.Clear();
    }
}

TEST_F(CmdDeleteTextTest, BackspacesAtACaretMergeIntoOneStep) {
    Set(u"xabc|d");
    const CTextSnapshot before(*m_vantri);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(new CCmdBackSpace()));
    EXPECT_EQ(Marked(), u"x|d");
    // The step must exist before its count is read: the cast below takes the top of the list for a
    // delete command.
    ASSERT_EQ(m_commands.GetUndoCount(), 1);
    EXPECT_EQ(static_cast<CCmdDeleteText*>(m_commands.GetNextUndo())->GetCount(), 3u);
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"xabc|d");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    // Redo deletes all three again from where the first was pressed.
    m_commands.Redo();
    EXPECT_EQ(Marked(), u"x|d");
    EXPECT_EQ(m_commands.GetNextUndo()->GetDescription(30), CString(u"Delete Text"));
}

// Each pair must stay two steps. After "a^bc|d" the first backspace removes the selection "bc" and
// the second removes a, and even so they may not join. A backspace at the start deletes nothing
// and still counts as a step.
TEST_F(CmdDeleteTextTest, WhatDoesNotMerge) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        // Functions rather than commands, so that each command is made only when its turn to run
        // comes.
        std::function<CCmd*()> first, second;
        int steps;
    } const cases[] = {
        {"backspace after typing", u"ab|", [] { return new CCmdInsertText(u"x"); }, [] { return new CCmdBackSpace(); }, 2},
        {"backspace at the start", u"|ab", [] { return new CCmdBackSpace(); }, [] { return new CCmdBackSpace(); }, 2},
        {"Ctrl+Backspace", u"ab cd ef|",
         [] { return new CCmdDeleteText(new CSelecterWordLeft, 1); },
         [] { return new CCmdDeleteText(new CSelecterWordLeft, 1); }, 2},
        {"delete after delete", u"|abc", [] { return new CCmdDeleteText(); }, [] { return new CCmdDeleteText(); }, 2},
        {"backspace after a selection's", u"a^bc|d", [] { return new CCmdBackSpace(); }, [] { return new CCmdBackSpace(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(c.first()));
        ASSERT_TRUE(Run(c.second()));
        EXPECT_EQ(m_commands.GetUndoCount(), c.steps);
        // Undoes until the list has nothing left, so the text check below does not depend on the
        // number of steps.
        while (m_commands.Undo()) {
        }
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        m_commands.Clear();
    }
    // The table only counts steps, so the extent of one word deletion is checked here: "ef" goes
    // and the space before it stays.
    Set(u"ab cd ef|");
    Run(new CCmdDeleteText(new CSelecterWordLeft, 1));
    EXPECT_EQ(Marked(), u"ab cd |");
}

TEST_F(CmdDeleteTextTest, UndoGivesTheJoinedParagraphItsOwnAttributesBack) {
    // The selection holds b, the first paragraph's end and c, so deleting it joins the two
    // paragraphs. The indent set on the second makes their attributes differ, which shows whose
    // survive.
    Set(u"a^b\nc|d");
    Paragraph(1)->ApplyDelta(Delta(ParaInt::LeftIndent, 720).get());
    const Kernel::CValuePtr<CParaAtts> first = Paragraph(0)->GetAtts(), second = Paragraph(1)->GetAtts();
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdDeleteText()));
    EXPECT_EQ(Marked(), u"a|d");
    // Sets are compared by address: the joined paragraph keeps the first one's very set, and undo
    // must hand the second its own set back, not an equal one.
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), first.get());
    m_commands.Undo();
    EXPECT_EQ(Paragraph(1)->GetAtts().get(), second.get());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

// "abcdefghijklmno" in lines of three, as the column selection's own tests lay it.
class CmdDeleteColumnTest : public TestSupport::ComposedFixture {
protected:
    CmdDeleteColumnTest() {
        SetText(u"abcdefghijklmno");
        m_lines.ComposeAll(3, 2);
        m_root->SetCurrentSelection(&m_selection);
    }
    // This body runs before the members and the base are destroyed, so the commands are let go
    // while the selection and the layout still exist.
    ~CmdDeleteColumnTest() override { m_commands.Clear(); }

    CSelection m_selection{m_layout.get(), CLogPos(), CLogPos()};
    CCommandManager m_commands;
};

TEST_F(CmdDeleteColumnTest, AColumnSelectionIsDeletedRangeByRangeAndTheCaretGoesToTheFirst) {
    // From x 5 to x 25 over the first two lines: "ab" and "de".
    m_selection.ColumnSelect(Column(0), CPoint(5, 5), false);
    m_selection.ColumnSelect(Column(0), CPoint(25, 25), true);
    ASSERT_EQ(m_selection.GetRangeCount(), 2);
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(m_commands.Run(new CCmdDeleteText(), &m_selection));
    // c stands between the two ranges and stays, so it now opens the text.
    EXPECT_EQ(TextOf(*m_vantri), u"cfghijklmno");
    EXPECT_EQ(m_selection.GetRangeCount(), 1);
    EXPECT_EQ(m_selection.GetCaret(), Pos(0, 0));
    m_commands.Undo();
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    // Two ranges alone would not do: undo must also bring back the column mode of the selection.
    EXPECT_TRUE(m_selection.IsColumnSelection());
    EXPECT_EQ(m_selection.GetRangeCount(), 2);
}

} // namespace
} // namespace EditingTest
