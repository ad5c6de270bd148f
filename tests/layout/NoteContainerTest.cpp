// Note containers: their placements in order, registration around placing, and the separators
// drawn above note columns.
#include "attributes/StyleTestUtil.h"
#include "attributes/StyleSheet.h"
#include "layout/Layout.h"
#include "layout/NoteContainer.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/glyphs/GlyphNote.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using ModelTest::ModelFixture;
using Kernel::CPtr;
using StyleTest::CTestRule;

// Records which note each registration and unregistration was for.
class CRecordingContainer : public CNoteContainer {
public:
    // Returning a plain member spares the container from needing a real column around it.
    const CRect& GetNoteFlowBox() const override { return box; }
    using CNoteContainer::GetFirstAffectedParagraph;

    CRect box{0, 0, 1000, 1000};
    std::vector<std::string> calls;
    // AddNote fills this in creation order, and the index in it is the number that names a note in
    // calls. The pointers own nothing, so each note has to be kept alive by the text it stands in.
    std::vector<const CGlyphNote*> notes;

protected:
    // The call is logged before it is forwarded, so the list shows the order in which the base
    // class asked, whatever it does next. UnregisterPlacement follows the same order.
    void RegisterPlacement(CNotePlacement* placement) override {
        Record("register", placement);
        CNoteContainer::RegisterPlacement(placement);
    }
    void UnregisterPlacement(CNotePlacement* placement) override {
        Record("unregister", placement);
        CNoteContainer::UnregisterPlacement(placement);
    }

private:
    // Turns the placement's glyph into its index in notes, so the second note added gives
    // "register 1". A note that is not in the list is not caught: with three notes it would be
    // logged as number 3.
    void Record(const char* what, const CNotePlacement* placement) {
        const auto at = std::find(notes.begin(), notes.end(), placement->GetGlyph());
        calls.push_back(std::string(what) + " " + std::to_string(at - notes.begin()));
    }
};

class NoteContainerTest : public ModelFixture {
protected:
    NoteContainerTest() { m_vantri->SetText(CString(u"text")); }
    // AddNote appended these layouts to the note bodies. They are taken out here because a derived
    // destructor runs before its members and the ModelFixture base go, while the model is still
    // whole.
    ~NoteContainerTest() override {
        for (const auto& layout : m_bodyLayouts)
            layout->RemoveFromVantri();
    }

    // A reference of the kind at the end of the text, with a layout of its body that has a client
    // column with the flow box.
    CGlyphNote* AddNote(Note::Type type, const CRect& box = CRect(0, 100, 1000, 300)) {
        // This pointer holds the note only until the function returns. After that the returned raw
        // pointer depends on the document, into which the sink has put the note.
        const CPtr<CGlyphNote> note = new CGlyphNote();
        note->SetType(type);
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->Add(note.get());
        const CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        note->GetBody()->Append(layout.get());
        const CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(box);
        layout->ClientAppend(column);
        // This push and the next belong together: Placement finds a note's layout by the note's
        // index, so both lists must grow in step.
        m_bodyLayouts.push_back(layout);
        m_container.notes.push_back(note.get());
        return note.get();
    }
    CNotePlacement Placement(CGlyphNote* note) const {
        // The note must come from AddNote. For any other, the index would be one past the end of
        // m_bodyLayouts.
        const std::size_t i = std::find(m_container.notes.begin(), m_container.notes.end(), note) - m_container.notes.begin();
        return CNotePlacement(note, m_bodyLayouts[i].get(), 0);
    }
    std::vector<const CGlyphNote*> Order() const {
        std::vector<const CGlyphNote*> order;
        for (const auto& placement : m_container.GetPlacements())
            order.push_back(placement->GetGlyph());
        return order;
    }
    // These attributes belong to the style sheet and not to a single note, so a change applies to
    // the whole kind, including notes added earlier.
    CNoteAtts* Atts(Note::Type type) const { return m_root->GetStyleSheet()->GetNoteAtts(type); }

    std::vector<CPtr<CLayout>> m_bodyLayouts;
    CRecordingContainer m_container;
};

TEST_F(NoteContainerTest, ANewContainerHoldsNothing) {
    CGlyphNote* note = AddNote(Note::Footnote);
    // The note and its body layout exist, but no placement was added. Lookups therefore give null,
    // the height is 0, the separator has an empty area, and removing reports that there was
    // nothing to remove.
    EXPECT_FALSE(m_container.IsNoteTarget());
    EXPECT_EQ(m_container.FindPlacement(note), nullptr);
    EXPECT_EQ(m_container.GetNoteHeightUsed(nullptr), 0);
    EXPECT_EQ(m_container.GetNoteSeparator(m_bodyLayouts[0]->GetColumn(0)).GetArea(), CRect(0, 0, 0, 0));
    EXPECT_FALSE(m_container.RemovePlacement(note));
    EXPECT_EQ(m_container.FindFirstPending(), nullptr);
    EXPECT_EQ(m_container.GetFirstAffectedParagraph(nullptr), nullptr);
}

TEST_F(NoteContainerTest, PlacementsOrderByPositionThenKindAndEqualOnesKeepTheirOrder) {
    CGlyphNote* footnotes[] = {AddNote(Note::Footnote), AddNote(Note::Footnote)};
    CGlyphNote* endnotes[] = {AddNote(Note::Endnote), AddNote(Note::Endnote)};
    struct Case {
        NotePosition::Type footnotes;
        NotePosition::Type endnotes;
        std::vector<const CGlyphNote*> order;
    };
    // Added in the order: endnote 0, footnote 0, endnote 1, footnote 1.
    const Case cases[] = {
        {NotePosition::ColumnBottom, NotePosition::ColumnBottom, {footnotes[0], footnotes[1], endnotes[0], endnotes[1]}},
        {NotePosition::ColumnBottom, NotePosition::VantriEnd, {endnotes[0], endnotes[1], footnotes[0], footnotes[1]}},
        {NotePosition::Nowhere, NotePosition::ColumnBottom, {endnotes[0], endnotes[1], footnotes[0], footnotes[1]}},
    };
    // Position outranks kind. In the first case both positions are equal, so footnotes precede
    // endnotes although an endnote was added first. In the other two the positions differ and put
    // the endnotes in front.
    for (const Case& c : cases) {
        Atts(Note::Footnote)->SetPosition(c.footnotes);
        Atts(Note::Endnote)->SetPosition(c.endnotes);
        for (CGlyphNote* note : {endnotes[0], footnotes[0], endnotes[1], footnotes[1]})
            m_container.AddPlacement(Placement(note));
        EXPECT_EQ(Order(), c.order);
        // Adding only sorts a placement into the list; registration waits for RegisterPlacements.
        EXPECT_FALSE(m_container.GetPlacements()[0]->IsRegistered());
        // The same four notes serve every case, so the container has to be empty again before the
        // positions change.
        for (CGlyphNote* note : {endnotes[0], footnotes[0], endnotes[1], footnotes[1]})
            m_container.RemovePlacement(note);
    }
}

TEST_F(NoteContainerTest, RegistrationRunsInListOrderAndWithdrawalInReverse) {
    CGlyphNote* notes[] = {AddNote(Note::Footnote), AddNote(Note::Footnote), AddNote(Note::Footnote)};
    m_container.AddPlacement(Placement(notes[0]));
    m_container.AddPlacement(Placement(notes[1]));
    // Registers notes 0 and 1. Note 2 is added afterwards, so the second call has only "register
    // 2" left to do.
    m_container.RegisterPlacements();
    m_container.AddPlacement(Placement(notes[2]));
    // Registered placements are skipped.
    m_container.RegisterPlacements();
    // Withdraws 2, 1, 0 but keeps the placements in the list, which is why the next call can
    // register 0, 1, 2 again.
    m_container.UnregisterPlacements();
    m_container.RegisterPlacements();
    // A registered placement is withdrawn before it goes; an unregistered one is not.
    EXPECT_TRUE(m_container.RemovePlacement(notes[1]));
    // Clearing the flag by hand makes note 2 look unregistered, so its removal adds no entry and
    // the log ends with "unregister 1".
    m_container.FindPlacement(notes[2])->SetIsRegistered(false);
    EXPECT_TRUE(m_container.RemovePlacement(notes[2]));
    EXPECT_EQ(m_container.calls,
              (std::vector<std::string>{"register 0", "register 1", "register 2", "unregister 2", "unregister 1",
                                        "unregister 0", "register 0", "register 1", "register 2", "unregister 1"}));
    EXPECT_EQ(Order(), (std::vector<const CGlyphNote*>{notes[0]}));
}

TEST_F(NoteContainerTest, TheFirstNoteOfAKindGetsTheInitialGapAndLineLaterOnesTheInterNoteGap) {
    // With equal positions the kind decides the order, so the endnote comes after both footnotes,
    // matching the flow boxes stacked below.
    Atts(Note::Footnote)->SetPosition(NotePosition::ColumnBottom);
    Atts(Note::Endnote)->SetPosition(NotePosition::ColumnBottom);
    RegisterRuntimeClass(CTestRule::s_runtimeClass);
    const CPtr<CTestRule> rule = new CTestRule(7);
    for (const Note::Type type : {Note::Footnote, Note::Endnote}) {
        Atts(type)->SetInitialGap(30);
        Atts(type)->SetInitialLine(rule.get());
        Atts(type)->SetInterNoteGap(12);
    }
    // The three boxes adjoin without gaps and are 100, 60 and 40 high; the separators start at
    // their tops and the used heights are their sums.
    CGlyphNote* first = AddNote(Note::Footnote, CRect(0, 100, 1000, 200));
    CGlyphNote* second = AddNote(Note::Footnote, CRect(0, 200, 1000, 260));
    CGlyphNote* endnote = AddNote(Note::Endnote, CRect(0, 260, 1000, 300));
    // Each placement gets its body column before any separator or height is asked for.
    for (CGlyphNote* note : {first, second, endnote})
        m_container.AddPlacement(Placement(note))->MakeBodyColumn();
    const CNoteSeparator top = m_container.GetNoteSeparator(m_bodyLayouts[0]->GetColumn(0));
    // The initial gap of 30 and the rule's 7 make 37, so the area runs from 100 to 137 and the
    // line lies below the gap, at 130.
    EXPECT_EQ(top.GetArea(), CRect(0, 100, 1000, 137));
    EXPECT_EQ(top.GetLineY(), 130);
    EXPECT_NE(top.GetLine(), nullptr);
    const CNoteSeparator between = m_container.GetNoteSeparator(m_bodyLayouts[1]->GetColumn(0));
    // Only the gap of 12 remains, from 200 to 212. There is no line, and the line position falls
    // on the lower edge of the area.
    EXPECT_EQ(between.GetArea(), CRect(0, 200, 1000, 212));
    EXPECT_EQ(between.GetLineY(), 212);
    EXPECT_EQ(between.GetLine(), nullptr);
    // Another kind starts again with the initial gap and line.
    const CNoteSeparator kind = m_container.GetNoteSeparator(m_bodyLayouts[2]->GetColumn(0));
    // Although this is the third placement, it is the first endnote: 260 + 30 + 7 = 297.
    EXPECT_EQ(kind.GetArea(), CRect(0, 260, 1000, 297));
    EXPECT_NE(kind.GetLine(), nullptr);
    // The heights of the note columns before a placement.
    EXPECT_EQ(m_container.GetNoteHeightUsed(m_container.FindPlacement(endnote)), 160);
    EXPECT_EQ(m_container.GetNoteHeightUsed(nullptr), 200);
    // The style sheet's attributes still refer to this test's rule, so both kinds let go of it
    // before the test ends.
    for (const Note::Type type : {Note::Footnote, Note::Endnote})
        Atts(type)->SetInitialLine(nullptr);
}

} // namespace
} // namespace LayoutTest
