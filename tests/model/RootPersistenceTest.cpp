// The root's archive record of every schema and its property form, and whole documents, with
// lists, fields and notes, through both stored forms and a file.
#include "ModelFixture.h"

#include "attributes/ListAtts.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "formats/NativeRecordTestUtil.h"
#include "kernel/ClassProperty.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/GlyphSymbol.h"
#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vantri {
using Platform::ZKClassPropertySession;
using Platform::ZKCompressionArchive;
} // namespace Vantri

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using NativeTest::Bytes;
using NativeTest::operator+;

// A missing delta becomes an empty one, so the result can be dereferenced without a check, and
// attributes without a delta match attributes whose delta held nothing but the spell status.
Kernel::CPtr<CGlyphAttsDelta> WithoutSpellStatus(const CGlyphAtts* atts) {
    const Kernel::CPtr<CGlyphAttsDelta> delta =
        atts->GetDelta() != nullptr ? atts->GetDelta()->GetMutable() : CGlyphAttsDelta::Make();
    delta->Remove(GlyphInt::SpellStatus);
    return delta;
}

// The pointer test covers two nulls and a shared delta; one null against a real delta is a
// mismatch, even if that delta is empty. Otherwise the contents decide.
template <class Delta>
bool SameDelta(const Delta* a, const Delta* b) {
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

// Two documents hold the same styles, delta by delta, and the same objects, glyph by glyph and
// attribute by attribute.
std::string PropertiesOf(const CGlyph& glyph) {
    // The glyph writes itself into a node without a session, and the node becomes XML text, so
    // that two glyphs can be compared as plain strings without knowing their classes.
    Kernel::CClassPropertyNode node(u"glyph");
    glyph.GetProperties(&node);
    std::string xml;
    CString error;
    ZKWriteXmlText(&node, xml, error);
    return xml;
}

// Glyphs that stand for one occurrence equal only themselves: two of them match by class and
// property form; notes by type, mark and the place of their bodies.
bool SameGlyph(const CGlyph& a, const CGlyph& b) {
    // Settles every glyph that compares by value. What follows matters only for glyphs that equal
    // nothing but themselves, since a loaded one is a different occurrence.
    if (a == b)
        return true;
    // Has to come before the casts: once the classes agree, a being a note means b is one too, so
    // only x needs a null check below.
    if (a.GetRuntimeClass() != b.GetRuntimeClass())
        return false;
    const auto* x = DynamicDownCast<CGlyphNote>(&a);
    const auto* y = DynamicDownCast<CGlyphNote>(&b);
    if (x == nullptr)
        return PropertiesOf(a) == PropertiesOf(b);
    // The two bodies live in different roots and can't be the same pointer, so their index in the
    // root stands for them. A note without a body never matches another note here.
    return x->GetType() == y->GetType() && x->GetValue(CLogPos(), nullptr) == y->GetValue(CLogPos(), nullptr) &&
           x->GetBody() != nullptr && y->GetBody() != nullptr && x->GetBody()->GetIndex() == y->GetBody()->GetIndex();
}

// The stored form a document came through. It decides whether the expected glyph deltas of the
// styles are first adjusted to what archive loading makes of them.
enum class Form { Archive, PropertyTree };

// Loading from an archive turns a HasBackColor of false into a null BackColor and drops the flag.
Kernel::CPtr<const CGlyphAttsDelta> AsLoadedFromAnArchive(const CGlyphAttsDelta* delta) {
    // Without the flag there is nothing to convert, and the delta that was passed in is itself the
    // expected one; a null delta stays null.
    if (delta == nullptr || !delta->Contains(GlyphBool::HasBackColor))
        return delta;
    const Kernel::CPtr<CGlyphAttsDelta> loaded = delta->GetMutable();
    // For example, HasBackColor false with Weight 700 is expected back as a null BackColor with
    // Weight 700, while HasBackColor true merely loses the flag and leaves any BackColor as it
    // was.
    if (!delta->Get(GlyphBool::HasBackColor))
        loaded->Add(GlyphAtt::BackColor, nullptr);
    loaded->Remove(GlyphBool::HasBackColor);
    return loaded;
}

// The first root is the one that was stored, the second the one read back. The size assertions
// guard the index loops after them; a failed one leaves this helper but not the test that called
// it.
void ExpectSameDocument(const CRoot& expected, const CRoot& actual, Form form) {
    EXPECT_EQ(actual.GetUnit(), expected.GetUnit());
    const CStyleSheet& a = *expected.GetStyleSheet();
    const CStyleSheet& b = *actual.GetStyleSheet();
    // Must hold before the loop, which tests only s against its end and moves t along beside it.
    ASSERT_EQ(b.size(), a.size());
    for (auto s = a.begin(), t = b.begin(); s != a.end(); ++s, ++t) {
        SCOPED_TRACE((*s)->GetName().ToUtf8());
        EXPECT_EQ((*t)->GetName(), (*s)->GetName());
        EXPECT_EQ((*t)->GetBaseName(), (*s)->GetBaseName());
        EXPECT_EQ((*t)->GetFollowingName(), (*s)->GetFollowingName());
        // Only the glyph delta of a style is adjusted; paragraph deltas are expected back
        // unchanged from both forms.
        const Kernel::CPtr<const CGlyphAttsDelta> written =
            form == Form::Archive ? AsLoadedFromAnArchive((*s)->GetGlyphDelta())
                                  : Kernel::CPtr<const CGlyphAttsDelta>((*s)->GetGlyphDelta());
        EXPECT_TRUE(SameDelta((*t)->GetGlyphDelta(), written.get()));
        // The counts in the message are taken from paragraph styles only; for a character style 0
        // is printed and its paragraph delta is not dereferenced.
        EXPECT_TRUE(SameDelta((*t)->GetParaDelta(), (*s)->GetParaDelta()))
            << ((*t)->IsPara() ? (*t)->GetParaDelta()->size() : 0) << " entries read, "
            << ((*s)->IsPara() ? (*s)->GetParaDelta()->size() : 0) << " written";
    }
    // Objects are paired by index from here on, so a document whose objects came back in another
    // order fails too.
    ASSERT_EQ(actual.size(), expected.size());
    for (int v = 0; v < expected.size(); ++v) {
        const CVantri& x = *expected.GetVantri(v);
        const CVantri& y = *actual.GetVantri(v);
        SCOPED_TRACE(v);
        EXPECT_EQ(y.GetName(), x.GetName());
        EXPECT_EQ(y.IsSpellCheckEnabled(), x.IsSpellCheckEnabled());
        EXPECT_EQ(y.DoesStyleExcludeSize(), x.DoesStyleExcludeSize());
        ASSERT_EQ(y.IsNote(), x.IsNote());
        if (x.IsNote()) {
            // The link between a note and its body has to close within the loaded document: the
            // body's glyph must lead back to this very object, not to an equal one.
            EXPECT_EQ(y.GetGlyph()->GetBody(), &y);
            // Asserted rather than expected, because the next check dereferences the owner. The
            // owners are then compared by index, as their pointers belong to different roots.
            ASSERT_NE(y.GetOwningVantri(), nullptr);
            EXPECT_EQ(y.GetOwningVantri()->GetIndex(), x.GetOwningVantri()->GetIndex());
        }
        ASSERT_EQ(y.size(), x.size());
        // The loop below leaves out the last paragraph, so its size is checked here by itself.
        EXPECT_EQ(y.GetLastParagraph()->size(), 1);
        // The sentinel is no part of the stored text: it holds its end of text with the defaults.
        for (int p = 0; p + 1 < x.size(); ++p) {
            const CParagraph& xp = *x.GetParagraph(p);
            const CParagraph& yp = *y.GetParagraph(p);
            ASSERT_EQ(yp.size(), xp.size()) << "paragraph " << p;
            EXPECT_TRUE(SameDelta(yp.GetAtts()->GetDelta(), xp.GetAtts()->GetDelta())) << "paragraph " << p;
            // Equal deltas don't settle this alone, so the paragraph's cached attributes are
            // compared by value as well.
            EXPECT_TRUE(yp.GetAtts()->GetCache() == xp.GetAtts()->GetCache()) << "paragraph " << p;
            for (int g = 0; g < xp.size(); ++g) {
                const CLogGlyphState& xs = xp.GetState(g);
                const CLogGlyphState& ys = yp.GetState(g);
                EXPECT_TRUE(SameGlyph(*ys.GetGlyph(), *xs.GetGlyph())) << p << ":" << g;
                // Spell status is taken out of both sides, so a difference in it alone doesn't
                // count as a difference between the documents.
                EXPECT_TRUE(*WithoutSpellStatus(ys.GetAtts()) == *WithoutSpellStatus(xs.GetAtts())) << p << ":" << g;
                EXPECT_EQ(ys.GetAtts()->GetParaStyleName(), xs.GetAtts()->GetParaStyleName()) << p << ":" << g;
            }
        }
        // The comparison shows equal content; this checks in addition that the loaded object is
        // consistent in itself.
        EXPECT_TRUE(TestSupport::ModelIsWhole(y));
    }
}

// A numbered list level whose text is the level's number and a dot, in bold.
Kernel::CPtr<CListAtts> NumberedList() {
    const Kernel::CPtr<CListAtt> level = new CListAtt(ParaList::Number);
    level->SetFormat(NumberFormat::RomanLower);
    level->SetLeftIndent(360);
    level->SetFirstIndent(-360);
    level->SetStartAt(3);
    // The text is a glyph string because the number is a glyph of its own, put in front of the
    // dot. With lower roman numbers starting at 3, the first item reads "iii.".
    CGlyphString text;
    text.Add(new CGlyphListNum(0));
    text.Add(WCHAR(u'.'));
    level->SetString(text);
    // The weight belongs to the level and formats its number text, not the paragraph that carries
    // the list.
    level->SetGlyphAttsDelta(Delta(GlyphInt::Weight, 700).get());
    return new CListAtts(level.get());
}

// A document with styles of both kinds (a list style among them), two objects, formatting, a
// break, a local list, fields of every kind and two notes with bodies of their own. The first
// object's note is made last, so that its body stands after the second object: reading meets the
// body inside the first object's text, and the root must still come back in its stored order.
class DocumentTest : public testing::Test {
protected:
    DocumentTest() {
        CStyleSheet* sheet = m_root.GetStyleSheet();
        // The last argument chooses the kind of style: true gives a paragraph style such as
        // Heading, false a character style such as Emphasis.
        const Kernel::CPtr<CStyle> heading = m_root.GetFactory()->NewStyle(u"Heading", u"Normal", true);
        // A paragraph style can hold both a paragraph and a glyph delta. Heading gets one of each,
        // so the comparison of styles has both to check on a single style.
        heading->Add(Delta(ParaInt::SpaceBefore, 240).get());
        heading->Add(Delta(GlyphInt::Weight, 700).get());
        sheet->Add(heading.get());
        const Kernel::CPtr<CStyle> emphasis =
            m_root.GetFactory()->NewStyle(u"Emphasis", u"Default Paragraph Font", false);
        emphasis->Add(Delta(GlyphBool::IsItalic, true).get());
        sheet->Add(emphasis.get());
        const Kernel::CPtr<CStyle> numbered = m_root.GetFactory()->NewStyle(u"Numbered", u"Normal", true);
        numbered->Add(Delta(ParaAtt::Lists, NumberedList().get()).get());
        sheet->Add(numbered.get());
        // Comes after the last style has been added and before any text is formatted with them.
        sheet->RefreshAllAtts();

        m_first->SetName(u"first");
        m_root.Append(m_first.get());
        // The three line breaks make four client paragraphs, numbered 0 to 3, which the calls
        // below address by index.
        CMarkedText(m_first.get(), u"Title\nBody text\nlast\nitem");
        // A range of one glyph is enough here, because a paragraph attribute applies to the
        // paragraph as a whole.
        m_first->ApplyDelta(Pos(m_first, 0, 0), Pos(m_first, 0, 1), Delta(ParaString::Style, u"Heading").get());
        // In "Body text" the space is glyph 4, so the range from 5 up to but not including 9 is
        // the word "text".
        m_first->ApplyDelta(Pos(m_first, 1, 5), Pos(m_first, 1, 9), Delta(GlyphString::Style, u"Emphasis").get());
        // Covers "la" of "last", so that one paragraph holds two different sets of glyph
        // attributes.
        m_first->ApplyDelta(Pos(m_first, 2, 0), Pos(m_first, 2, 2), Delta(GlyphInt::Height, 18000).get());
        // This paragraph gets its list through the style, whereas the one below has a list set
        // directly on it; the two take different ways through the stored forms.
        m_first->ApplyDelta(Pos(m_first, 3, 0), Pos(m_first, 3, 1), Delta(ParaString::Style, u"Numbered").get());
        const Kernel::CPtr<CListAtt> bullet = new CListAtt(ParaList::Bullet);
        m_first->ApplyDelta(Pos(m_first, 1, 0), Pos(m_first, 1, 1),
                            Delta(ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts(bullet.get())).get()).get());

        m_second->SetIsSpellCheckEnabled(false);
        m_root.Append(m_second.get());
        CMarkedText(m_second.get(), u"x");
        {
            // The sink lives in a block of its own, so it is gone before AddNote opens another one
            // on the same text.
            const std::unique_ptr<CGlyphSink> sink(m_second->NewSink());
            sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
            // U+1F600 lies outside the basic plane and takes a surrogate pair in UTF-16, which
            // puts a character of two code units into the stored text.
            sink->Add(u"\U0001F600y");
            // The list holds counted pointers, so each field stays alive until the loop is over,
            // whatever the sink does with it.
            for (const Kernel::CPtr<CGlyph>& field :
                 {Kernel::CPtr<CGlyph>(new CGlyphMerge(u"Customer")),
                  Kernel::CPtr<CGlyph>(new CGlyphAnchor(CString(u"top"))),
                  Kernel::CPtr<CGlyph>(new CGlyphSymbol(WCHAR(0xF0B7), u"Symbol", 10)),
                  Kernel::CPtr<CGlyph>(new CGlyphIndex(u"main", u"sub", u"p. 4", true, false)),
                  Kernel::CPtr<CGlyph>(new CGlyphListNum(1))})
                sink->Add(field.get());
            // Takes effect for what the sink adds afterwards: the field "City" is italic, the
            // fields from the loop are not.
            sink->ApplyToGlyphAtts(Delta(GlyphBool::IsItalic, true).get());
            sink->Add(new CGlyphMerge(u"City"));
        }
        // Each call appends a body to the root, so the order of these two calls fixes the indexes:
        // the endnote's body becomes object 2 and the footnote's body object 3.
        AddNote(m_second.get(), Note::Endnote, nullptr, u"The end.");
        AddNote(m_first.get(), Note::Footnote, u"*", u"See below.");
    }

    static CLogPos Pos(const CVantri* vantri, int paragraph, int glyph) {
        return CLogPos(vantri->GetParagraph(paragraph), glyph);
    }
    // A note at the end of the text's last client paragraph, its body holding the text after the
    // space every new body starts with, the text in bold.
    void AddNote(CVantri* text, Note::Type type, const WCHAR* mark, const WCHAR* bodyText) {
        // Expects the text to be in the root already, since adding the note is what gives it a
        // body. A failed assertion leaves only this method, not the constructor that calls it.
        const Kernel::CPtr<CGlyphNote> note = new CGlyphNote();
        note->SetType(type);
        if (mark != nullptr)
            note->SetCustomMark(CGlyphString(mark));
        const std::unique_ptr<CGlyphSink> sink(text->NewSink());
        sink->Add(note.get());
        // The body exists only once the note has been added to a text, so this can't be checked
        // any earlier.
        ASSERT_NE(note->GetBody(), nullptr);
        const std::unique_ptr<CGlyphSink> body(note->CreateSink(&m_root));
        // Set before the text is added, as the sink gives its current attributes to what comes
        // next.
        body->ApplyToGlyphAtts(Delta(GlyphInt::Weight, 700).get());
        body->Add(bodyText);
    }

    // Must stay declared before the two objects: members are initialised in order of declaration,
    // and both initialisers use the root's factory. They are also released before the root is
    // destroyed.
    CRoot m_root;
    Kernel::CPtr<CVantri> m_first = m_root.GetFactory()->NewVantri();
    Kernel::CPtr<CVantri> m_second = m_root.GetFactory()->NewVantri();
};

TEST_F(DocumentTest, TheFixtureHoldsWhatTheFormsMustCarry) {
    // Two objects were appended by hand and two more came with the notes.
    ASSERT_EQ(m_root.size(), 4);
    // The bodies stand in the reverse order of their owners. Without this, reading could append
    // each body as it meets it and still pass the order checks.
    EXPECT_EQ(m_root.GetVantri(2)->GetOwningVantri(), m_second.get());
    EXPECT_EQ(m_root.GetVantri(3)->GetOwningVantri(), m_first.get());
    // The paragraph has no list of its own: it was given only the style Numbered, so this shows
    // that the style's list reaches its attributes.
    EXPECT_NE(m_first->GetParagraph(3)->GetAtts()->Get(ParaAtt::Lists), nullptr);
    EXPECT_TRUE(m_second->ContainsAny(GlyphMask::FieldText));
}

TEST_F(DocumentTest, ThroughTheArchiveInAFile) {
    TestSupport::TempFolder folder;
    {
        // The block ends the life of file and archive, so the file is closed before it is opened
        // again for reading.
        CFile file;
        ASSERT_TRUE(file.Open(folder.Wide("doc.bin"), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        m_root.Serialize(ar);
        // Writes out what the archive still holds in its buffer, while the file is still open.
        ar.Close();
    }
    CRoot read;
    {
        CFile file;
        ASSERT_TRUE(file.Open(folder.Wide("doc.bin"), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
        // A read past the record must yield nothing. One byte left over would mean that reading
        // and writing disagree on the layout, even if the document looked right.
        BYTE extra = 0;
        EXPECT_EQ(ar.Read(&extra, 1), 0u);
    }
    ExpectSameDocument(m_root, read, Form::Archive);
}

TEST_F(DocumentTest, ThroughThePropertyTreeInAPackage) {
    TestSupport::TempFolder folder;
    {
        Kernel::CPtr<ZKClassPropertySession> session;
        session.Attach(ZKClassPropertySession::Create(nullptr));
        ASSERT_TRUE(m_root.GetProperties(session->GetFork(u"document", true)));
        ZKCompressionArchive archive;
        ASSERT_TRUE(archive.CreateArchive(folder.Wide("doc.zip")));
        // A negative result means failure; any other value is accepted, as the count of forks is
        // not what is tested.
        ASSERT_GE(XMLSaveAllUsedForksToArchive(session.get(), &archive, true, false), 0);
        // The package has to be complete on disk before it is opened again under the same name
        // below.
        ASSERT_TRUE(archive.CloseArchive(false));
    }
    CRoot read;
    {
        // A new session, so nothing kept by the one that wrote the document can help in reading
        // it; all of it has to come from the package.
        Kernel::CPtr<ZKClassPropertySession> session;
        session.Attach(ZKClassPropertySession::Create(nullptr));
        ZKCompressionArchive archive;
        ASSERT_TRUE(archive.OpenArchive(folder.Wide("doc.zip"), false, false));
        ASSERT_GE(XMLLoadAllForksFromArchive(session.get(), &archive), 0);
        // The order matters: first the forks are loaded, then the load is finished, and only then
        // does the root take its properties from the tree.
        session->FinishLoad();
        ASSERT_TRUE(read.SetProperties(session->GetFork(u"document", false)));
        EXPECT_TRUE(session->GetMessages().empty());
    }
    // With this form the styles' glyph deltas are expected back exactly as they were, HasBackColor
    // included.
    ExpectSameDocument(m_root, read, Form::PropertyTree);
}

// A note body is judged by the text that holds its reference, not by its own flag.
TEST_F(DocumentTest, OnlyPermanentObjectsAreStoredAndNoteBodiesGoWithTheirOwners) {
    const Kernel::CPtr<CVantri> temporary = m_root.GetFactory()->NewVantri();
    // Only the object is marked as temporary. Its note body, made below, keeps its own flag
    // untouched and must be left out all the same.
    temporary->SetIsTemporary(true);
    m_root.Append(temporary.get());
    CMarkedText(temporary.get(), u"scratch");
    AddNote(temporary.get(), Note::Footnote, nullptr, u"scratch note");
    // The temporary object has index 4 and its note's body index 5, after the four objects of the
    // fixture.
    m_root.GetVantri(5)->SetName(u"scratch body");
    m_root.GetVantri(3)->SetName(u"kept body");
    // The opposite case: this body is marked as temporary itself, but belongs to the permanent
    // first object and so must still be stored.
    m_root.GetVantri(3)->SetIsTemporary(true);
    ASSERT_EQ(m_root.size(), 6);
    // The two empty names are the second object and the endnote's body, which were never given
    // one.
    const std::vector<CString> stored{u"first", u"", u"", u"kept body"};
    auto names = [](const CRoot& root) {
        std::vector<CString> out;
        for (int i = 0; i < root.size(); ++i)
            out.push_back(root.GetVantri(i)->GetName());
        return out;
    };

    const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root.Serialize(ar); });
    CRoot read;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        read.Serialize(ar);
        // Checked while the archive is still open, then again after loading has ended: the stored
        // order must be in place when Serialize returns and must stay so.
        EXPECT_EQ(names(read), stored);
    });
    EXPECT_EQ(names(read), stored);

    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    // Written and read through the same node without a file, as only the choice of objects matters
    // here.
    IClassProperty* node = session->GetFork(u"document", true);
    m_root.GetProperties(node);
    CRoot fromTree;
    fromTree.SetProperties(node);
    EXPECT_EQ(names(fromTree), stored);
    m_root.Remove(temporary.get());
}

// ---- the record of every schema ------------------------------------------------------------------

class RootRecordTest : public ModelFixture {
protected:
    // A document of an older schema with one object holding "xy", written piece by piece as
    // that schema had it.
    Bytes OlderDocument(int schema) {
        CMarkedText(m_vantri.get(), u"xy");
        return TestSupport::Store([&](CArchive& ar) {
            ar << BYTE(schema) << BYTE(0x00);
            // From schema 12 on the root takes an object number of its own before anything else is
            // written. Schema 11 has no such entry, so its later numbers are one lower.
            if (schema >= 12)
                ar.MapObject(m_root.get());
            ar << m_root->GetUnit();
            ar.WriteObject(m_root->GetStyleSheet());
            ar << DWORD(1);
            if (schema >= 12) {
                // Schema 12 can leave the object to its own serialization; schema 11 needs the
                // pieces written by hand below.
                ar.WriteObject(m_vantri.get());
                return;
            }
            // The object's record of schema 11 names no root; its text follows it.
            ar.WriteClass(RuntimeClassOf<CVantri>());
            // Uses up the object number that WriteObject would have given the object, so that the
            // references written later agree with the numbers the reader counts.
            ar.MapNothing();
            const Bytes record{0x0B, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'S', 0x00};
            ar.Write(record.data(), UINT(record.size()));
            const CGlyphAtts* atts = m_vantri->GetParagraph(0)->GetState(0).GetAtts();
            ar << BYTE(0x01);
            ar.WriteObject(atts);
            ar << BYTE(0x00) << BYTE(0x00) << BYTE(0x0C) << BYTE(0x03);
            // The same pointer as before, so the archive writes a reference to the attributes
            // instead of a second copy.
            ar.WriteObject(atts);
            ar << BYTE(0x03) << BYTE('x') << BYTE('y') << BYTE(0x0A) << BYTE(0x00);
        });
    }
    // Loads with the layouts asked for; nothing may be left over.
    void Read(const Bytes& bytes, CRoot& into) {
        TestSupport::Load(bytes, [&](CArchive& ar) {
            into.Serialize(ar);
            BYTE extra = 0;
            EXPECT_EQ(ar.Read(&extra, 1), 0u);
        });
    }
};

TEST_F(RootRecordTest, SchemasElevenAndTwelveLoadWithoutLayouts) {
    // OlderDocument sets the text afresh on each pass, which is why the second one also expects
    // just "xy".
    for (const int schema : {11, 12}) {
        SCOPED_TRACE(schema);
        CRoot read;
        Read(OlderDocument(schema), read);
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(TextOf(*read.GetVantri(0)), u"xy");
        // The record of schema 11 names no root, so the object must be joined to the one being
        // read into.
        EXPECT_EQ(read.GetVantri(0)->GetRoot(), &read);
        EXPECT_EQ(read.GetVantri(0)->GetIndex(), 0);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*read.GetVantri(0)));
    }
}

TEST_F(RootRecordTest, LayoutsFromSchemaThirteenAndOnlyForTheirType) {
    m_vantri->Append(Kernel::CPtr<CLayout>(m_root->GetFactory()->NewLayout()).get());
    CRoot withLayouts;
    // The whole record keeps the layout; the two narrower types below must leave it out.
    Read(TestSupport::Store([&](CArchive& ar) { m_root->Serialize(ar); }), withLayouts);
    ASSERT_EQ(withLayouts.size(), 1);
    EXPECT_EQ(withLayouts.GetVantri(0)->layout_size(), 1);

    for (const auto type : {RootSerialize::Settings, RootSerialize::Vantris}) {
        SCOPED_TRACE(int(type));
        const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root->SerializeMain(ar, type); });
        CRoot read;
        TestSupport::Load(bytes, [&](CArchive& ar) { read.SerializeMain(ar, type); });
        // Settings carries no objects at all, while Vantris carries the object but not its layout.
        EXPECT_EQ(read.size(), type == RootSerialize::Settings ? 0 : 1);
        // Keeps the index below in range when no object was read.
        if (read.size() == 1) {
            EXPECT_EQ(read.GetVantri(0)->layout_size(), 0);
        }
    }
}

TEST_F(RootRecordTest, PropertyLayoutsOnlyForTheirType) {
    CMarkedText(m_vantri.get(), u"xy");
    m_vantri->Append(Kernel::CPtr<CLayout>(m_root->GetFactory()->NewLayout()).get());
    for (const auto type : {RootSerialize::Vantris, RootSerialize::Layouts}) {
        SCOPED_TRACE(int(type));
        Kernel::CPtr<ZKClassPropertySession> session;
        session.Attach(ZKClassPropertySession::Create(nullptr));
        IClassProperty* node = session->GetFork(u"doc", true);
        m_root->GetProperties(node, type);
        CRoot read;
        // Reading asks for layouts in both passes, so a missing one shows that the writer left it
        // out, not that the reader passed over it.
        ASSERT_TRUE(read.SetProperties(node, RootSerialize::Layouts));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(TextOf(*read.GetVantri(0)), u"xy");
        EXPECT_EQ(read.GetVantri(0)->layout_size(), type == RootSerialize::Layouts ? 1 : 0);
    }
}

TEST_F(RootRecordTest, OtherSchemasAndDamageAreRefused) {
    CRoot read;
    // The direct neighbours of the accepted range, which runs from 11 to 13.
    for (const BYTE schema : {BYTE(10), BYTE(14)}) {
        Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_root->Serialize(ar); });
        // Everything after the first byte is a valid current record, so the schema alone can be
        // the reason for refusing it.
        bytes[0] = schema;
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    }
    // Gives the cause of the archive exception, or -1 when loading went through. MFC's causes are
    // not negative, so the two can't be confused.
    auto cause = [&](const Bytes& bytes) {
        try {
            TestSupport::Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return -1;
    };
    // A null style sheet.
    const Bytes noSheet = TestSupport::Store([&](CArchive& ar) {
        ar << BYTE(13) << BYTE(0);
        // Stands for the number that the root itself takes in this schema, so the null style sheet
        // is the first thing wrong with the record.
        ar.MapNothing();
        ar << m_root->GetUnit();
        ar.WriteObject(nullptr);
        ar << DWORD(0);
    });
    EXPECT_EQ(cause(noSheet), int(CArchiveException::genericException));
    // An object of schema 11 in a document of schema 12: it joins no root.
    Bytes olderObject = OlderDocument(11);
    olderObject[0] = 12;
    // Any cause will do here; what matters is that loading doesn't succeed.
    EXPECT_NE(cause(olderObject), -1);
}

// ---- the property form ---------------------------------------------------------------------------

TEST_F(RootRecordTest, PropertiesOfTheRoot) {
    // A node that doesn't ask for all values still gets the unit and the style sheet of a bare
    // root, but no empty object list.
    Kernel::CClassPropertyNode empty(u"root");
    const CRoot bare;
    bare.GetProperties(&empty);
    EXPECT_TRUE(empty.HasValue(u"unit"));
    EXPECT_NE(empty.GetChild(u"StyleSheet"), nullptr);
    EXPECT_EQ(empty.GetChild(u"vantris"), nullptr);
    Kernel::CClassPropertyNode all(u"root");
    all.SetWantsAllValues(true);
    bare.GetProperties(&all);
    ASSERT_NE(all.GetChild(u"vantris"), nullptr);
    EXPECT_EQ(all.GetChild(u"vantris")->GetChildCount(), 0);

    Kernel::CClassPropertyNode unit(u"root");
    // The value is in units per inch. An inch has 1440 twips, so 2880 gives 2 units per twip, and
    // 1440 below gives 1.
    unit.WriteValue(u"unit", CVariant(2880.0));
    CRoot read;
    read.SetProperties(&unit);
    EXPECT_DOUBLE_EQ(read.GetUnit().GetPerTwip(), 2.0);
    unit.WriteValue(u"unit", CVariant(1440.0));
    read.SetProperties(&unit);
    EXPECT_DOUBLE_EQ(read.GetUnit().GetPerTwip(), 1.0);
    // A unit that is no unit is reported and leaves the root's unit as it was.
    read.SetUnit(CUnit(2880.0));
    // Zero and a negative number are caught by a plain comparison with zero; NaN makes every
    // ordering comparison false and so needs to be covered separately.
    for (const double bad : {0.0, -1440.0, std::nan("")}) {
        SCOPED_TRACE(bad);
        // Made anew on each pass, so a report for one bad value can't count for the next.
        RecordingAssertHandler reports;
        unit.WriteValue(u"unit", CVariant(bad));
        read.SetProperties(&unit);
        EXPECT_DOUBLE_EQ(read.GetUnit().GetPerTwip(), 2.0);
        EXPECT_FALSE(reports.GetReports().empty());
    }

    // Items of another class, and objects met twice, add nothing.
    CMarkedText(m_vantri.get(), u"xy");
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    IClassProperty* node = session->GetFork(u"doc", true);
    m_root->GetProperties(node);
    IClassProperty* list = node->GetChild(u"vantris");
    list->AddChild(IClassProperty::ITEM_TAG)->AddAttribute(u"class", u"Vantri::CStyle");
    // The object was already written to this session by GetProperties, so this item names it a
    // second time.
    list->AddChild(IClassProperty::ITEM_TAG)->WriteObject("Vantri::CVantri", m_vantri.get());
    CRoot fromTree;
    ASSERT_TRUE(fromTree.SetProperties(node));
    // The list now has three items: the object, one of another class and the repetition. Only the
    // first adds an object, and SetProperties still returns true.
    ASSERT_EQ(fromTree.size(), 1);
    EXPECT_EQ(TextOf(*fromTree.GetVantri(0)), u"xy");
}

} // namespace
} // namespace ModelTest
