// The two correction commands: undone like a keystroke with the caret left where the user is,
// never merged with typing, and the formatted one reading its text once and only as a property
// tree.
#include "autocorrect/AutoCorrectTyping.h"

#include "attributes/GlyphAtts.h"
#include "autocorrect/AtFormattedText.h"
#include "autocorrect/CmdAtCorrectFormatted.h"
#include "autocorrect/CmdAtCorrectInsertText.h"
#include "autocorrect/VisitorFormToken.h"
#include "base/Locale.h"

#include <cstring>
#include <vector>

namespace AutocorrectTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Replaces a typed "teh" by "the" when a delimiter or white space follows it.
class CTehRule : public AutoCorrectRule {
public:
    using AutoCorrectRule::AutoCorrectRule;
    bool ApplyCorrection(WCHAR typed) override {
        // Both tests are needed: the delimiter set holds neither the space nor the return, and
        // iswspace does not cover punctuation.
        if (!iswspace(typed) && !IsWordDelimiter(typed))
            return false;
        VisitorFormToken visitor(typed);
        // The engine's position, not the selection's caret: after a return it is the end of the
        // previous paragraph, where the word stands.
        CLogPos end = GetAutoCorrectEngine()->GetCaretPosition(), begin;
        CString token;
        if (!visitor.GetTokenToLeft(begin, end, token, false) || token != CString(u"teh"))
            return false;
        // The command runs at once, while the typed character is already in the text behind the
        // word.
        ReplaceWord(begin, end, u"the");
        return true;
    }
    bool IsApplicable() const override { return true; }
    void SetApplicable(bool) override {}
    CString GetDescription() const override { return CString(); }
};

class CorrectionCommandsTest : public AutoCorrectTyping {
protected:
    // The base fixture has built the engine by now, so the rule can be given its pointer.
    CorrectionCommandsTest() { m_engine->AddRule(new CTehRule(m_engine.get())); }
};

TEST_F(CorrectionCommandsTest, OneUndoGivesBackTheTypedWordWithTheCaretInPlace) {
    Set(u"|");
    // The rule acts on the final space, after the controller has typed it. The correction is
    // therefore a command of its own on top of the typing.
    Type(u"teh ");
    EXPECT_EQ(Text(), u"the |");
    EXPECT_EQ(m_commands.GetNextUndo()->GetDescription(100), CString(u"Auto Correct"));
    ASSERT_TRUE(m_commands.Undo());
    // Only the correction is taken back. The typed space stays, and the caret is still behind it.
    EXPECT_EQ(Text(), u"teh |");
    // Only undo keeps the caret: redo puts it after the piece it replaced again.
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(Text(), u"the| ");
}

TEST_F(CorrectionCommandsTest, ACorrectionNeverMergesWithTyping) {
    Set(u"|");
    // The space after "a" calls the rule too, but the token is not "teh", so no command comes
    // between and "a teh " stays one undo step.
    Type(u"a teh b");
    EXPECT_EQ(Text(), u"a the b|");
    // "a teh ", the correction, "b".
    ASSERT_EQ(m_commands.GetUndoCount(), 3);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"a the |");
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"a teh |");
}

TEST_F(CorrectionCommandsTest, AfterAReturnTheWordBeforeItIsCorrected) {
    Set(u"|");
    // The return has already moved the caret to the second paragraph when the rule corrects the
    // first one. The "y" shows that the caret was left there: it lands at the start of the new
    // paragraph.
    Type(u"x teh\ny");
    EXPECT_EQ(Text(), u"x the\ny|");
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

class FormattedCommandTest : public AutoCorrectTyping {
protected:
    // A bold "the" as a property tree, taken from a paragraph of the text.
    AtFormattedText BoldThe() {
        // This replaces the whole text and leaves the caret in the empty second paragraph, which
        // is where the tests then insert. Call it before setting any selection of your own.
        Set(u"the\n|");
        m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 3), Delta(GlyphInt::Weight, 700).get());
        return AtFormattedText(m_layout.get(), Pos(0, 0), Pos(0, 3));
    }
    // Straight to the command manager, without the engine, so no rule takes part.
    bool Run(CCmd* command) { return m_commands.Run(command, &m_selection); }
};

TEST_F(FormattedCommandTest, TheTextIsReadOnceAndRedoBringsBackTheSameGlyphs) {
    const AtFormattedText formatted = BoldThe();
    // The pointer is kept because the command's state is checked again after it has run.
    Kernel::CPtr<CmdAtCorrectFormatted> command(new CmdAtCorrectFormatted(formatted.GetBuffer(), formatted.GetSize()));
    EXPECT_EQ(command->GetDescription(0), CString(u"Auto Correct"));
    ASSERT_TRUE(Run(command.get()));
    EXPECT_EQ(Text(), u"the\nthe|");
    // The first run has used up the stored bytes. Redo therefore can't read them again and has to
    // bring back the glyphs made then.
    EXPECT_FALSE(command->HasFile());
    // The weight shows that the attributes came along with the characters.
    EXPECT_EQ(Paragraph(1)->GetState(0).GetAtts()->Get(GlyphInt::Weight), 700);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"the\n|");
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(Text(), u"the\nthe|");
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

TEST_F(FormattedCommandTest, AFormattedCorrectionDoesNotMerge) {
    const AtFormattedText formatted = BoldThe();
    // Both commands are made from the same buffer and run directly after each other, the case in
    // which typing would merge; the undo count stays at two.
    ASSERT_TRUE(Run(new CmdAtCorrectFormatted(formatted.GetBuffer(), formatted.GetSize())));
    ASSERT_TRUE(Run(new CmdAtCorrectFormatted(formatted.GetBuffer(), formatted.GetSize())));
    EXPECT_EQ(Text(), u"the\nthethe|");
    EXPECT_EQ(m_commands.GetUndoCount(), 2);
}

TEST_F(FormattedCommandTest, ACloneHasNoFileAndOnlyDeletesTheSelection) {
    const AtFormattedText formatted = BoldThe();
    const Kernel::CPtr<CmdAtCorrectFormatted> command(new CmdAtCorrectFormatted(formatted.GetBuffer(), formatted.GetSize()));
    Kernel::CPtr<CCmd> clone(command->Clone());
    // The original has not run and so still has its bytes; the clone doesn't take them over.
    EXPECT_FALSE(static_cast<CmdAtCorrectFormatted*>(clone.get())->HasFile());
    // Selects "he". With nothing to insert, running the clone comes down to deleting the
    // selection, which leaves "t" and the caret behind it.
    m_selection.SetRange(Pos(0, 1), Pos(0, 3), m_layout.get());
    ASSERT_TRUE(Run(clone.get()));
    EXPECT_EQ(Text(), u"t|\n");
}

// Bytes that the native run format claims, bytes nobody claims, and no bytes: nothing goes in.
TEST_F(FormattedCommandTest, OnlyAPropertyTreeIsImported) {
    Set(u"ab|");
    // Schema and class name come from the class itself, so the header made below keeps matching
    // when the stored schema changes.
    const CRuntimeClass& atts = CGlyphAtts::s_runtimeClass;
    const WORD schema = WORD(atts.GetStoredSchema());
    const std::size_t nameLength = std::strlen(atts.m_lpszClassName);
    // Schema and name length are written low byte first, each in two bytes, and the name follows
    // without a terminating zero.
    std::vector<BYTE> native = {0x00, 0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(nameLength), BYTE(nameLength >> 8)};
    native.insert(native.end(), atts.m_lpszClassName, atts.m_lpszClassName + nameLength);
    native.resize(native.size() + 16, 0);
    const std::vector<BYTE> text = {'{', '\\', 'r', 't', 'f', '1', ' ', 'x', '}'};
    {
        // This handler has a scope of its own, so the report on the native bytes is not counted by
        // the one below, which expects none.
        RecordingAssertHandler reports;
        // The run counts as successful although nothing is imported; only the report tells of the
        // refusal.
        ASSERT_TRUE(Run(new CmdAtCorrectFormatted(native.data(), ULONG(native.size()))));
        EXPECT_TRUE(reports.HasReport(c_atCorrectFormattedNativeFormat));
    }
    RecordingAssertHandler reports;
    ASSERT_TRUE(Run(new CmdAtCorrectFormatted(text.data(), ULONG(text.size()))));
    // Null with size 0, and in the next line the constructor without a size: both mean no text and
    // are not reported.
    ASSERT_TRUE(Run(new CmdAtCorrectFormatted(nullptr, 0)));
    ASSERT_TRUE(Run(new CmdAtCorrectFormatted(nullptr)));
    EXPECT_EQ(reports.GetCount(), 0u);
    // After all four runs neither the text nor the caret has moved.
    EXPECT_EQ(Text(), u"ab|");
}

} // namespace
} // namespace AutocorrectTest
