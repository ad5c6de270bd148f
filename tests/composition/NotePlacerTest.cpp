// The note placer: footnotes and endnotes numbered in text order under their restart rules, their
// bodies placed at the bottom of the column of their references, split into the next column, in
// the host's containers and at the end of the text; real documents in the fixed face (every glyph
// 100 wide) composed with the default compositor.
#include "composition/LineBreakerFixture.h"
#include "composition/Reports.h"
#include "model/Reports.h"

#include "attributes/StyleSheet.h"
#include "composition/NotePlacer.h"
#include "layout/Frame.h"
#include "layout/NoteContainer.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"
#include "support/ArchiveBytes.h"
#include "support/NoteGlyphs.h"
#include "support/RandomSeed.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

// A page of two columns begins at every even column.
class CTwoColumnPages : public CFrame {
public:
    // Columns 0 and 1 are on page 1, columns 2 and 3 on page 2, by integer division.
    int GetPageNumber(const CColumn* column) override { return column->GetIndex() / 2 + 1; }
};

// Records the note columns it is told of.
class CNoteFrame : public CFrame {
public:
    // Both calls are recorded in order, so a test can check that each note column announced was
    // also withdrawn by the time the layout is uncomposed.
    void AddNoteColumn(CColumn* column, CColumn* noteColumn) override { added.emplace_back(column, noteColumn); }
    void RemoveNoteColumn(CColumn* column, CColumn* noteColumn) override { removed.emplace_back(column, noteColumn); }
    std::vector<std::pair<CColumn*, CColumn*>> added;
    std::vector<std::pair<CColumn*, CColumn*>> removed;
};

// A host's container with a fixed box.
class CRecordingBox : public CNoteContainer {
public:
    explicit CRecordingBox(const CRect& box) : m_box(box) {}
    // The answer is a reference, so the box is kept as a member that lives as long as the
    // container.
    const CRect& GetNoteFlowBox() const override { return m_box; }

private:
    CRect m_box;
};

// A test gives the layout columns of the height it needs, sets a text whose references are written
// as characters, and composes. Heights are not written into the tests but measured first from a
// body or line composed alone, so the expected positions follow the font's real line height.
class NotePlacerTest : public LineBreakerFixture {
protected:
    // The fixture's own columns are removed so that column 0 is the first one a test adds. Notes
    // are placed only with IsPositionNotes set.
    NotePlacerTest() {
        m_layout->Remove(m_layout->begin(), m_layout->end());
        m_layout->Set(LayoutBool::IsPositionNotes, true);
    }
    // The layout is uncomposed while the text, the notes and the columns still exist, so that
    // notes leave their columns before the fixture takes those down.
    void TearDown() override {
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }

    // The text in the fixed face at height 200, with a footnote reference for each "^" and an
    // endnote reference for each "~"; answers the references in text order.
    std::vector<CGlyphNote*> SetTextWithNotes(std::u16string_view text) {
        // Glyphs are gathered first and set in one go, so the references get their places in the
        // text together with the letters around them.
        CGlyphString glyphs;
        for (const char16_t c : text) {
            if (c == u'^' || c == u'~') {
                const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
                note->SetType(c == u'^' ? Note::Footnote : Note::Endnote);
                glyphs.Add(note.get());
            } else {
                glyphs.Add(WCHAR(c));
            }
        }
        Text(glyphs);
        // The references are read back from the text and not collected in the loop, so a caller
        // holds the glyphs that the text really contains.
        return Notes();
    }
    std::vector<CGlyphNote*> Notes() const { return TestSupport::NoteGlyphs(*m_vantri); }
    // So many lines of "yyyy yyyy" in the fixed face.
    static void SetBody(CGlyphNote* note, int lines) {
        // In a column 1000 wide, "yyyy yyyy" takes 900. A further word would need 900 + 100 + 400
        // = 1400, so each piece fills one line and the space that joins two pieces ends up at a
        // line's end.
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += i == 0 ? u"yyyy yyyy" : u" yyyy yyyy";
        SetTextOf(note->GetBody(), CGlyphString(text.c_str()), 200);
    }
    // The text with its notes, each body of so many lines, composed.
    std::vector<CGlyphNote*> ComposeWithNotes(std::u16string_view text, const std::vector<int>& bodyLines) {
        // Bodies are filled before composing, so their heights are known when the notes are
        // placed. If fewer counts than references are given, the remaining bodies stay as they
        // are.
        const std::vector<CGlyphNote*> notes = SetTextWithNotes(text);
        for (std::size_t i = 0; i < notes.size() && i < bodyLines.size(); ++i)
            SetBody(notes[i], bodyLines[i]);
        m_layout->Compose(true);
        return notes;
    }
    // The settings come from the root's style sheet, so a change applies to every layout under
    // that root. Layouts composed before the change have to be uncomposed to show it.
    CNoteAtts* Atts(Note::Type type) const { return m_root->GetStyleSheet()->GetNoteAtts(type); }
    // The answer is null as long as no note has given the layout a placer, so tests assert on it
    // before using it where that matters.
    CNotePlacer* Placer() const { return m_layout->GetNotePlacerIfAny(); }
    // The height of a body of so many lines, read from one composed alone.
    int BodyHeight(int lines) {
        // The text is replaced and all columns are removed at the end, so this has to be called
        // before a test adds its own columns or text. The column is tall enough that no body
        // measured here is split.
        AddColumn(CRect(0, 0, 1000, 100000));
        ComposeWithNotes(u"x^", {lines});
        const int height = BodyColumn(0, 0)->GetTextHeightUsed(true, true);
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        return height;
    }
    // The bottom of a first line that holds a reference, read the same way.
    int FirstLineBottom() {
        // The same rule of order holds as for BodyHeight. The reference is part of the measured
        // line because its mark may change the line's height.
        AddColumn(CRect(0, 0, 1000, 100000));
        SetTextWithNotes(u"xxx^ xxx");
        m_layout->Compose(true);
        const int bottom = m_layout->GetColumn(0)->GetTextHeightUsed(false, false);
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        return bottom;
    }
    // Neither index is checked here, so tests assert on PlacementCount before they ask for a body
    // column.
    CColumn* BodyColumn(int column, int placement) const {
        return m_layout->GetColumn(column)->GetPlacements()[std::size_t(placement)]->GetBodyColumn();
    }
    int PlacementCount(int column) const { return int(m_layout->GetColumn(column)->GetPlacements().size()); }
};

// ---- numbers ---------------------------------------------------------------------------------------

TEST_F(NotePlacerTest, NumbersFollowTheRestartRuleOfTheirKind) {
    // Three columns are enough to tell the rules apart: 0 and 1 share a page, and 2 begins the
    // next.
    AddColumn(CRect(0, 0, 1000, 1000));
    AddColumn(CRect(0, 0, 1000, 1000));
    AddColumn(CRect(0, 0, 1000, 1000));
    CTwoColumnPages pages;
    for (CColumn* column : {m_layout->GetColumn(0), m_layout->GetColumn(1), m_layout->GetColumn(2)})
        column->SetFrame(&pages);
    struct Case {
        const char* name;
        std::u16string text;
        NoteRestart::Type restart;
        // The column of each reference; a custom mark on the references marked.
        std::vector<int> columns;
        std::vector<bool> custom;
        // A 0 stands for a reference with a custom mark, whose number is not checked.
        std::vector<int> numbers;
    };
    // Per page, the columns 0, 1, 2, 2 lie on pages 1, 1, 2, 2, so the count goes 1, 2 and then
    // starts again with 1, 2. With a custom mark on the second of three references in a column,
    // the third gets 2, not 3.
    const Case cases[] = {
        {"never", u"^^^", NoteRestart::Never, {0, 1, 2}, {}, {1, 2, 3}},
        {"per column across two columns", u"^^^^", NoteRestart::Column, {0, 0, 1, 1}, {}, {1, 2, 1, 2}},
        {"custom marks take no number", u"^^^^", NoteRestart::Column, {0, 0, 0, 1}, {false, true, false, false},
         {1, 0, 2, 1}},
        {"kinds counted apart", u"^~^~~", NoteRestart::Never, {0, 0, 1, 1, 2}, {}, {1, 1, 2, 2, 3}},
        {"per page", u"^^^^", NoteRestart::Page, {0, 1, 2, 2}, {}, {1, 2, 1, 2}},
        {"per text", u"^^", NoteRestart::Vantri, {0, 2}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CGlyphNote*> notes = SetTextWithNotes(c.text);
        ASSERT_EQ(notes.size(), c.numbers.size());
        // Both kinds get the same rule, so any difference between them in the mixed case comes
        // from their being counted apart.
        Atts(Note::Footnote)->SetRestart(c.restart);
        Atts(Note::Endnote)->SetRestart(c.restart);
        // The notes are registered by hand and nothing is composed, so each case can put its
        // references in whatever columns it likes.
        const Kernel::CPtr<CNotePlacer> placer = new CNotePlacer();
        m_layout->SetNotePlacer(placer);
        // Registered out of order: the placer keeps text order.
        for (std::size_t i = notes.size(); i-- > 0;) {
            // The mark is set before the note is registered, so the placer already finds it when
            // it counts.
            if (i < c.custom.size() && c.custom[i])
                notes[i]->SetCustomMark(CGlyphString(u"*"));
            placer->RegisterNote(CLayPos(), m_layout->GetColumn(c.columns[i]), notes[i]);
        }
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // Registration ran from the last reference to the first, so matching indexes prove
            // that the placer sorts by position in the text.
            EXPECT_EQ(placer->GetNote(int(i)).note, notes[i]);
            if (c.numbers[i] != 0) {
                EXPECT_EQ(placer->GetNumber(notes[i]), c.numbers[i]) << "note " << i;
            }
        }
        // The next case replaces the text, so the placer has to let go of these notes first.
        // Without a position to start from, it drops them all.
        placer->OnUncompose(m_layout.get(), nullptr, nullptr);
        EXPECT_TRUE(placer->empty());
        m_layout->SetNotePlacer(nullptr);
    }
    // The frame is a local object and the columns outlive it, so they must not keep pointing to
    // it.
    for (CColumn* column : {m_layout->GetColumn(0), m_layout->GetColumn(1), m_layout->GetColumn(2)})
        column->SetFrame(nullptr);
}

TEST_F(NotePlacerTest, AnUnregisteredNoteIsReportedAndTheReferenceShowsTheComposedNumber) {
    AddColumn(CRect(0, 0, 1000, 1000));
    const std::vector<CGlyphNote*> notes = SetTextWithNotes(u"xx^ xx^");
    m_layout->Compose(true);
    ASSERT_NE(Placer(), nullptr);
    // The second reference reads "2" from the layout it is shown in, because composing registered
    // both notes with that layout's placer.
    EXPECT_EQ(notes[1]->GetValue(CLogPos(), m_layout.get()), CString(u"2"));
    const Kernel::CPtr<CGlyphNote> stray = new CGlyphNote();
    Platform::RecordingAssertHandler asserts;
    // The note is in no text and was not registered. Only the report is checked, not the number
    // that comes back.
    Placer()->GetNumber(stray.get());
    EXPECT_TRUE(asserts.HasReport(c_notePlacerUnknownNote));
}

// ---- placing at the column bottom ---------------------------------------------------------------------

TEST_F(NotePlacerTest, ABodyThatFitsGoesToTheBottomOfItsReferencesColumn) {
    // The height is measured before the real column is added, since measuring empties the layout.
    const int height = BodyHeight(3);
    AddColumn(CRect(0, 0, 1000, 2000));
    ComposeWithNotes(u"xxxx^ xxxx", {3});
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_EQ(PlacementCount(0), 1);
    EXPECT_EQ(m_layout->size(), 1);
    const CColumn* body = BodyColumn(0, 0);
    EXPECT_EQ(body->size(), 3);
    // The body is pushed down until its bottom meets the column's, so its top is 2000 less its own
    // height.
    EXPECT_EQ(body->GetFlowBox(), CRect(0, 2000 - height, 1000, 2000));
    // The body's area is a wrap shape of the column, registered.
    EXPECT_TRUE(m_layout->GetColumn(0)->GetPlacements()[0]->IsRegistered());
    EXPECT_EQ(m_layout->GetColumn(0)->wsize(), 1);
    // The first flag decides whether notes count towards the height used. With it, the result is
    // the text's height plus that of the one body placed.
    EXPECT_EQ(m_layout->GetColumn(0)->GetTextHeightUsed(true, false),
              m_layout->GetColumn(0)->GetTextHeightUsed(false, false) + height);
}

// The column registers a placed note as a wrap shape down to its bottom and tells its frame; a shape
// that reaches the note's lines affects the paragraph of the reference.
TEST_F(NotePlacerTest, APlacedNoteIsAShapeOfItsColumnAndAffectsItsReferencesParagraph) {
    CNoteFrame frame;
    AddColumn(CRect(0, 0, 1000, 2000));
    CColumn* column = m_layout->GetColumn(0);
    column->SetFrame(&frame);
    // The reference is in the second paragraph, so the check below can tell its paragraph from the
    // one that merely comes first.
    const std::vector<CGlyphNote*> notes = ComposeWithNotes(u"xxx\nxxx^", {3});
    ASSERT_EQ(PlacementCount(0), 1);
    CColumn* body = BodyColumn(0, 0);
    ASSERT_EQ(column->wsize(), 1);
    const CWrapShape& shape = **column->wbegin();
    EXPECT_EQ(shape.GetSource(), WrapSource::NotePlacement);
    EXPECT_EQ(shape.GetOwner(), notes[0]);
    EXPECT_EQ(shape.GetBBox(), CRect(0, body->GetFlowBox().top, 1000, 2000));
    ASSERT_FALSE(frame.added.empty());
    EXPECT_EQ(frame.added.back(), std::make_pair(column, body));
    // Placing may be tried more than once. Each attempt that is given up must be withdrawn from
    // the frame, so exactly one addition is left over at the end.
    EXPECT_EQ(frame.removed.size() + 1, frame.added.size());

    // The shape lies from 1900 to 1950, inside the three-line body and well below the text. It
    // still affects paragraph 1, because a body that has to move can take its reference with it.
    const Kernel::CPtr<CWrapShape> object = new CWrapShapeCopy(CRect(0, 1900, 1000, 1950));
    object->SetWrapStyle(WrapStyle::Square);
    object->SetOwner(m_vantri.get());
    EXPECT_EQ(column->GetFirstAffectedParagraph(object.get()), m_vantri->GetParagraph(1));
    // Given to the column, the shape reaches the note's column too.
    column->AddWrapShape(object.get());
    EXPECT_EQ(body->wsize(), 1);
    // Shapes are removed by owner, so the one added for the text goes while the note's own shape,
    // owned by its glyph, stays in the column.
    column->RemoveOwnedWrapShapes(m_vantri.get());
    EXPECT_EQ(body->wsize(), 0);
    // The column must be rid of the note before its frame is taken away, or the last removal would
    // not be recorded.
    m_layout->Uncompose(false);
    EXPECT_EQ(frame.removed.size(), frame.added.size());
    EXPECT_EQ(column->wsize(), 0);
    column->SetFrame(nullptr);
}

// Above the first note the initial gap, above the next the inter-note gap: each body's first line
// moves down by its separator.
TEST_F(NotePlacerTest, NoteBodiesBeginBelowTheirSeparators) {
    AddColumn(CRect(0, 0, 1000, 3000));
    ComposeWithNotes(u"xx^ xx^", {1, 1});
    // Offsets are taken from the top of each note column to its first line, so they do not depend
    // on how far the bodies are pushed down.
    const auto offsets = [this] {
        std::vector<int> tops;
        for (int i = 0; i < 2; ++i)
            tops.push_back(BodyColumn(0, i)->GetFirstLine()->GetFlowBox().top - BodyColumn(0, i)->GetFlowBox().top);
        return tops;
    };
    const std::vector<int> plain = offsets();
    Atts(Note::Footnote)->SetInitialGap(50);
    Atts(Note::Footnote)->SetInterNoteGap(20);
    // The composed layout was built with the old gaps. Uncomposing by way of the root makes the
    // next Compose place the notes again with the new ones.
    CNotePlacer::Uncompose(m_root.get());
    m_layout->Compose(true);
    EXPECT_EQ(offsets(), (std::vector<int>{plain[0] + 50, plain[1] + 20}));
    EXPECT_EQ(Placer()->GetColumnTopAdvance(BodyColumn(0, 1)), 20);
    // The separator's line lies at the lower end of the initial gap, 50 below the top of the note
    // column.
    EXPECT_EQ(Placer()->GetNoteSeparator(BodyColumn(0, 0)).GetLineY(), BodyColumn(0, 0)->GetFlowBox().top + 50);
}

TEST_F(NotePlacerTest, TheOnlyNoteWithNothingPlacedMovesItsReferenceOn) {
    const int line = BodyHeight(1);
    const int firstLine = FirstLineBottom();
    // Half a body line fits below the first line of text, so not even the start of the body can go
    // here. Nothing else is in the column, so the reference can move on without leaving a hole
    // behind.
    AddColumn(CRect(0, 0, 1000, firstLine + line / 2));
    AddColumn(CRect(0, 0, 1000, 2000));
    ComposeWithNotes(u"xxxx^ xxxx", {3});
    EXPECT_TRUE(m_layout->IsComposed());
    // The failed attempt must leave no trace in the first column: no note, no line and no wrap
    // shape that a later composition would avoid.
    EXPECT_FALSE(m_layout->GetColumn(0)->IsNoteTarget());
    EXPECT_EQ(m_layout->GetColumn(0)->size(), 0);
    EXPECT_EQ(m_layout->GetColumn(0)->wsize(), 0);
    EXPECT_EQ(m_layout->GetColumn(1)->size(), 1);
    ASSERT_EQ(PlacementCount(1), 1);
    EXPECT_EQ(BodyColumn(1, 0)->size(), 3);
    EXPECT_EQ(Placer()->GetNote(0).placedColumn, m_layout->GetColumn(1));
}

TEST_F(NotePlacerTest, ANoteBesideOthersStaysAndItsBodyContinuesInTheNextColumn) {
    const int line = BodyHeight(1);
    const int firstLine = FirstLineBottom();
    // There is room for two and a quarter body lines. The first note takes one and the second note
    // one of its three, so two lines are left for the next column.
    AddColumn(CRect(0, 0, 1000, firstLine + 2 * line + line / 4));
    AddColumn(CRect(0, 0, 1000, 2000));
    const std::vector<CGlyphNote*> notes = ComposeWithNotes(u"xxx^ xxx^", {1, 3});
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_EQ(m_layout->GetColumn(0)->size(), 1);
    ASSERT_EQ(PlacementCount(0), 2);
    EXPECT_EQ(BodyColumn(0, 0)->size(), 1);
    EXPECT_EQ(BodyColumn(0, 1)->size(), 1);
    ASSERT_EQ(PlacementCount(1), 1);
    const CNotePlacement& continued = *m_layout->GetColumn(1)->GetPlacements()[0];
    EXPECT_EQ(continued.GetGlyph(), notes[1]);
    // Parts of one body are counted from 0, so the continuation in the second column is part 1 of
    // the same note.
    EXPECT_EQ(continued.GetIndex(), 1);
    EXPECT_EQ(continued.GetBodyColumn()->size(), 2);
    // The continuation sits at the next column's bottom.
    EXPECT_EQ(continued.GetBodyColumn()->GetFlowBox().bottom, 2000);
}

TEST_F(NotePlacerTest, ALongBodyAddsAnOverflowColumnWhenNoneFollows) {
    const int line = BodyHeight(1);
    const int firstLine = FirstLineBottom();
    // One and a quarter body lines fit, so the body can start here and the reference stays, unlike
    // in a column with room for half a line. The other two lines need a column that does not exist
    // yet.
    AddColumn(CRect(0, 0, 1000, firstLine + line + line / 4));
    ComposeWithNotes(u"xxxx^ xxxx", {3});
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_EQ(m_layout->size(), 2);
    EXPECT_TRUE(m_layout->GetColumn(1)->IsOverflow());
    EXPECT_TRUE(m_layout->IsOverflowed());
    ASSERT_EQ(PlacementCount(0), 1);
    EXPECT_EQ(BodyColumn(0, 0)->size(), 1);
    ASSERT_EQ(PlacementCount(1), 1);
    // An overflow column's notes are not pushed down.
    const CColumn* rest = BodyColumn(1, 0);
    EXPECT_EQ(rest->size(), 2);
    EXPECT_EQ(rest->GetFlowBox().top, m_layout->GetColumn(1)->GetFlowBox().top);
}

// Pushed to the bottom, the last body line would meet a band across the column and overflow; the
// body retreats by one line and fits.
TEST_F(NotePlacerTest, ABottomAlignedBodyRetreatsByItsLeadingRatherThanOverflow) {
    const int line = BodyHeight(1);
    const int height = BodyHeight(3);
    const int firstLine = FirstLineBottom();
    // Six body lines of room make sure that the three-line body is pushed down and that it can
    // still move up by one.
    const int bottom = firstLine + 6 * line;
    AddColumn(CRect(0, 0, 1000, bottom));
    // The band is as wide as the column, so no text fits beside it. With a body line of 200 it
    // begins 110 above the bottom: a body that ends at the bottom runs into it, one moved up by
    // 200 ends above it.
    const Kernel::CPtr<CWrapShape> band = new CWrapShapeCopy(CRect(0, bottom - line / 2 - 10, 1000, bottom - 10));
    band->SetWrapStyle(WrapStyle::Square);
    // The band belongs to the host and is set before composing, so it is already there when the
    // note is tried.
    m_layout->GetColumn(0)->SetWrapShapes({band}, WrapSource::Host);
    ComposeWithNotes(u"xxxx^ xxxx", {3});
    ASSERT_EQ(PlacementCount(0), 1);
    const CColumn* body = BodyColumn(0, 0);
    EXPECT_EQ(body->size(), 3);
    const int start = m_layout->GetColumn(0)->GetTextHeightUsed(false, false);
    // The bracket is the distance the body was pushed down, which brings its top to bottom -
    // height; one leading is then taken off again.
    EXPECT_EQ(body->GetFlowBox().top, start + (bottom - start - height) - body->GetFirstLine()->GetLeading());
    EXPECT_FALSE(m_layout->IsOverflowed());
}

// With less room below than one body line, no retreat is tried: the body goes back to where it fitted.
TEST_F(NotePlacerTest, ABottomAlignedBodyThatCannotRetreatStaysWhereItFitted) {
    const int height = BodyHeight(3);
    const int firstLine = FirstLineBottom();
    // The body ends 100 above the bottom if it starts right below the text. The band begins 60
    // above the bottom, so the body fits there, but pushing it down by 100 runs it into the band.
    const int bottom = firstLine + height + 100;
    AddColumn(CRect(0, 0, 1000, bottom));
    const Kernel::CPtr<CWrapShape> band = new CWrapShapeCopy(CRect(0, bottom - 60, 1000, bottom - 10));
    band->SetWrapStyle(WrapStyle::Square);
    m_layout->GetColumn(0)->SetWrapShapes({band}, WrapSource::Host);
    ComposeWithNotes(u"xxxx^ xxxx", {3});
    ASSERT_EQ(PlacementCount(0), 1);
    EXPECT_EQ(BodyColumn(0, 0)->size(), 3);
    EXPECT_EQ(BodyColumn(0, 0)->GetFlowBox().top, m_layout->GetColumn(0)->GetTextHeightUsed(false, false));
    EXPECT_FALSE(m_layout->IsOverflowed());
}

// ---- the end of the text, the host's containers, notes placed nowhere ---------------------------------

TEST_F(NotePlacerTest, EndnotesFollowTheTextInTheColumnWhereItEnds) {
    // The position is set before the first Compose, so nothing has to be uncomposed for it to take
    // effect.
    Atts(Note::Endnote)->SetPosition(NotePosition::VantriEnd);
    AddColumn(CRect(0, 0, 1000, 3000));
    // The text goes on for a paragraph after the last reference, so bodies below it show that
    // endnotes wait for the end of the text and not for their references.
    const std::vector<CGlyphNote*> notes = ComposeWithNotes(u"xx~\nxx~\nxx", {2, 1});
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_EQ(PlacementCount(0), 2);
    const int textBottom = m_layout->GetColumn(0)->GetTextHeightUsed(false, false);
    // Not bottom-aligned: right below the text, one after the other.
    EXPECT_EQ(BodyColumn(0, 0)->GetFlowBox().top, textBottom);
    EXPECT_EQ(BodyColumn(0, 1)->GetFlowBox().top, BodyColumn(0, 0)->GetFlowBox().bottom);
    EXPECT_EQ(BodyColumn(0, 0)->size(), 2);
    EXPECT_EQ(Placer()->GetNumber(notes[1]), 2);
}

TEST_F(NotePlacerTest, TheHostsContainerStacksTheNotesOfItsKind) {
    // The box lies at 5000 to 8000, away from the column's 0 to 3000, so a top of 5000 can only
    // come from the container.
    CRecordingBox container(CRect(0, 5000, 1000, 8000));
    m_layout->SetNoteContainer(Note::Endnote, &container);
    AddColumn(CRect(0, 0, 1000, 3000));
    // A footnote stands between the two endnotes. The container must take the first and third
    // notes and leave the second to the column.
    const std::vector<CGlyphNote*> notes = ComposeWithNotes(u"xx~ xx^ xx~", {2, 1, 1});
    EXPECT_TRUE(m_layout->IsComposed());
    ASSERT_EQ(container.GetPlacements().size(), 2u);
    const CColumn* first = container.GetPlacements()[0]->GetBodyColumn();
    const CColumn* second = container.GetPlacements()[1]->GetBodyColumn();
    EXPECT_EQ(first->GetFlowBox().top, 5000);
    EXPECT_EQ(first->size(), 2);
    // The second body starts where the first ends, so the container's notes are stacked from its
    // top and not aligned to its bottom.
    EXPECT_EQ(second->GetFlowBox().top, first->GetFlowBox().bottom);
    EXPECT_TRUE(container.GetPlacements()[1]->IsRegistered());
    EXPECT_EQ(Placer()->GetContainerOf(first), &container);
    // The footnote stays at its column's bottom.
    ASSERT_EQ(PlacementCount(0), 1);
    EXPECT_EQ(m_layout->GetColumn(0)->GetPlacements()[0]->GetGlyph(), notes[1]);
    EXPECT_EQ(Placer()->GetContainerOf(BodyColumn(0, 0)), m_layout->GetColumn(0));
    // The container is a local object, so the notes have to leave it and the layout has to forget
    // it before the function returns. TearDown would be too late.
    m_layout->Uncompose(false);
    EXPECT_FALSE(container.IsNoteTarget());
    m_layout->SetNoteContainer(Note::Endnote, nullptr);
}

// The text is composed before its notes' layouts; portions compose those until all are.
TEST_F(NotePlacerTest, PortionsComposeTheLayoutsOfNotesPlacedNowhere) {
    Atts(Note::Footnote)->SetPosition(NotePosition::Nowhere);
    AddColumn(CRect(0, 0, 1000, 3000));
    Platform::RecordingAssertHandler asserts;
    ComposeWithNotes(u"xx^ xx", {2});
    // Compose has dealt with the text, but the layout does not count as composed while a note's
    // own layout is still waiting, here the current one.
    EXPECT_FALSE(m_layout->IsComposed());
    ASSERT_NE(Placer()->GetCurrentLayout(), nullptr);
    // The limit of ten portions turns a composition that makes no progress into a failed check
    // instead of an endless loop.
    for (int portion = 0; portion < 10 && !m_layout->IsComposed(); ++portion)
        m_layout->ComposePortion();
    EXPECT_TRUE(m_layout->IsComposed());
    EXPECT_EQ(Placer()->GetCurrentLayout(), nullptr);
    // The scheduler counts composing a note layout as work.
    m_layout->Uncompose(true);
    // The same work is now left to the root's update, which must go on until the note layouts are
    // done as well.
    m_root->FullUpdate(false);
    EXPECT_TRUE(m_layout->IsComposed());
    // A note placed nowhere takes no room in a column, although its body has been composed.
    EXPECT_FALSE(m_layout->GetColumn(0)->IsNoteTarget());
    EXPECT_EQ(asserts.GetCount(), 0u);
}

// ---- uncomposing ----------------------------------------------------------------------------------

TEST_F(NotePlacerTest, UncomposingFromAParagraphDropsExactlyTheNotesFromThere) {
    AddColumn(CRect(0, 0, 1000, 5000));
    // The notes are spread over the paragraphs as one, one and two, so uncomposing from paragraph
    // 1 has to drop three of the four.
    const std::vector<CGlyphNote*> notes = ComposeWithNotes(u"xx^\nxx^\nxx^ xx^", {1, 1, 1, 1});
    ASSERT_EQ(Placer()->size(), 4);
    ASSERT_EQ(PlacementCount(0), 4);
    m_layout->Uncompose(m_vantri->GetParagraph(1), false);
    ASSERT_EQ(Placer()->size(), 1);
    EXPECT_EQ(Placer()->GetNote(0).note, notes[0]);
    ASSERT_EQ(PlacementCount(0), 1);
    EXPECT_EQ(m_layout->GetColumn(0)->GetPlacements()[0]->GetGlyph(), notes[0]);
    // The note that stays is placed again: no longer pushed up by those that went.
    EXPECT_EQ(BodyColumn(0, 0)->GetFlowBox().bottom, 5000);
    // Composing again registers the dropped notes once more. The last one gets 4, which shows that
    // the note that stayed was not counted twice.
    m_layout->Compose(true);
    EXPECT_EQ(Placer()->size(), 4);
    EXPECT_EQ(Placer()->GetNumber(notes[3]), 4);
    // Changed note settings uncompose every layout that shows a reference.
    CNotePlacer::Uncompose(m_root.get());
    EXPECT_FALSE(m_layout->IsComposed());
    // The placer itself stays with the layout, but holds no notes.
    EXPECT_TRUE(Placer()->empty());
}

// ---- incremental composition ------------------------------------------------------------------------

// What a layout shows: per column its lines and the note columns placed in it.
struct CShown {
    // The fields are the column, the paragraph, the first glyph, the number of states and the top.
    // They are indexes and not pointers, so layouts of two different texts can be compared.
    std::vector<std::tuple<int, int, int, int, int>> lines;
    // The fields are the column, the paragraph and glyph of the reference, the part of the body,
    // its top and its number of lines.
    std::vector<std::tuple<int, int, int, int, int, int>> notes;
    bool operator==(const CShown&) const = default;
};

// GoogleTest finds this function by its name and argument type, and uses it to write out both
// sides when a comparison fails.
void PrintTo(const CShown& shown, std::ostream* os) {
    for (const auto& [column, paragraph, glyph, size, top] : shown.lines)
        *os << "\n line in column " << column << " from " << paragraph << ":" << glyph << ", " << size << " states, top " << top;
    for (const auto& [column, paragraph, glyph, index, top, lines] : shown.notes)
        *os << "\n note " << paragraph << ":" << glyph << " in column " << column << ", part " << index << ", top " << top
            << ", " << lines << " lines";
}

// Everything is copied out as numbers, so the result stays valid after the layout it was read from
// is gone.
CShown ShownBy(const CLayout& layout) {
    CShown shown;
    for (const auto& column : layout) {
        for (const CLinePart* line : *column) {
            const CLogPos first = line->GetLogBegin();
            shown.lines.emplace_back(column->GetIndex(), first.GetParagraph()->GetIndex(), first.GetIGlyph(),
                                     line->size(), line->GetFlowBox().top);
        }
        for (const auto& placement : column->GetPlacements()) {
            const CLogPos& at = placement->GetGlyph()->GetLogPos();
            const CColumn* body = placement->GetBodyColumn();
            shown.notes.emplace_back(column->GetIndex(), at.GetParagraph()->GetIndex(), at.GetIGlyph(),
                                     placement->GetIndex(), body->GetFlowBox().top, body->size());
        }
    }
    return shown;
}

// After every edit, footnotes inserted and deleted among them, incremental composition shows what
// composing the same text once from scratch shows.
TEST_F(NotePlacerTest, AfterRandomEditsTheLinesAndNotesEqualAFreshComposition) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    // Enough columns that nothing overflows: in an overflow column text and notes interleave in
    // the order they were placed.
    const auto addColumns = [this](CLayout* layout) {
        for (int i = 0; i < 40; ++i) {
            const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
            column->SetFlowBox(CRect(0, 0, 1000, 1500));
            layout->ClientAppend(column);
        }
    };
    // A single Compose may leave work for later portions. The limit of 100 keeps a layout that
    // does not finish from hanging the loop, and the caller checks IsComposed.
    const auto composeAll = [](CLayout* layout) {
        layout->Compose(true);
        for (int portion = 0; portion < 100 && !layout->IsComposed(); ++portion)
            layout->ComposePortion();
    };
    addColumns(m_layout.get());
    for (CGlyphNote* note : SetTextWithNotes(u"xxx^ xx\nxx xx^ xxx\nxxx"))
        SetBody(note, 2);
    composeAll(m_layout.get());
    for (int edit = 0; edit < 150; ++edit) {
        // The last paragraph holds only the end of the text and takes no edits, so it is left out
        // of the choice.
        CParagraph* paragraph = m_vantri->GetParagraph(below(m_vantri->size() - 1));
        const CLogPos at(paragraph, below(paragraph->size()));
        // Kinds 0 and 1 insert a letter or a space, 2 splits a paragraph, 3 inserts a footnote,
        // and 4 and 5 delete, so a third of the edits take something away.
        const int kind = below(6);
        if (kind <= 1) {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(WCHAR(kind == 0 ? u'x' : u' '));
        } else if (kind == 2) {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(WCHAR(u'\n'));
        } else if (kind == 3) {
            const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
            {
                // The inner block ends the sink's life before the text is searched for the new
                // reference.
                const std::unique_ptr<CGlyphSink> sink(at.NewSink());
                sink->Add(note.get());
            }
            // The note is looked up in the text by the position it was inserted at, so that the
            // body filled below is the one the text shows.
            CGlyphNote* added = nullptr;
            for (CGlyphNote* candidate : Notes())
                added = candidate->GetLogPos() == CLogPos(paragraph, at.GetIGlyph()) ? candidate : added;
            ASSERT_NE(added, nullptr);
            SetBody(added, 1 + below(4));
        } else if (at.GetIGlyph() + 1 < paragraph->size()) {
            // One glyph goes, which may be a footnote reference; then its body has to leave the
            // column too.
            m_vantri->Delete(at, CLogPos(paragraph, at.GetIGlyph() + 1), false);
        } else if (paragraph->GetIndex() + 2 < m_vantri->size()) {
            // At the paragraph's end the deletion runs to the start of the next paragraph and
            // joins the two. With three paragraphs and the end of the text, size is 4: paragraph 1
            // can be joined to the next (3 < 4), paragraph 2 cannot (4 < 4 is false).
            m_vantri->Delete(at, CLogPos(paragraph->GetNextParagraph(), 0), false);
        }
        composeAll(m_layout.get());
        ASSERT_TRUE(m_layout->IsComposed()) << "edit " << edit << ", seed " << seed;

        // The copy goes under the same root, so both layouts use the same styles and note
        // settings. Its layout gets the same columns and has never been composed, which makes it
        // the measure for the incremental result.
        const Kernel::CPtr<CVantri> fresh = m_vantri->Clone(false);
        m_root->Append(fresh.get());
        const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        layout->Set(LayoutBool::IsPositionNotes, true);
        fresh->Append(layout.get());
        addColumns(layout.get());
        composeAll(layout.get());
        const CShown expected = ShownBy(*layout);
        // The copy is taken out of the root before the comparison, because a failed ASSERT leaves
        // the function at once and would otherwise leave it there.
        fresh->Remove(layout.get());
        m_root->Remove(fresh.get());
        ASSERT_EQ(ShownBy(*m_layout), expected) << "edit " << edit << ", seed " << seed;
    }
}

TEST_F(NotePlacerTest, AReferenceWithoutABodyInARootIsReportedAndPlacesNothing) {
    AddColumn(CRect(0, 0, 1000, 1000));
    ComposeWithNotes(u"xx", {});
    const Kernel::CPtr<CGlyphNote> bodiless = new CGlyphNote();
    Platform::RecordingAssertHandler asserts;
    // The reference is made by hand and is not part of the text; the line only lends it a
    // position. Being placed must then have no effect on composition and must not create a placer,
    // which is why Placer() is still null.
    EXPECT_EQ(bodiless->OnPlaced(CLayPos(m_layout->GetColumn(0)->GetFirstLine(), 0)), OnPlacedEffect::Nothing);
    EXPECT_TRUE(asserts.HasReport(c_glyphNoteReport));
    EXPECT_EQ(Placer(), nullptr);
}

// ---- the record -------------------------------------------------------------------------------------

TEST_F(NotePlacerTest, TheRecordIsTheSchemaByteAlone) {
    using TestSupport::Bytes;
    using TestSupport::operator+;
    const Kernel::CPtr<CNotePlacer> placer = new CNotePlacer();
    AddColumn(CRect(0, 0, 1000, 1000));
    // A note is registered before storing, to show that it leaves nothing in the record: the bytes
    // end with the schema, and the placer read back is empty.
    placer->RegisterNote(CLayPos(), m_layout->GetColumn(0), SetTextWithNotes(u"^")[0]);
    const Bytes name{'V', 'a', 'n', 't', 'r', 'i', ':', ':', 'C', 'N', 'o', 't', 'e', 'P', 'l', 'a', 'c', 'e', 'r'};
    const Bytes golden = Bytes{0xFF, 0xFF, 0x0A, 0x00, 0x13, 0x00} + name + Bytes{0x0A};
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { ar.WriteObject(placer.get()); }), golden);
    TestSupport::Load(golden, [](CArchive& ar) {
        CObject* read = ar.ReadObject(&CNotePlacer::s_runtimeClass);
        ASSERT_NE(read, nullptr);
        const Kernel::CPtr<CNotePlacer> held(static_cast<CNotePlacer*>(read));
        EXPECT_TRUE(held->empty());
    });
    // The values next to 0x0A on both sides and zero are refused, so the schema has to match
    // exactly and an older or newer one is not read as if it were the same.
    for (const BYTE schema : {BYTE(0x09), BYTE(0x0B), BYTE(0x00)}) {
        const Bytes record{schema};
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(record, [](CArchive& ar) {
            const Kernel::CPtr<CNotePlacer> read = new CNotePlacer();
            read->Serialize(ar);
        })) << int(schema);
    }
    // The registered note is dropped before the placer and the text go away.
    placer->OnUncompose(m_layout.get(), nullptr, nullptr);
}

} // namespace
} // namespace CompositionTest
