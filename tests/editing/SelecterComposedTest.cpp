// The caret keys on composed lines, as the host presses them: each key goes through the root's
// controller and the command manager, one table per family of movers. The positions are worked by
// hand from the fixed face: ten glyphs of width 10 to a line of the column, which starts at x = 0,
// a paragraph end of width 0; a line up or down hits the glyph cell whose middle lies nearest the
// remembered x (the earlier cell on a tie), and after that cell when x lies right of its middle.
#include "editing/ComposedEditingFixture.h"

#include "base/Keys.h"
#include "editing/CmdSelect.h"
#include "editing/ControllerKey.h"

#include <vector>

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// The text of the up and down cases, "abc defgh ijklmnop qrstuvwxyz0123 x¶short¶longer line here",
// lies in the lines 0 "abc defgh ", 1 "ijklmnop ", 2 "qrstuvwxyz", 3 "0123 x¶", 4 "short¶",
// 5 "longer ", 6 "line here¶".

struct Key {
    unsigned vk;
    bool ctrl = false;
    bool shift = false;
    unsigned repeat = 1;
};

struct KeyCase {
    const char* name;
    const char16_t* before;
    std::vector<Key> keys;
    const char16_t* after;
};

class SelecterComposedTest : public ComposedEditingFixture {
protected:
    void Press(const Key& key) {
        std::vector<int> down;
        if (key.ctrl)
            down.push_back(VK_CONTROL);
        if (key.shift)
            down.push_back(VK_SHIFT);
        const CScopedKeyState keys(down);
        Run(m_root->GetControllerKey()->OnKeyDown(key.vk, key.repeat, 0));
    }
    // On the text composed, as the host shows it; no move on sound text reports anything.
    void Check(const KeyCase& c) {
        SetComposed(c.before);
        m_layout->ComposeClient(false);
        const RecordingAssertHandler reports;
        for (const Key& key : c.keys)
            Press(key);
        EXPECT_EQ(Marked(), c.after) << c.name;
        EXPECT_EQ(reports.GetCount(), 0u) << c.name;
    }
};

TEST_F(SelecterComposedTest, LeftAndRight) {
    const KeyCase cases[] = {
        {"right", u"ab| cd\nef", {{VK_RIGHT}}, u"ab |cd\nef"},
        {"right three times", u"a|b cd\nef", {{VK_RIGHT, false, false, 3}}, u"ab c|d\nef"},
        {"right over a paragraph end", u"ab cd|\nef", {{VK_RIGHT}}, u"ab cd\n|ef"},
        {"left over a paragraph end", u"ab cd\n|ef", {{VK_LEFT}}, u"ab cd|\nef"},
        {"right collapses a selection to its end", u"a^bc| d\nef", {{VK_RIGHT}}, u"abc| d\nef"},
        {"right collapses a backward selection to its end", u"a|bc^ d\nef", {{VK_RIGHT}}, u"abc| d\nef"},
        {"right twice from a selection goes one beyond", u"a^bc| d\nef", {{VK_RIGHT, false, false, 2}}, u"abc |d\nef"},
        {"left collapses a selection to its begin", u"a^bc| d\nef", {{VK_LEFT}}, u"a|bc d\nef"},
        {"left twice from a selection goes one beyond", u"a^bc| d\nef", {{VK_LEFT, false, false, 2}}, u"|abc d\nef"},
        {"shift right extends", u"a|bc d\nef", {{VK_RIGHT, false, true}}, u"a^b|c d\nef"},
        {"shift left shrinks", u"a^bc| d\nef", {{VK_LEFT, false, true}}, u"a^b|c d\nef"},
        {"left at the start of the text", u"|ab\ncd", {{VK_LEFT}}, u"|ab\ncd"},
        {"shift left at the start of the text", u"|ab\ncd", {{VK_LEFT, false, true, 2}}, u"|ab\ncd"},
        {"right at the end of the text", u"ab\ncd|", {{VK_RIGHT, false, false, 3}}, u"ab\ncd|"},
        {"shift right at the end takes the last paragraph end", u"ab\ncd|", {{VK_RIGHT, false, true, 3}},
         u"ab\ncd^¶|"},
        {"ctrl right to the next word", u"|abc def\ngh", {{VK_RIGHT, true}}, u"abc |def\ngh"},
        {"ctrl left inside a word to its start", u"abc de|f\ngh", {{VK_LEFT, true}}, u"abc |def\ngh"},
        {"ctrl left at a word start to the word before", u"abc |def\ngh", {{VK_LEFT, true}}, u"|abc def\ngh"},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

// Apply answers whether the selection changed.
TEST_F(SelecterComposedTest, AMoveThatCannotGoOnAnswersFalse) {
    SetComposed(u"ab\ncd|");
    const Kernel::CPtr<CCmd> right(m_root->GetControllerKey()->OnKeyDown(VK_RIGHT, 1, 0));
    CSelecter* selecter = static_cast<CCmdSelect*>(right.get())->GetSelecter();
    EXPECT_FALSE(selecter->Apply(&m_selection, false, 1));
    Set(u"a|b\ncd");
    EXPECT_TRUE(selecter->Apply(&m_selection, false, 1));
}

TEST_F(SelecterComposedTest, UpAndDown) {
    const KeyCase cases[] = {
        // x = 80 all the way down: shorter lines put the caret at their end, and the next longer
        // line takes the column up again.
        {"down through shorter lines keeps the first column",
         u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN}},
         u"abc defgh ijklmnop| qrstuvwxyz0123 x\nshort\nlonger line here"},
        {"down twice", u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here", {{VK_DOWN}, {VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwx|yz0123 x\nshort\nlonger line here"},
        {"down to a shorter line stops at its end",
         u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x|\nshort\nlonger line here"},
        {"down six times", u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line her|e"},
        {"down five times", u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger| line here"},
        // The left move takes the column from the caret again: x = 50 ('x'), which on line 5 is
        // nearer "e" than the old column was.
        {"a left move resets the column", u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_LEFT}, {VK_DOWN}, {VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonge|r line here"},
        {"down with a count", u"abc defg|h ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_DOWN, false, false, 6}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line her|e"},
        {"up", u"abc defgh ijk|lmnop qrstuvwxyz0123 x\nshort\nlonger line here", {{VK_UP}},
         u"abc| defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here"},
        {"up on the first line goes one glyph back", u"ab|c defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_UP}}, u"a|bc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here"},
        {"up at the start of the text", u"|abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here",
         {{VK_UP}}, u"|abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here"},
        {"shift up on the first line selects to the start",
         u"ab|c defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here", {{VK_UP, false, true}},
         u"|ab^c defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line here"},
        {"down on the last line", u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line h|ere", {{VK_DOWN}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line h|ere"},
        {"shift down on the last line selects to the end of the text",
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line h|ere", {{VK_DOWN, false, true}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x\nshort\nlonger line h^ere¶|"},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

// The lines below the caret are composed when the move needs them, one paragraph ahead.
TEST_F(SelecterComposedTest, DownComposesTheNextParagraphOnDemand) {
    SetComposed(u"abc defgh ijklmnop qrstuvwxyz01|23 x\nshort\nlonger line here");
    EXPECT_FALSE(m_layout->IsComposed(Paragraph(0)));
    Press({VK_DOWN});
    EXPECT_EQ(Marked(), u"abc defgh ijklmnop qrstuvwxyz0123 x\nsh|ort\nlonger line here");
    EXPECT_TRUE(m_layout->IsComposed(Paragraph(1)));
    EXPECT_FALSE(m_layout->IsComposed(Paragraph(2)));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"abc defgh ", u"ijklmnop ", u"qrstuvwxyz", u"0123 x\n",
                                                     u"short\n"}));
    // The target x is the column the moves keep; any other move clears it.
    EXPECT_EQ(m_selection.GetTargetX(), 20);
    Press({VK_RIGHT});
    EXPECT_EQ(m_selection.GetTargetX(), CSelection::m_unknownTargetX);
}

TEST_F(SelecterComposedTest, HomeAndEnd) {
    const KeyCase cases[] = {
        {"end stops before the blank that closes the line", u"a|bc defgh ijklmnop qrstuvwxyz0123 x\nshort",
         {{VK_END}}, u"abc defgh| ijklmnop qrstuvwxyz0123 x\nshort"},
        {"shift end takes the blank", u"a|bc defgh ijklmnop qrstuvwxyz0123 x\nshort", {{VK_END, false, true}},
         u"a^bc defgh |ijklmnop qrstuvwxyz0123 x\nshort"},
        {"end of a line without a blank stops before its last glyph",
         u"abc defgh ijklmnop qrst|uvwxyz0123 x\nshort", {{VK_END}},
         u"abc defgh ijklmnop qrstuvwxy|z0123 x\nshort"},
        {"end stops before a paragraph end", u"abc defgh ijklmnop qrstuvwxyz01|23 x\nshort", {{VK_END}},
         u"abc defgh ijklmnop qrstuvwxyz0123 x|\nshort"},
        {"shift end takes the paragraph end", u"abc defgh ijklmnop qrstuvwxyz01|23 x\nshort",
         {{VK_END, false, true}}, u"abc defgh ijklmnop qrstuvwxyz01^23 x\n|short"},
        {"home", u"abc defgh ijk|lmnop qrstuvwxyz0123 x\nshort", {{VK_HOME}},
         u"abc defgh |ijklmnop qrstuvwxyz0123 x\nshort"},
        {"shift home", u"abc defgh ijk|lmnop qrstuvwxyz0123 x\nshort", {{VK_HOME, false, true}},
         u"abc defgh |ijk^lmnop qrstuvwxyz0123 x\nshort"},
        // A forward selection whose caret stands at a line's start closes the line before: Home
        // and End act on that line.
        {"shift home from a line start acts on the line before",
         u"a^bc defgh |ijklmnop qrstuvwxyz0123 x\nshort", {{VK_HOME, false, true}},
         u"|a^bc defgh ijklmnop qrstuvwxyz0123 x\nshort"},
        {"shift end from a line start acts on the line before",
         u"a^bc defgh |ijklmnop qrstuvwxyz0123 x\nshort", {{VK_END, false, true}},
         u"a^bc defgh |ijklmnop qrstuvwxyz0123 x\nshort"},
        {"a caret at a line start is on that line", u"abc defgh |ijklmnop qrstuvwxyz0123 x\nshort",
         {{VK_END, false, true}}, u"abc defgh ^ijklmnop |qrstuvwxyz0123 x\nshort"},
        {"ctrl home", u"abc defgh ijk|lmnop\nshort", {{VK_HOME, true}}, u"|abc defgh ijklmnop\nshort"},
        {"ctrl end stays before the last paragraph end", u"abc defgh ijk|lmnop\nshort", {{VK_END, true}},
         u"abc defgh ijklmnop\nshort|"},
        {"ctrl shift end selects to the end of the text", u"abc defgh ijk|lmnop\nshort", {{VK_END, true, true}},
         u"abc defgh ijk^lmnop\nshort¶|"},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

TEST_F(SelecterComposedTest, CtrlUpAndDownByParagraphs) {
    const KeyCase cases[] = {
        {"inside a paragraph to its start", u"ab\ncd|ef\ngh", {{VK_UP, true}}, u"ab\n|cdef\ngh"},
        {"at a paragraph start to the one before", u"ab\n|cdef\ngh", {{VK_UP, true}}, u"|ab\ncdef\ngh"},
        {"at the start of the text", u"|ab\ncdef\ngh", {{VK_UP, true}}, u"|ab\ncdef\ngh"},
        {"twice from inside", u"ab\ncd|ef\ngh", {{VK_UP, true, false, 2}}, u"|ab\ncdef\ngh"},
        {"down to the next paragraph", u"a|b\ncdef\ngh", {{VK_DOWN, true}}, u"ab\n|cdef\ngh"},
        {"down from the last paragraph stays before its end", u"ab\ncdef\ng|h", {{VK_DOWN, true}}, u"ab\ncdef\ngh|"},
        {"shift down selects the paragraph", u"ab\nc|def\ngh", {{VK_DOWN, true, true}}, u"ab\nc^def\n|gh"},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

TEST_F(SelecterComposedTest, SelectAllComposesTheClientColumns) {
    SetComposed(u"ab|c defgh ijklmnop\nshort");
    EXPECT_FALSE(m_layout->IsComposedClient());
    EXPECT_TRUE(Run(new CCmdSelectAll()));
    EXPECT_TRUE(m_layout->IsComposedClient());
    EXPECT_EQ(Marked(), u"^abc defgh ijklmnop\nshort¶|");
}

} // namespace
} // namespace EditingTest
