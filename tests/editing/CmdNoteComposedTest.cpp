// The note command on composed text: a footnote's body sits at the bottom of its reference's
// column; made an endnote it follows the text's end, and undone it goes back to the bottom.
#include "ComposedEditingFixture.h"

#include "attributes/NoteAtts.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdModifyGlyphNote.h"
#include "layout/NotePlacement.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphString.h"

namespace EditingTest {

using namespace Vantri;

namespace {

class CmdNoteComposedTest : public ComposedEditingFixture {
protected:
    static constexpr int c_columnBottom = 400;

    CmdNoteComposedTest() {
        m_layout->GetFirstColumn()->SetFlowBox(CRect(0, 0, c_columnWidth, c_columnBottom));
        m_layout->Set(LayoutBool::IsPositionNotes, true);
        m_root->GetStyleSheet()->GetNoteAtts(Note::Endnote)->SetPosition(NotePosition::VantriEnd);
    }

    // Two lines of text, a footnote reference after "ab" with the one-line body "xy", selected.
    CGlyphNote* SetFootnote() {
        SetComposed(u"abcd\nef|");
        const Kernel::CPtr<CGlyphNote> note(new CGlyphNote());
        {
            const std::unique_ptr<CGlyphSink> sink(Pos(0, 2).NewSink());
            sink->Add(note.get());
        }
        CVantri* body = note->GetBody();
        body->SetText(CGlyphString(u"xy"));
        const Kernel::CPtr<CGlyphAttsDelta> face(CGlyphAttsDelta::Make());
        face->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(GlyphFloat::RelWidth, 1.0);
        face->Add(GlyphInt::Height, 20);
        body->SetDeltas(nullptr, face.get());
        m_selection.SetRange(Pos(0, 2), Pos(0, 3), m_layout.get());
        return note.get();
    }
    // The body's box, after composing whatever the last step left uncomposed.
    CRect BodyBox() {
        m_layout->Compose(true);
        const CColumn* column = m_layout->GetFirstColumn();
        EXPECT_EQ(column->GetPlacements().size(), 1u);
        return column->GetPlacements().empty() ? CRect() : column->GetPlacements()[0]->GetBodyColumn()->GetFlowBox();
    }
    int TextBottom() const { return m_layout->GetFirstColumn()->GetTextHeightUsed(false, false); }
    static CCmdModifyGlyphNote* MakeEndnote() {
        auto* command = new CCmdModifyGlyphNote();
        command->SetType(Note::Endnote);
        return command;
    }
};

TEST_F(CmdNoteComposedTest, TheBodyFollowsTheNoteToTheEndOfTheTextAndBack) {
    CGlyphNote* note = SetFootnote();
    const CRect footnote = BodyBox();
    EXPECT_EQ(footnote.bottom, c_columnBottom);
    EXPECT_GT(footnote.top, TextBottom());

    ASSERT_TRUE(Run(MakeEndnote()));
    ASSERT_EQ(note->GetType(), Note::Endnote);
    const CRect endnote = BodyBox();
    // Right below the text, as high as before.
    EXPECT_EQ(endnote.top, TextBottom());
    EXPECT_EQ(endnote.Height(), footnote.Height());

    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(BodyBox(), footnote);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(BodyBox(), endnote);
}

} // namespace
} // namespace EditingTest
