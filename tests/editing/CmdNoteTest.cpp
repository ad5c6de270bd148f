// The note commands: a note reference changing kind and custom mark and back, an empty mark
// returning to automatic numbering, a selection without one note refused; document-wide note
// settings replaced and given back, equal settings sending no notice.
#include "EditingFixture.h"

#include "attributes/NoteAtts.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdModifyGlyphNote.h"
#include "editing/CmdNoteAtts.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"

namespace EditingTest {

using namespace Vantri;

namespace {

// Runs the two note commands through the command history and compares the state after Do, Undo and
// Redo. SetNote leaves exactly the note glyph selected, Modify builds the command that acts on
// that selection, and the tests then read kind and mark through the pointer SetNote returned.
// Settings tests go through the style sheet instead and need no note in the text. Where notices
// matter, the recorder is created after the setup, so that only the commands' own notices are
// counted.
class CmdNoteTest : public EditingFixture {
protected:
    // A footnote with the custom mark "a" after "ab", selected.
    CGlyphNote* SetNote() {
        Set(u"abcd|");
        const Kernel::CPtr<CGlyphNote> note(new CGlyphNote());
        {
            // The sink lives only in this block, so it is gone before the mark and the selection
            // are set.
            const std::unique_ptr<CGlyphSink> sink(Pos(0, 2).NewSink());
            sink->Add(note.get());
        }
        note->SetCustomMark(CGlyphString(u"a"));
        m_selection.SetRange(Pos(0, 2), Pos(0, 3), m_layout.get());
        // The local reference ends here; callers rely on the text holding the glyph.
        return note.get();
    }
    static CString Mark(const CGlyphNote* note) {
        // A note without a custom mark reads as an empty string, so a missing mark fails the
        // comparison instead of dereferencing null.
        return note->GetCustomMark() != nullptr ? note->GetCustomMark()->AsCString() : CString();
    }
    static CCmdModifyGlyphNote* Modify(Note::Type type, const char16_t* mark) {
        auto* command = new CCmdModifyGlyphNote();
        command->SetType(type);
        command->SetCustomMark(CGlyphString(mark));
        return command;
    }
};

TEST_F(CmdNoteTest, AFootnoteBecomesAnEndnoteWithItsMarkAndBack) {
    CGlyphNote* note = SetNote();
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(Modify(Note::Endnote, u"b")));
    EXPECT_EQ(note->GetType(), Note::Endnote);
    EXPECT_EQ(Mark(note), CString(u"b"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(note->GetType(), Note::Footnote) << round;
        EXPECT_EQ(Mark(note), CString(u"a")) << round;
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_EQ(note->GetType(), Note::Endnote);
            EXPECT_EQ(Mark(note), CString(u"b"));
        }
    }
    // Do, Undo, Redo and Undo make four steps with one Format each, although kind and mark both
    // change.
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>(4, Change::Format));
}

TEST_F(CmdNoteTest, AnEmptyMarkReturnsToAutomaticNumbering) {
    CGlyphNote* note = SetNote();
    ASSERT_TRUE(Run(Modify(Note::Footnote, u"")));
    // No mark object and an empty one both count as automatic numbering.
    EXPECT_TRUE(note->GetCustomMark() == nullptr || note->GetCustomMark()->empty());
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Mark(note), CString(u"a"));
}

TEST_F(CmdNoteTest, ASelectionWithoutOneNoteIsRefused) {
    SetNote();
    // Positions 0 to 3 hold "a", "b" and the reference: a note is in the range, but not alone.
    m_selection.SetRange(Pos(0, 0), Pos(0, 3), m_layout.get());
    const Kernel::CPtr<CCmdModifyGlyphNote> command(Modify(Note::Endnote, u"b"));
    EXPECT_FALSE(command->CanBaseDo(&m_selection));
    m_selection.SetRange(Pos(0, 2), Pos(0, 3), m_layout.get());
    EXPECT_TRUE(command->CanBaseDo(&m_selection));
}

TEST_F(CmdNoteTest, NoteSettingsAreReplacedAndGivenBack) {
    Set(u"ab|");
    CStyleSheet* sheet = m_root->GetStyleSheet();
    const int start = sheet->GetNoteAtts(Note::Footnote)->GetStartAt();
    // Edits a clone, so the sheet keeps its old settings until the command runs.
    const Kernel::CPtr<CNoteAtts> changed(sheet->GetNoteAtts(Note::Footnote)->Clone());
    changed->SetStartAt(start + 4);
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(new CCmdNoteAtts(changed.get())));
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), start + 4);
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>{Change::Styles});
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), start);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), start + 4);
    // The second undo shows that Redo kept the old settings to give back.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(sheet->GetNoteAtts(Note::Footnote)->GetStartAt(), start);
}

TEST_F(CmdNoteTest, EqualNoteSettingsSendNoNotice) {
    Set(u"ab|");
    CStyleSheet* sheet = m_root->GetStyleSheet();
    const Kernel::CPtr<CNoteAtts> same(sheet->GetNoteAtts(Note::Endnote)->Clone());
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(new CCmdNoteAtts(same.get())));
    ASSERT_TRUE(m_commands.Undo());
    // Read only after the undo, so it covers both Do and Undo.
    EXPECT_TRUE(changes.TakeTypes().empty());
    EXPECT_TRUE(*sheet->GetNoteAtts(Note::Endnote) == *same);
}

} // namespace
} // namespace EditingTest
