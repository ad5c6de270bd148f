// Typing and overtyping: the description, the characters a command takes in, what overtype
// replaces, and which consecutive typing commands merge into one undo step.
#include "EditingFixture.h"

#include "base/CodePages.h"
#include "editing/CmdInsertText.h"
#include "editing/CmdOvertypeText.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using CmdInsertTextTest = EditingFixture;

// Checks the typing and overtyping commands from construction through to undo. The first two tests
// only construct commands and read them back. The others set marked text, in which | is the caret
// and ^ the other end of a selection, hand new commands to Run and compare the marked text, the
// undo count or a snapshot. Merging is watched from outside, through the number of steps in the
// history and what each undo takes back. The loops that run commands share one history in
// m_commands, so they clear it at the end of each case.
TEST_F(CmdInsertTextTest, TheDescriptionQuotesAsMuchTypedTextAsTheRoomAllows) {
    struct Case {
        const char* name;
        std::u16string chars;
        int maxLen;
        std::u16string_view expected;
    } const cases[] = {
        {"three letters", u"AAA", 30, u"Typing \"AAA\""},
        // n = 14 - 6 - 3 = 5: no room for a quotation.
        {"no room", u"abcdefgh", 14, u"Typing"},
        // n = 6: six characters and an ellipsis, 17 in all.
        {"ellipsis", u"abcdefgh", 15, u"Typing \"abcdef..."},
        {"just fits", u"abcdef", 15, u"Typing \"abcdef\""},
        {"21 of 25", std::u16string(25, u'x'), 30, u"Typing \"xxxxxxxxxxxxxxxxxxxxx..."},
        {"quotation marks typed", u"say \"hi\"", 30, u"Typing \"say \"hi\"\""},
        {"embedded null", std::u16string(u"ab\0cd", 5), 30, u"Typing \"ab\""},
    };
    for (const Case& c : cases) {
        // The length is passed explicitly, so the embedded-null case hands over all five
        // characters and the cut after "ab" is the command's doing, not the test's.
        const Kernel::CPtr<CCmdInsertText> command(new CCmdInsertText(c.chars.data(), int(c.chars.size())));
        EXPECT_EQ(command->GetDescription(c.maxLen), CString(c.expected)) << c.name;
    }
    // The room reckoned for the quotation includes a closing quotation mark but not the longer
    // ellipsis, so a shortened description may exceed the limit asked for: 6 for the word, 2 for
    // the space and opening mark, 6 characters and 3 dots give 17 against 15.
    const Kernel::CPtr<CCmdInsertText> eight(new CCmdInsertText(u"abcdefgh"));
    EXPECT_EQ(eight->GetDescription(15).GetLength(), 17);
}

TEST_F(CmdInsertTextTest, TheCharactersACommandTakesIn) {
    struct Case {
        const char* name;
        // These commands are never handed to Run, so the table's own pointers keep them alive and
        // release them.
        Kernel::CPtr<CCmdInsertText> command;
        std::u16string_view expected;
    };
    // Must stand before the table, whose narrow strings are to be read by code page 1252 whatever
    // page the machine uses: byte 0x80 then gives U+20AC and byte 0xE9 gives U+00E9.
    const ScopedAnsiCodePage western(1252);
    Case cases[] = {
        {"repeated", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText(u'A', 3, true)), u"AAA"},
        {"none", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText(u'A', 0, true)), u""},
        {"above U+FFFF, a pair", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText(0x1F600, 2, true)), u"\U0001F600\U0001F600"},
        {"beyond U+10FFFF, nothing", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText(0x110000, 1, true)), u""},
        {"up to the null", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText(u"ab\0c", -1)), u"ab"},
        {"ANSI 1252", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText("\x80 \xE9", -1)), u"\u20AC \u00E9"},
        {"ANSI counted", Kernel::CPtr<CCmdInsertText>(new CCmdInsertText("\xE9xyz", 2)), u"\u00E9x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.command->GetChars(), c.expected) << c.name;
    {
        // A second page inside the first shows that the conversion follows the page in force:
        // under 1251 the bytes 0xC0 and 0xE1 give U+0410 and U+0431. The block limits it to this
        // one command.
        const ScopedAnsiCodePage cyrillic(1251);
        const Kernel::CPtr<CCmdInsertText> command(new CCmdInsertText("\xC0\xE1", -1));
        EXPECT_EQ(command->GetChars(), u"\u0410\u0431");
    }
}

TEST_F(CmdInsertTextTest, TypingInsertsAndALineFeedSplitsTheParagraph) {
    Set(u"ab|cd");
    ASSERT_TRUE(Run(new CCmdInsertText(u'x', 3, true)));
    EXPECT_EQ(Marked(), u"abxxx|cd");
    ASSERT_TRUE(Run(new CCmdInsertText(u'\n', 1, false)));
    EXPECT_EQ(Marked(), u"abxxx\n|cd");
    // Two paragraphs of text and the closing sentinel paragraph make three.
    ASSERT_EQ(m_vantri->size(), 3);
    // Two undos are needed because the line feed stayed a step of its own and did not join the
    // typing before it.
    m_commands.Undo();
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"ab|cd");
}

TEST_F(CmdInsertTextTest, OvertypeReplacesAsManyCharactersAsItTypes) {
    // Hidden text and optional hyphens must both be out of sight here, since the cases with them
    // expect overtyping to pass over such glyphs without counting them.
    m_layout->SetIsShowHiddenText(false);
    m_layout->SetIsShowOptionalHyphens(false);
    struct Case {
        const char* name;
        std::u16string_view marked;
        int hidden;  // the index of a glyph of the first paragraph made hidden text, or -1
        std::u16string_view typed;
        std::u16string_view afterDo;
        std::u16string_view afterUndo;
    } const cases[] = {
        {"letters", u"|abc", -1, u"XY", u"XY|c", u"^ab|c"},
        {"before a paragraph end", u"ab|\ncd", -1, u"XY", u"abXY|\ncd", u"ab|\ncd"},
        {"up to a paragraph end", u"a|b\ncd", -1, u"XY", u"aXY|\ncd", u"a^b|\ncd"},
        {"hidden text passed, not counted", u"a|bcd", 1, u"XY", u"aXY|", u"a^bcd|"},
        {"optional hyphen passed, not counted", u"a|\u00ADbcd", -1, u"XY", u"aXY|d", u"a^\u00ADbc|d"},
        {"a selection whatever its length", u"a^bcd|e", -1, u"X", u"aX|e", u"a^bcd|e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        // Hides a single glyph, the range from index hidden up to hidden + 1. In "a|bcd" with
        // index 1 that is b: typing XY passes b, counts c and d as the two characters to replace,
        // and leaves "aXY".
        if (c.hidden >= 0)
            Paragraph(0)->ApplyDelta(Paragraph(0)->At(c.hidden), Paragraph(0)->At(c.hidden + 1),
                                     Delta(GlyphBool::IsHidden, true).get());
        // Taken after the glyph is hidden, so the comparison after undo also covers that
        // formatting.
        const CTextSnapshot before(*m_vantri);
        // The command is made with the first character and given the rest before it runs, so both
        // letters belong to one command and one undo step. For a single typed letter the appended
        // length is 0 and nothing is added.
        auto* command = new CCmdOvertypeText(c.typed[0], 1, true);
        command->Append(c.typed.data() + 1, int(c.typed.size()) - 1);
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(Marked(), c.afterDo);
        m_commands.Undo();
        // Undo selects what it brought back, passed-over glyphs included, as "a^bcd|" shows. Where
        // typing stood before a paragraph end and replaced nothing, only a caret returns.
        EXPECT_EQ(Marked(), c.afterUndo);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        // Drops the undone command so that nothing of this case is carried into the next, which
        // starts from other text.
        m_commands.Clear();
    }
}

TEST_F(CmdInsertTextTest, ConsecutiveTypingMergesIntoOneStep) {
    const auto insert = [](char16_t c, const CGlyphAttsDelta* delta = nullptr) {
        auto* command = new CCmdInsertText(c, 1, true);
        if (delta != nullptr)
            command->SetDelta(delta);
        return static_cast<CCmd*>(command);
    };
    const auto overtype = [](char16_t c) { return static_cast<CCmd*>(new CCmdOvertypeText(c, 1, true)); };
    const Kernel::CValuePtr<CGlyphAttsDelta> bold = Delta(GlyphInt::Weight, 700);
    // Made by a call of its own with the same content as bold, so the "equal deltas" case asks for
    // a comparison by value and not by which delta was passed.
    const Kernel::CValuePtr<CGlyphAttsDelta> alsoBold = Delta(GlyphInt::Weight, 700);
    const Kernel::CValuePtr<CGlyphAttsDelta> light = Delta(GlyphInt::Weight, 300);
    struct Case {
        const char* name;
        std::u16string_view marked;
        // Functions rather than finished commands: the second command is created only when the
        // first has already run and the caret has been moved, as in real typing.
        std::function<CCmd*()> first, second;
        bool moveBetween;  // the caret goes back one place between the two
        // Overtyping twice after "ab" replaces nothing and leaves one step; overtyping twice at
        // the start of "abcd" replaces a letter each time and leaves two.
        int steps;
    } const cases[] = {
        {"typing after typing", u"ab|", [&] { return insert(u'x'); }, [&] { return insert(u'y'); }, false, 1},
        {"equal deltas", u"ab|", [&] { return insert(u'x', bold.get()); }, [&] { return insert(u'y', alsoBold.get()); }, false, 1},
        {"different deltas", u"ab|", [&] { return insert(u'x', bold.get()); }, [&] { return insert(u'y', light.get()); }, false, 2},
        {"a delta and none", u"ab|", [&] { return insert(u'x', bold.get()); }, [&] { return insert(u'y'); }, false, 2},
        {"elsewhere", u"ab|", [&] { return insert(u'x'); }, [&] { return insert(u'y'); }, true, 2},
        {"overtype after insert", u"ab|", [&] { return insert(u'x'); }, [&] { return overtype(u'y'); }, false, 2},
        {"overtype at the paragraph end", u"ab|", [&] { return overtype(u'x'); }, [&] { return overtype(u'y'); }, false, 1},
        {"overtype that replaced", u"|abcd", [&] { return overtype(u'x'); }, [&] { return overtype(u'y'); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked);
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(c.first()));
        // After x the text is "abx|"; one place back makes it "ab|x", so y no longer goes in where
        // the first command stopped.
        if (c.moveBetween)
            m_selection.SetCaret(Prior(m_selection.GetCaret()), false, nullptr);
        ASSERT_TRUE(Run(c.second()));
        EXPECT_EQ(m_commands.GetUndoCount(), c.steps);
        // Exactly as many undos as steps expected must lead back to the starting text, so a merged
        // step has to remove both characters at once.
        for (int i = 0; i < c.steps; ++i)
            m_commands.Undo();
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        m_commands.Clear();
    }
}

// Typing after typing is expected to merge, and records only its insertion until the previous
// command agrees; one it refuses must undo and redo as a step of its own, its selections exact.
TEST_F(CmdInsertTextTest, TypingThePreviousCommandRefusesUndoesAndRedoesAsItsOwnStep) {
    const Kernel::CValuePtr<CGlyphAttsDelta> bold = Delta(GlyphInt::Weight, 700);
    const Kernel::CValuePtr<CGlyphAttsDelta> light = Delta(GlyphInt::Weight, 300);
    struct Case {
        const char* name;
        char16_t second;
        // Borrowed from bold and light above, which have to outlive the table.
        const CGlyphAttsDelta* secondDelta;
        bool moveBetween;  // the caret goes back one place before the second
        std::u16string_view afterBoth, afterOneUndo;
    } const cases[] = {
        {"another delta", u'y', light.get(), false, u"abxy|cd", u"abx|cd"},
        {"a paragraph end in another delta", u'\n', light.get(), false, u"abx\n|cd", u"abx|cd"},
        {"elsewhere", u'y', bold.get(), true, u"aby|xcd", u"ab|xcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"ab|cd");
        auto* first = new CCmdInsertText(u'x', 1, true);
        // The first command is always bold. In the "elsewhere" case the second is bold as well,
        // which leaves the caret's position as the only reason to refuse the merge.
        first->SetDelta(bold.get());
        ASSERT_TRUE(Run(first));
        // The state between the two steps. Undoing the second must come back to exactly this, with
        // the first character still in place.
        const CTextSnapshot between(*m_vantri);
        if (c.moveBetween)
            m_selection.SetCaret(Prior(m_selection.GetCaret()), false, nullptr);
        auto* second = new CCmdInsertText(c.second, 1, true);
        second->SetDelta(c.secondDelta);
        ASSERT_TRUE(Run(second));
        ASSERT_EQ(m_commands.GetUndoCount(), 2);
        EXPECT_EQ(Marked(), c.afterBoth);
        m_commands.Undo();
        // The caret returns to where the second command began, not to where the first ended: with
        // the caret moved back, the undo gives "ab|xcd".
        EXPECT_EQ(Marked(), c.afterOneUndo);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == between);
        m_commands.Undo();
        EXPECT_EQ(Marked(), u"ab|cd");
        m_commands.Redo();
        // Redoing the first step puts the caret after its own x, even in the case where the caret
        // had been moved back before the second command.
        EXPECT_EQ(Marked(), u"abx|cd");
        m_commands.Redo();
        EXPECT_EQ(Marked(), c.afterBoth);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        m_commands.Clear();
    }
}

// A listener that throws at the change of typing the previous command has agreed to take: the
// typing stays a step of its own, which undoes and redoes exactly its character.
TEST_F(CmdInsertTextTest, TypingWhoseChangeListenerThrowsAfterTheMergeWasAgreedStaysItsOwnStep) {
    struct CThrowingListener {
        bool armed = false;
        void OnChange(const CChangeVantriEvent*) {
            // The flag is cleared before the throw, so the listener throws once and later changes,
            // including those of undo and redo, pass through it quietly.
            if (std::exchange(armed, false))
                throw std::runtime_error("listener");
        }
    } listener;
    // The callback keeps the address of a local object, so the listener has to be taken off the
    // router before this function ends.
    m_root->GetEventRouter()->AddListener(
        Event::ChangeVantri, new ZKCallbackR1<CThrowingListener, const CChangeVantriEvent*>(&listener, &CThrowingListener::OnChange));
    Set(u"ab|cd");
    ASSERT_TRUE(Run(new CCmdInsertText(u'x', 1, true)));
    // Armed only now, so that the text set up and the first typing go through undisturbed and the
    // throw meets the second command's change.
    listener.armed = true;
    EXPECT_THROW(Run(new CCmdInsertText(u'y', 1, true)), std::runtime_error);
    m_root->GetEventRouter()->RemoveListeners(&listener);
    // The exception left both the y in the text and its command in the history, as the second of
    // two steps. The undos below depend on that count.
    ASSERT_EQ(m_commands.GetUndoCount(), 2);
    EXPECT_EQ(Marked(), u"abxy|cd");
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"abx|cd");
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"ab|cd");
    m_commands.Redo();
    m_commands.Redo();
    EXPECT_EQ(Marked(), u"abxy|cd");
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

TEST_F(CmdInsertTextTest, AMergedStepUndoesAndRedoesAllItsTypingAndQuotesIt) {
    Set(u"ab|cd");
    // Each pass runs a new command for one character, and the later ones are taken into the step
    // already there, so one entry remains for x, y and z.
    for (char16_t c : std::u16string_view(u"xyz"))
        ASSERT_TRUE(Run(new CCmdInsertText(c, 1, true)));
    ASSERT_EQ(m_commands.GetUndoCount(), 1);
    EXPECT_EQ(m_commands.GetNextUndo()->GetDescription(30), CString(u"Typing \"xyz\""));
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"ab|cd");
    m_commands.Redo();
    EXPECT_EQ(Marked(), u"abxyz|cd");
    // Another repeat of the same typing at the caret.
    ASSERT_TRUE(m_commands.Repeat(&m_selection));
    EXPECT_EQ(Marked(), u"abxyzxyz|cd");
}

} // namespace
} // namespace EditingTest
