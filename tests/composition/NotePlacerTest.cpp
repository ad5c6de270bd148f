// The note placer: footnotes and endnotes numbered in text order under their restart rules, their
// bodies placed at the bottom of the column of their references, split into the next column, in
// the host's containers and at the end of the text; real documents in the fixed face (every glyph
// 100 wide, lines 200 high at height 200).
#include "composition/LineBreakerFixture.h"

#include "composition/NotePlacer.h"
#include "layout/NoteContainer.h"
#include "model/glyphs/GlyphNote.h"

#include <gtest/gtest.h>

#include <iostream>

namespace CompositionTest {
namespace {

using namespace Vantri;

class NotePlacerTest : public LineBreakerFixture {
protected:
    NotePlacerTest() {
        m_layout->Remove(m_layout->begin(), m_layout->end());
        m_layout->Set(LayoutBool::IsPositionNotes, true);
    }
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }
    // The text with a footnote reference after each "^".
    std::vector<CGlyphNote*> SetTextWithNotes(std::u16string_view text) {
        CGlyphString glyphs;
        for (const char16_t c : text) {
            if (c == u'^')
                glyphs.Add(Kernel::CPtr<CGlyphNote>(new CGlyphNote()).get());
            else
                glyphs.Add(WCHAR(c));
        }
        Text(glyphs);
        return Notes();
    }
    std::vector<CGlyphNote*> Notes() const {
        CVantri::Notes bodies;
        m_vantri->GetNotes(&bodies, false);
        std::vector<CGlyphNote*> notes;
        for (const auto& body : bodies)
            notes.push_back(body->GetGlyph());
        return notes;
    }
    static void SetBody(CGlyphNote* note, int lines) {
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += i == 0 ? u"yyyy yyyy" : u" yyyy yyyy";
        SetTextOf(note->GetBody(), CGlyphString(text.c_str()), 200);
    }
    CNotePlacer* Placer() const { return m_layout->GetNotePlacerIfAny(); }
};

TEST_F(NotePlacerTest, Smoke) {
    AddColumn(CRect(0, 0, 1000, 2000));
    const auto notes = SetTextWithNotes(u"xxxx^ xxxx");
    ASSERT_EQ(notes.size(), 1u);
    SetBody(notes[0], 3);
    m_layout->Compose(true);
    ASSERT_NE(Placer(), nullptr);
    EXPECT_EQ(Placer()->size(), 1);
    CColumn* column = m_layout->GetColumn(0);
    EXPECT_TRUE(column->IsNoteTarget());
    for (const auto& p : column->GetPlacements()) {
        const CColumn* body = p->GetBodyColumn();
        std::cout << "body " << body->GetFlowBox().top << " " << body->GetFlowBox().bottom << " lines " << body->size() << "\n";
    }
    for (const CLinePart* line : *column)
        std::cout << "line " << line->GetFlowBox().top << " " << line->GetFlowBox().bottom << "\n";
    EXPECT_TRUE(m_layout->IsComposed());
}

} // namespace
} // namespace CompositionTest
