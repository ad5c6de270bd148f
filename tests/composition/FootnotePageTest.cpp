// Footnotes at the bottom of a page of two justified columns, in a real face composed whole by the
// page chain: four references, the third's long body runs out of the first column and continues
// at the bottom of the second. With VANTRI_PICTURES set, the page is written as a picture.
#include "support/NoteGlyphs.h"
#include "support/Pictures.h"
#include "support/StoryFixture.h"

#include "layout/NotePlacement.h"
#include "model/glyphs/GlyphNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

class FootnotePageTest : public TestSupport::StoryFixture {
protected:
    FootnotePageTest() { m_layout->Set(LayoutBool::IsPositionNotes, true); }

    // The story repeated, a footnote reference ending each paragraph named; answers the
    // references in text order.
    std::vector<CGlyphNote*> SetStoryWithNotes(int repeat, const std::set<int>& paragraphs) {
        std::u16string text;
        for (int i = 0; i < repeat; ++i)
            text += std::u16string(i > 0 ? u"\n" : u"") + TestSupport::c_story;
        CGlyphString glyphs;
        int paragraph = 0;
        for (const char16_t c : text + u"\n") {
            if (c == u'\n') {
                if (paragraphs.contains(paragraph)) {
                    const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
                    note->SetType(Note::Footnote);
                    glyphs.Add(note.get());
                }
                ++paragraph;
                if (paragraph > repeat * 3 - 1)
                    break;
            }
            glyphs.Add(WCHAR(c));
        }
        SetText(glyphs);
        return TestSupport::NoteGlyphs(*m_vantri);
    }
    // The sentence so many times, in the face at 10 points.
    static void SetBody(CGlyphNote* note, int sentences) {
        std::u16string text;
        for (int i = 0; i < sentences; ++i)
            text += u"A note's body is composed in its own layout and placed below the text. ";
        CVantri* body = note->GetBody();
        body->SetText(CGlyphString(text.c_str()));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(u"Liberation Serif"));
        face->Add(GlyphInt::Height, 200);
        face->Add(GlyphFloat::RelWidth, 1.0);
        body->SetDeltas(nullptr, face.get());
    }
    // The notes whose bodies the column shows, in its order.
    std::vector<const CGlyphNote*> NotesIn(int column) const {
        std::vector<const CGlyphNote*> notes;
        for (const auto& placement : m_layout->GetColumn(column)->GetPlacements())
            notes.push_back(placement->GetGlyph());
        return notes;
    }
};

TEST_F(FootnotePageTest, AFootnoteSplitsAcrossTheColumnsOfAPage) {
    const std::vector<CGlyphNote*> notes = SetStoryWithNotes(5, {1, 4, 8, 12});
    ASSERT_EQ(notes.size(), 4u);
    const int sentences[] = {2, 2, 14, 2};
    for (std::size_t i = 0; i < notes.size(); ++i)
        SetBody(notes[i], sentences[i]);
    const Host::CPageSetup setup = Letter();
    const int pages = Chain(setup).ComposeAll();
    ASSERT_TRUE(m_layout->IsComposed());
    ASSERT_FALSE(m_layout->IsOverflowed());
    ASSERT_EQ(pages, 1);

    EXPECT_EQ(NotesIn(0), (std::vector<const CGlyphNote*>{notes[0], notes[1], notes[2]}));
    EXPECT_EQ(NotesIn(1), (std::vector<const CGlyphNote*>{notes[2], notes[3]}));
    const CNotePlacement& continued = *m_layout->GetColumn(1)->GetPlacements().front();
    EXPECT_EQ(continued.GetIndex(), 1);
    // The bodies stand below the column's text, one above the other, the last at the bottom.
    for (int i = 0; i < 2; ++i) {
        const CColumn* column = m_layout->GetColumn(i);
        int top = column->GetLastLine()->GetFlowBox().bottom;
        for (const auto& placement : column->GetPlacements()) {
            const CColumn* body = placement->GetBodyColumn();
            ASSERT_NE(body, nullptr);
            EXPECT_GE(body->GetFlowBox().top, top) << "column " << i;
            EXPECT_TRUE(body->HasText());
            top = body->GetFlowBox().top + body->GetTextHeightUsed(false, false);
        }
        EXPECT_LE(top, column->GetFlowBox().bottom) << "column " << i;
    }
    TestSupport::WritePictures("footnotes-two-columns", m_layout.get(), setup, pages);
}

} // namespace
} // namespace CompositionTest
