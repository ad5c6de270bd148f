// Note references and their bodies: made in the root of the text that holds the reference, moved
// with it to another root, removed with it, copied with it; custom marks; stored forms; the note
// operations of the flowing-text object.
#include "GlyphTestUtil.h"
#include "ModelFixture.h"

#include "attributes/StyleSheet.h"
#include "base/Callbacks.h"
#include "common/ClassPropertySession.h"
#include "model/Reports.h"
#include "support/ArchiveBytes.h"
#include "model/EventRouter.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphString.h"

#include <functional>
#include <memory>
#include <vector>

namespace Vantri {
using Platform::ZKClassPropertySession;
} // namespace Vantri

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using SetTest::Concat;
using SetTest::NewClassRecord;
using TestSupport::Bytes;

// Counts event 6 for each object removed from the root.
class CRemovals {
public:
    // Keeps a counted pointer to the router, so the destructor can still unregister whatever
    // happens to the root's own hold on it.
    explicit CRemovals(CRoot* root) : m_router(root->GetEventRouter()) {
        // The callback stores a plain pointer to this object, which must therefore unregister
        // before it goes away.
        m_router->AddListener(Event::RemoveVantri, new ZKCallbackR1<CRemovals, CVantri*>(this, &CRemovals::OnRemove));
    }
    ~CRemovals() { m_router->RemoveListeners(this); }
    // Keeps the order of the events, so a test can check which object left first. The pointers are
    // for comparison and do not keep the objects alive.
    std::vector<CVantri*> removed;

private:
    void OnRemove(CVantri* vantri) { removed.push_back(vantri); }
    Kernel::CPtr<CEventRouter> m_router;
};

// Adds note references through a sink, the same way that text enters a paragraph, so the body is
// made by the model and not by the test.
class GlyphNoteTest : public ModelFixture {
protected:
    // A new reference added at the end of the text's last client paragraph.
    CGlyphNote* AddNote(CVantri* text) {
        const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
        const std::unique_ptr<CGlyphSink> sink(text->NewSink());
        sink->Add(note.get());
        // The local counted pointer ends here and the text keeps the reference alive. The result
        // is valid only while the reference stands in that text.
        return note.get();
    }
    // Needs a reference that already has a body; a null body would be dereferenced.
    static std::u16string BodyText(const CGlyphNote* note) { return TextOf(*note->GetBody()); }
};

TEST_F(GlyphNoteTest, ANewReferenceGetsABodyWithOneSpaceInTheNoteStyle) {
    // Two characters put the new reference at offset 2, the position expected further down.
    m_vantri->SetText(CString(u"ab"));
    CGlyphNote* note = AddNote(m_vantri.get());
    CVantri* body = note->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetRoot(), m_root.get());
    // The root now holds the text at index 0 and the new body at index 1.
    EXPECT_EQ(m_root->size(), 2);
    EXPECT_EQ(m_root->GetVantri(1), body);
    EXPECT_EQ(BodyText(note), u" ");
    const CNoteAtts* atts = m_root->GetStyleSheet()->GetNoteAtts(Note::Footnote);
    EXPECT_EQ(note->GetAtts(), atts);
    EXPECT_EQ(body->GetFirstParagraph()->GetStyleName(), atts->GetBodyStyleName());
    // The single space carries the default character style and has not been spell-checked, so it
    // does not count as text that was already looked at.
    const CGlyphAtts* space = body->GetFirstParagraph()->GetState(0).GetAtts();
    EXPECT_EQ(space->GetSpellStatus(), SpellStatus::NotChecked);
    EXPECT_EQ(space->Get(GlyphString::Style), m_root->GetStyleSheet()->GetDefaultGlyphName());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*body));

    EXPECT_TRUE(body->IsNote());
    EXPECT_EQ(body->GetGlyph(), note);
    EXPECT_EQ(body->GetNoteType(), Note::Footnote);
    EXPECT_EQ(m_vantri->GetNoteType(), CVantri::c_noNote);
    EXPECT_EQ(note->GetLogPos(), Pos(0, 2));
    // The body has no position of its own in the main text; it answers with the position of its
    // reference.
    EXPECT_EQ(body->GetOwningLogPos(), Pos(0, 2));
    EXPECT_EQ(body->GetOwningVantri(), m_vantri.get());
    EXPECT_EQ(body->GetFinalOwningVantri(), m_vantri.get());
    EXPECT_EQ(m_vantri->GetOwningVantri(), nullptr);
    EXPECT_FALSE(m_vantri->GetOwningLogPos().HasPosition());
    // For a text that is not a note the direct owner is null, but the final owner is the text
    // itself, so callers of the final form need no null check here.
    EXPECT_EQ(m_vantri->GetFinalOwningVantri(), m_vantri.get());

    // Text typed before the reference moves its position along.
    const std::unique_ptr<CGlyphSink> sink(Paragraph(0)->NewSink(Paragraph(0)->begin()));
    sink->Add(WCHAR(u'x'));
    // The position is worked out from where the reference now stands: one character inserted in
    // front moves it from 2 to 3.
    EXPECT_EQ(note->GetLogPos(), Pos(0, 3));
}

TEST_F(GlyphNoteTest, TheBodyFollowsItsReferenceToAnotherRootAndGoesWithIt) {
    CGlyphNote* note = AddNote(m_vantri.get());
    // A counted pointer, because the body leaves its root several times below and is still
    // examined after its reference has been deleted.
    const Kernel::CPtr<CVantri> body = note->GetBody();
    CRoot other;
    {
        CRemovals removals(m_root.get());
        m_root->Remove(m_vantri.get());
        // The text is announced before the body that leaves with it. The inner scope ends this
        // listener before the text moves on.
        EXPECT_EQ(removals.removed, (std::vector<CVantri*>{m_vantri.get(), body.get()}));
    }
    EXPECT_EQ(body->GetRoot(), nullptr);
    EXPECT_TRUE(m_root->empty());
    other.Append(m_vantri.get());
    EXPECT_EQ(body->GetRoot(), &other);
    EXPECT_EQ(other.size(), 2);
    EXPECT_EQ(note->GetBody(), body.get());
    // The body must take up the style sheet of its new root, or its paragraphs would go on using
    // styles of the root they left.
    EXPECT_EQ(body->GetFirstParagraph()->GetStyleSheet(), other.GetStyleSheet());

    // The text is brought back to the first root before the deletion, which also leaves the local
    // root empty when it goes out of scope.
    other.Remove(m_vantri.get());
    m_root->Append(m_vantri.get());
    EXPECT_EQ(body->GetRoot(), m_root.get());
    EXPECT_TRUE(other.empty());

    // Deleting the reference takes the body out of the root.
    CRemovals removals(m_root.get());
    // The text was empty before the reference was added, so this range of one position covers the
    // reference and nothing else. The plain pointer to it must not be used after this line.
    m_vantri->Delete(Pos(0, 0), Pos(0, 1), false);
    EXPECT_EQ(removals.removed, (std::vector<CVantri*>{body.get()}));
    EXPECT_EQ(body->GetRoot(), nullptr);
    EXPECT_EQ(body->GetGlyph(), nullptr);  // the reference is gone
    EXPECT_EQ(m_root->size(), 1);
}

TEST_F(GlyphNoteTest, ACopyHasABodyOfItsOwn) {
    CGlyphNote* note = AddNote(m_vantri.get());
    CVantri* body = note->GetBody();
    // Replaces the initial space as well, so the copy is expected to read "text" without a leading
    // blank.
    body->SetText(CString(u"text"));
    const Kernel::CPtr<CGlyph> copied = note->Clone();
    auto* copy = static_cast<CGlyphNote*>(copied.get());
    ASSERT_NE(copy->GetBody(), nullptr);
    EXPECT_NE(copy->GetBody(), body);
    EXPECT_EQ(copy->GetBody()->GetGlyph(), copy);
    // A clone stands in no text, so its body belongs to no root yet and the clone has no position.
    EXPECT_EQ(copy->GetBody()->GetRoot(), nullptr);
    EXPECT_FALSE(copy->GetLogPos().HasPosition());
    EXPECT_EQ(BodyText(copy), u"text");

    // Placed in the text, the copy brings its body into the root.
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    sink->Add(copy);
    EXPECT_EQ(copy->GetBody()->GetRoot(), m_root.get());
    // The text, the original body and the copied body.
    EXPECT_EQ(m_root->size(), 3);
    // Changing one body after both are in the root shows that they share no content.
    copy->GetBody()->SetText(CString(u"changed"));
    EXPECT_EQ(BodyText(note), u"text");
    EXPECT_EQ(body->GetGlyph(), note);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*copy->GetBody()));

    // Cloning does not make a body: a reference that has none gives a copy that has none.
    const Kernel::CPtr<CGlyph> bodiless = Kernel::CPtr<CGlyphNote>(new CGlyphNote())->Clone();
    EXPECT_EQ(static_cast<CGlyphNote&>(*bodiless).GetBody(), nullptr);
}

TEST_F(GlyphNoteTest, CustomMarks) {
    const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
    EXPECT_TRUE(note->IsAutoNumbered());
    // An automatically numbered reference with no position and no layout has no number to show, so
    // its value is empty.
    EXPECT_EQ(note->GetValue(CLogPos(), nullptr), CString());
    CGlyphString mark(u"*");
    mark.Add(new CGlyphNote());  // a reference never stands in a mark
    note->SetCustomMark(mark);
    EXPECT_FALSE(note->IsAutoNumbered());
    // Two glyphs were added to the mark but one remains, since the note reference is dropped when
    // the mark is set.
    EXPECT_EQ(note->GetCustomMark()->size(), 1u);
    EXPECT_EQ(note->GetValue(CLogPos(), nullptr), CString(u"*"));
    // An empty mark means no mark: it is stored as null, not as an empty string, and automatic
    // numbering returns.
    note->SetCustomMark(CGlyphString());
    EXPECT_EQ(note->GetCustomMark(), nullptr);
    EXPECT_TRUE(note->IsAutoNumbered());
}

TEST_F(GlyphNoteTest, GetNotesListsBodiesInTextOrderInnerNotesAfterTheirBody) {
    // Two paragraphs let the last reference made stand earliest in the text, so the expected order
    // cannot come from the order of creation.
    m_vantri->SetText(CString(u"a\nb"));
    CGlyphNote* first = AddNote(m_vantri.get());
    CGlyphNote* inner = AddNote(first->GetBody());
    // Before the first reference: earlier in the text.
    const Kernel::CPtr<CGlyphNote> earlier = new CGlyphNote();
    const std::unique_ptr<CGlyphSink> sink(Paragraph(0)->NewSink(Paragraph(0)->begin()));
    sink->Add(earlier.get());

    CVantri::Notes notes;
    m_vantri->GetNotes(&notes, false);
    // With false, just the references standing directly in this text are followed, so the inner
    // note is missing.
    EXPECT_EQ(notes, (CVantri::Notes{earlier->GetBody(), first->GetBody()}));
    CVantri::ConstNotes all;
    static_cast<const CVantri&>(*m_vantri).GetNotes(&all, true);
    // With true, the notes inside a body follow that body at once, before any later note of the
    // outer text.
    EXPECT_EQ(all, (CVantri::ConstNotes{earlier->GetBody(), first->GetBody(), inner->GetBody()}));
    EXPECT_EQ(inner->GetBody()->GetOwningVantri(), first->GetBody());
    // The direct owner of the inner body is the outer body; the final owner is found by following
    // owners up to the main text.
    EXPECT_EQ(inner->GetBody()->GetFinalOwningVantri(), m_vantri.get());
    EXPECT_EQ(m_root->size(), 4);
}

TEST_F(GlyphNoteTest, CreateSinkMakesTheBodyFirst) {
    const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
    // Set before the sink is created, because the body's paragraph takes its style from the type
    // at that time.
    note->SetType(Note::Endnote);
    // With no root there is nowhere to put a body, so no sink is given.
    EXPECT_EQ(note->CreateSink(nullptr), nullptr);
    const std::unique_ptr<CGlyphSink> sink(note->CreateSink(m_root.get()));
    ASSERT_NE(sink, nullptr);
    sink->Add(u"note");
    // The sink writes after the space that each new body starts with, so the text begins with a
    // blank.
    EXPECT_EQ(BodyText(note), u" note");
    EXPECT_EQ(note->GetBody()->GetFirstParagraph()->GetStyleName(),
              m_root->GetStyleSheet()->GetNoteAtts(Note::Endnote)->GetBodyStyleName());
    EXPECT_EQ(note->GetBody()->GetNoteType(), Note::Endnote);
    // The body is in the root, yet the reference was never placed in any text.
    EXPECT_FALSE(note->GetLogPos().HasPosition());
}

// ---- stored forms ------------------------------------------------------------------------------

TEST_F(GlyphNoteTest, ArchiveGoldenBytes) {
    const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
    note->SetType(Note::Endnote);
    note->SetCustomMark(CGlyphString(u"*"));
    // After the two schema bytes comes the type in two bytes, 01 00 for an endnote, then the mark
    // as a nested string whose character 2A 00 is the asterisk. The closing 00 00 is the null
    // body.
    const Bytes golden = Concat({NewClassRecord("Vantri::CGlyphNote"), Bytes{0x0A, 0x0A, 0x01, 0x00},
                                 NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A, 0x01, 0x00, 0x00, 0x00},
                                 NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, 0x2A, 0x00}, Bytes{0x00, 0x00}});
    EXPECT_EQ(GlyphTest::StoreObject(note.get()), golden);
    const auto read = GlyphTest::LoadGlyph<CGlyphNote>(golden);
    EXPECT_EQ(read->GetType(), Note::Endnote);
    EXPECT_EQ(read->GetValue(CLogPos(), nullptr), CString(u"*"));
    EXPECT_EQ(read->GetBody(), nullptr);

    // Schema 0x0A is the one accepted for the note: 0x0B and 0x09 are refused, and so is 0x0B as
    // the schema of the field part after a good first byte.
    for (const Bytes& refused : {Bytes{0x0B}, Bytes{0x09}, Bytes{0x0A, 0x0B}})
        EXPECT_TRUE(GlyphTest::RefusedAsUnknownSchema(Concat({NewClassRecord("Vantri::CGlyphNote"), refused})));
}

TEST_F(GlyphNoteTest, AStoredTypeOfSevenIsReportedAndReadAsAFootnote) {
    // Type 7 is followed by a null mark and a null body. The record is otherwise sound, so reading
    // goes on and replaces just the type.
    const Bytes bytes =
        Concat({NewClassRecord("Vantri::CGlyphNote"), Bytes{0x0A, 0x0A, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}});
    // In place before the load, because the report is raised while the record is read.
    RecordingAssertHandler reports;
    const auto read = GlyphTest::LoadGlyph<CGlyphNote>(bytes);
    EXPECT_EQ(read->GetType(), Note::Footnote);
    EXPECT_TRUE(reports.HasReport(c_glyphNoteReport));
}

TEST_F(GlyphNoteTest, PropertiesKeepTypeAndMark) {
    const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
    note->SetType(Note::Endnote);
    note->SetCustomMark(CGlyphString(u"\x2020"));
    const auto node = AttTest::MakeNode(false, true);
    EXPECT_TRUE(note->GetProperties(node.get()));
    CString type;
    node->GetAttribute(type, u"type");
    // The tree stores the type as a word, not as the number that the archive uses.
    EXPECT_EQ(type, CString(u"Endnote"));
    const Kernel::CPtr<CGlyphNote> read = new CGlyphNote();
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_EQ(read->GetType(), Note::Endnote);
    EXPECT_EQ(read->GetValue(CLogPos(), nullptr), CString(u"\x2020"));

    // Absent values under the reset query: a footnote, the mark kept.
    EXPECT_TRUE(read->SetProperties(AttTest::MakeNode(false, true).get()));
    // The same object is reused so that a reset shows: the type goes from endnote back to
    // footnote, while the mark read before stays.
    EXPECT_EQ(read->GetType(), Note::Footnote);
    EXPECT_FALSE(read->IsAutoNumbered());
}

// ---- bodies in stored text -----------------------------------------------------------------------

// A reference and its body as read back from a tree: the reference stands in no paragraph.
class NoteStorageTest : public GlyphNoteTest {
protected:
    // The session supplies the property nodes and carries the root that bodies read from them are
    // to join.
    NoteStorageTest() { m_session.Attach(ZKClassPropertySession::Create(nullptr)); }

    CGlyphNote* ReadNoteStandingNowhere() {
        m_vantri->SetText(CString(u"a"));
        const CGlyphNote* written = AddNote(m_vantri.get());
        IClassProperty* node = m_session->GetFork(u"note", true);
        written->GetProperties(node);
        // Set just for the read, so that the new body joins the fixture's root, and cleared again
        // before returning.
        m_session->SetRoot(m_root.get());
        // The member holds this reference because no paragraph does; without it the returned
        // pointer would dangle.
        m_nowhere = new CGlyphNote();
        m_nowhere->SetProperties(node);
        m_session->SetRoot(nullptr);
        return m_nowhere.get();
    }
    // A reference that stands inside its own body.
    CGlyphNote* ReadNoteInsideItsOwnBody() {
        CGlyphNote* note = ReadNoteStandingNowhere();
        const std::unique_ptr<CGlyphSink> sink(note->GetBody()->NewSink());
        // Closes a cycle: the body holds the reference that holds the body. A test that calls this
        // must empty the body before it ends.
        sink->Add(note);
        return note;
    }
    static int CauseOf(const std::function<void()>& read) {
        try {
            read();
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        // Stands for a read that raised no archive exception, so a missing refusal shows up as a
        // wrong cause. Other exceptions pass through and fail the test.
        return -1;
    }
    static void ExpectWhole(const CRoot& root) {
        // Streams the index so that a failure names the text or body that is not whole.
        for (int i = 0; i < root.size(); ++i)
            EXPECT_TRUE(TestSupport::ModelIsWhole(*root.GetVantri(i))) << i;
    }

    Kernel::CPtr<ZKClassPropertySession> m_session;
    Kernel::CPtr<CGlyphNote> m_nowhere;
};

// A body read with its reference still unread names it, and becomes the body once the reference
// has read it; a body read first is taken by the reference its record names. The root keeps the
// order it was stored in.
TEST_F(NoteStorageTest, TheRecordOfABodyNamesItsReferenceEitherWayRound) {
    m_vantri->SetText(CString(u"ab"));
    // Held by a counted pointer because the second pass takes the body out of the root before
    // putting it back in front.
    const Kernel::CPtr<CVantri> written = AddNote(m_vantri.get())->GetBody();
    // The order matters: the first pass uses the natural order with the text in front, and the
    // second rearranges the same root for good.
    for (const bool bodyFirst : {false, true}) {
        SCOPED_TRACE(bodyFirst);
        if (bodyFirst) {
            m_root->Remove(written.get());
            m_root->Insert(m_root->begin(), written);
            ASSERT_EQ(m_root->GetVantri(0), written.get());
        }
        CRoot fromArchive;
        const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root->Serialize(ar); });
        TestSupport::Load(bytes, [&](CArchive& ar) { fromArchive.Serialize(ar); });
        CRoot fromTree;
        // Each pass has a fork of its own, so the second cannot pick up values left by the first.
        IClassProperty* node = m_session->GetFork(bodyFirst ? u"body first" : u"text first", true);
        m_root->GetProperties(node);
        fromTree.SetProperties(node);
        for (const CRoot* read : {&fromArchive, &fromTree}) {
            ASSERT_EQ(read->size(), m_root->size());
            // The position is swapped with the pass, which checks that reading keeps the stored
            // order instead of putting bodies behind their text.
            const CVantri* text = read->GetVantri(bodyFirst ? 1 : 0);
            const CVantri* body = read->GetVantri(bodyFirst ? 0 : 1);
            // State 2 is the glyph after a and b. The cast gives null for any other kind, and the
            // assertion stops before it is used.
            const auto* note = DynamicDownCast<CGlyphNote>(text->GetParagraph(0)->GetState(2).GetGlyph());
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetBody(), body);
            EXPECT_EQ(body->GetGlyph(), note);
            EXPECT_EQ(body->GetOwningVantri(), text);
            EXPECT_EQ(TextOf(*body), u" ");
            ExpectWhole(*read);
        }
    }
}

// A reference that no paragraph holds keeps its body while the archive is open and takes it out
// of the root when the archive lets the reference go: nothing points at either afterwards.
TEST_F(NoteStorageTest, AReferenceThatNoParagraphHoldsLeavesNothingDangling) {
    CVantri* body = ReadNoteStandingNowhere()->GetBody();
    // The text, the body of the reference that was written, and the body of the one read back.
    ASSERT_EQ(m_root->size(), 3);
    // The reference has no position, so the search for an owner ends at the body itself.
    ASSERT_EQ(body->GetFinalOwningVantri(), body);
    const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root->Serialize(ar); });
    CRoot read;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        read.Serialize(ar);
        // Checked inside the callback because the archive is still open and still holds the loose
        // reference. A failed assertion here leaves just the callback, so the size is checked
        // again afterwards.
        ASSERT_EQ(read.size(), 3);
        EXPECT_TRUE(read.GetVantri(2)->IsNote());
    });
    // Closing the archive released the loose reference, and its body left the root with it: three
    // objects become two.
    ASSERT_EQ(read.size(), 2);
    EXPECT_FALSE(read.GetVantri(0)->IsNote());
    ExpectWhole(read);
}

// A reference met inside its own body would make the body hold itself: damage, whichever comes
// first in the file, and in both stored forms; the model read so far stays whole.
TEST_F(NoteStorageTest, AReferenceInsideItsOwnBodyIsRefused) {
    CGlyphNote* note = ReadNoteInsideItsOwnBody();
    const int generic = CArchiveException::genericException;
    {
        SCOPED_TRACE("the body first, through the root");
        // The root writes its bodies one after another, so reading meets this body before the
        // reference inside it.
        const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root->Serialize(ar); });
        CRoot read;
        EXPECT_EQ(CauseOf([&] { TestSupport::Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }); }), generic);
        ExpectWhole(read);
    }
    {
        SCOPED_TRACE("the reference first, reading its body");
        const Bytes bytes = TestSupport::Store([&](CArchive& ar) {
            // Registers the root with the archive so that links to it are stored as references and
            // not as a whole object. The reader must map its own root at the same point, or the
            // object numbers would not match.
            ar.MapObject(m_root.get());
            ar.WriteObject(note);
        });
        CRoot read;
        EXPECT_EQ(CauseOf([&] {
                      TestSupport::Load(bytes, [&](CArchive& ar) {
                          ar.MapObject(&read);
                          ar.ReadObject(RuntimeClassOf<CGlyphNote>());
                      });
                  }),
                  generic);
        // The root outlives the failed load, so what was already read into it can still be
        // examined.
        ExpectWhole(read);
    }
    {
        SCOPED_TRACE("the property tree");
        // The tree has no object numbers like those of the archive, so the cycle has to be
        // recognised here separately and refused with the same cause.
        IClassProperty* node = m_session->GetFork(u"document", true);
        m_root->GetProperties(node);
        CRoot read;
        EXPECT_EQ(CauseOf([&] { read.SetProperties(node); }), generic);
        ExpectWhole(read);
    }
    // The cycle is undone so that the fixture's root can go.
    note->GetBody()->DeleteText();
}

} // namespace
} // namespace ModelTest
