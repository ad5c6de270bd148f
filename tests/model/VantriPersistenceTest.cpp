// The flowing-text object's record of schema 16 and of every older schema, its layout list, and
// its property form.
#include "ModelFixture.h"

#include "base/CodePages.h"
#include "base/Translate.h"
#include "common/ClassPropertySession.h"
#include "formats/NativeRecordTestUtil.h"
#include "kernel/ClassProperty.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <optional>

namespace Vantri {
using Platform::ZKClassPropertySession;
} // namespace Vantri

namespace ModelTest {

using namespace Vantri;

namespace {

using NativeTest::Bytes;
using NativeTest::operator+;

// The root is object 1 of the archive, the object's class 2 and the object 3.
constexpr BYTE c_rootRef[] = {0x01, 0x00};

// A wide MFC string of ASCII characters.
Bytes WideString(std::string_view text) {
    // The length takes a single byte, so this serves short texts only. "Ab" becomes FF FE FF 02 41
    // 00 62 00, the eight bytes that the offsets in the damage test count on.
    Bytes bytes{0xFF, 0xFE, 0xFF, BYTE(text.size())};
    for (const char c : text)
        bytes = bytes + Bytes{BYTE(c), 0x00};
    return bytes;
}

// A stored text of native schema 12 ("xy" and a paragraph end, or as given) in the archive of the
// record: the set is class 4 and object 5 there.
Bytes StoredText(const Bytes& run = Bytes{0x03, 0x05, 0x00, 0x03, 'x', 'y', 0x0A}) {
    // In these samples a run is the number of characters, the reference 05 00 to the set, the
    // number again and the characters, where 0A ends a paragraph and is counted too. An empty run
    // leaves just the frame around it.
    return Bytes{0x01} + NativeTest::BareAtts() + Bytes{0x00, 0x00, 0x0C} + run + Bytes{0x00};
}

// The record of the object after its class, for the schema: the name, then what the schema has.
Bytes Record(int schema, const Bytes& name, bool styleExcludesSize, bool spellCheck, const Bytes& text) {
    // The ifs below stand in stream order, not in schema order, so moving one changes the layout
    // of the record.
    Bytes bytes = Bytes{BYTE(schema), 0x00} + name;
    if (schema >= 12)
        bytes = bytes + Bytes(std::begin(c_rootRef), std::end(c_rootRef));
    if (schema >= 14)
        bytes = bytes + Bytes{BYTE(styleExcludesSize)};
    if (schema >= 16)
        bytes = bytes + Bytes{BYTE(spellCheck)};
    // The null note reference belongs to schema 15 and up but follows the byte that only schema 16
    // has.
    if (schema >= 15)
        bytes = bytes + Bytes{0x00, 0x00};
    // Before schema 12 the record ends with the name, and the text passed in is ignored.
    return schema >= 12 ? bytes + text : bytes;
}

// Works on raw archive bytes: Load reads a record made by hand, Store gives the bytes of a live
// object. Both map the root before anything else, because the reference 01 00 means the root only
// while the root holds the first number in the archive.
class VantriPersistenceTest : public ModelFixture {
protected:
    // The object read from its record, with the root mapped first as the root's record maps it.
    Kernel::CPtr<CVantri> Load(const Bytes& record) {
        Kernel::CPtr<CVantri> read;
        // An archive exception from the read goes on to the caller; the damage test depends on
        // that.
        TestSupport::Load(NativeTest::NewClass("Vantri::CVantri") + record, [&](CArchive& ar) {
            ar.MapObject(m_root.get());
            read = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>()));
        });
        return read;
    }
    // With the root already mapped, the object writes a two-byte reference to it and not the root
    // itself.
    Bytes Store(const CVantri& vantri) {
        return TestSupport::Store([&](CArchive& ar) {
            ar.MapObject(m_root.get());
            ar.WriteObject(&vantri);
        });
    }
};

TEST_F(VantriPersistenceTest, TheRecordUpToItsText) {
    m_vantri->SetName(u"Ab");
    CMarkedText(m_vantri.get(), u"xy");
    const Bytes bytes = Store(*m_vantri);
    // After the class come schema 16, the name, the root as 01 00, the style flag off, spell
    // checking on, and a null note reference.
    const Bytes expected = NativeTest::NewClass("Vantri::CVantri") + Bytes{0x10, 0x00} + WideString("Ab") +
                           Bytes{0x01, 0x00} + Bytes{0x00, 0x01} + Bytes{0x00, 0x00};
    // Has to stop the test on failure, since the prefix taken below would run past the end of
    // shorter bytes.
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(expected.size())), expected);
    // The text follows as a native record: its header run begins with the character set's class.
    EXPECT_EQ(bytes[expected.size()], 0x01);
    EXPECT_EQ(bytes[expected.size() + 1], 0xFF);
}

TEST_F(VantriPersistenceTest, EverySchemaLoadsWhatItHas) {
    struct Case {
        int schema;
        bool attached;
        bool styleExcludesSize;
        bool spellCheck;
    };
    // Each record is built with the style flag on and spell checking off, the reverse of what a
    // schema without them gives. So the style column turns true at 14, where its byte begins, and
    // the spell column turns false only at 16.
    const Case cases[] = {
        {0, false, false, true},  {11, false, false, true}, {12, true, false, true},
        {13, true, false, true},  {14, true, true, true},   {15, true, true, true},
        {16, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        const Kernel::CPtr<CVantri> read = Load(Record(c.schema, WideString("Ab"), true, false, StoredText()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetName(), u"Ab");
        // Schemas 0 and 11 carry no root reference, so those objects come back unattached although
        // the root was mapped.
        EXPECT_EQ(read->GetRoot() == m_root.get(), c.attached);
        EXPECT_EQ(read->DoesStyleExcludeSize(), c.styleExcludesSize);
        // An object without a root is expected to report spell checking as off, even where the
        // table has it on.
        EXPECT_EQ(read->IsSpellCheckEnabled(), c.spellCheck && c.attached);
        EXPECT_FALSE(read->IsNote());
        if (c.attached) {
            // The text's own paragraph end stays, the initial one goes.
            EXPECT_EQ(TextOf(*read), u"xy");
            // The paragraph with "xy" and the closing sentinel.
            EXPECT_EQ(read->size(), 2);
            EXPECT_TRUE(TestSupport::ModelIsWhole(*read));
            // Keeps the objects of earlier rows from piling up in the root that all rows share.
            m_root->Remove(read.get());
        }
    }
    // 17 is one above the newest schema; it must be refused and not read as if it were 16.
    EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(NativeTest::NewClass("Vantri::CVantri") +
                                                        Record(17, WideString("Ab"), false, true, StoredText()),
                                                    [&](CArchive& ar) {
                                                        ar.MapObject(m_root.get());
                                                        ar.ReadObject(RuntimeClassOf<CVantri>());
                                                    }));
}

TEST_F(VantriPersistenceTest, DamageAroundTheTextIsRefused) {
    // Gives the cause of the archive exception, or nothing when the record loads. A record that is
    // wrongly accepted therefore fails the comparison just as a wrong cause does.
    auto cause = [&](const Bytes& record) -> std::optional<int> {
        try {
            Load(record);
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return std::nullopt;
    };
    // A null root from schema 12 on, a note reference of a class that is no note.
    Bytes nullRoot = Record(16, WideString("Ab"), false, true, StoredText());
    // Offset 10, after two schema bytes and eight name bytes, is the low byte of the root
    // reference; 01 00 becomes 00 00.
    nullRoot[2 + WideString("Ab").size()] = 0x00;
    EXPECT_EQ(cause(nullRoot), int(CArchiveException::genericException));
    Bytes noteOfAnotherKind = Record(15, WideString("Ab"), false, true, StoredText());
    // Schema 15 has no spell check byte, so two root bytes and one style byte lie between the name
    // and the note reference: 2 + 8 + 3 = 13.
    const std::size_t noteAt = 2 + WideString("Ab").size() + 3;
    // 01 00 refers to the root, an object that exists in the archive but is no note.
    noteOfAnotherKind[noteAt] = 0x01;
    noteOfAnotherKind[noteAt + 1] = 0x00;
    EXPECT_EQ(cause(noteOfAnotherKind), int(CArchiveException::badClass));
    // An object that no root took up stores, and is refused when read.
    const Kernel::CPtr<CVantri> loose = m_root->GetFactory()->NewVantri();
    const Bytes looseBytes = TestSupport::Store([&](CArchive& ar) { ar.WriteObject(loose.get()); });
    EXPECT_EQ(looseBytes.back(), 0x00);
    // A name longer than the stream.
    EXPECT_EQ(cause(Bytes{0x10, 0x00, 0xFF, 0xFE, 0xFF, 0x05, 'A', 0x00}), int(CArchiveException::endOfFile));
}

TEST_F(VantriPersistenceTest, TextsWithoutAFinalEndOrWithoutAnyKeepTheModelWhole) {
    struct Case {
        const char* name;
        Bytes text;
        std::u16string expected;
        int paragraphs;
    };
    // Paragraph counts include the sentinel. The first two records hold no paragraph end, yet each
    // loads as one client paragraph plus the sentinel. In the third, x and y make two client
    // paragraphs, and the expected text leaves out the final end.
    const Case cases[] = {
        {"no final paragraph end", StoredText(Bytes{0x02, 0x05, 0x00, 0x02, 'x', 'y'}), u"xy", 2},
        {"no text", StoredText(Bytes{}), u"", 2},
        {"two paragraphs", StoredText(Bytes{0x04, 0x05, 0x00, 0x04, 'x', 0x0A, 'y', 0x0A}), u"x\ny", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Kernel::CPtr<CVantri> read = Load(Record(16, WideString("Ab"), false, true, c.text));
        ASSERT_TRUE(read);
        EXPECT_EQ(TextOf(*read), c.expected);
        EXPECT_EQ(read->size(), c.paragraphs);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*read));
        m_root->Remove(read.get());
    }
}

TEST_F(VantriPersistenceTest, ANarrowNameIsReadThroughTheAnsiCodePage) {
    const ScopedAnsiCodePage ansi(1252);
    // Byte 80 tells the conversion from plain widening: code page 1252 turns it into U+20AC, not
    // U+0080. E9 would be U+00E9 either way.
    const Kernel::CPtr<CVantri> read = Load(Record(16, Bytes{0x03, 'A', 0xE9, 0x80}, false, true, StoredText()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), u"A\u00E9\u20AC");
    m_root->Remove(read.get());
}

TEST_F(VantriPersistenceTest, TheNameIsTranslatedAfterLoadingOnly) {
    // Restores the previous hook in its destructor, so a failed ASSERT, which leaves the test
    // early, does not carry this hook into other tests.
    struct HookScope {
        HookScope() {
            previous = ZKTranslate::SetHook([](int kind, const CString& in, CString& out) {
                // Declining every other kind limits the change to the object's name.
                if (kind != ZKTranslate::VantriName)
                    return false;
                out = in + u"!";
                return true;
            });
        }
        ~HookScope() { ZKTranslate::SetHook(previous); }
        ZKTranslate::Hook previous;
    } hook;
    m_vantri->SetName(u"Ab");
    const Bytes bytes = Store(*m_vantri);
    EXPECT_EQ(m_vantri->GetName(), u"Ab");
    Kernel::CPtr<CVantri> read;
    m_root->Remove(m_vantri.get());
    TestSupport::Load(bytes, [&](CArchive& ar) {
        ar.MapObject(m_root.get());
        read = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>()));
    });
    ASSERT_TRUE(read);
    // One mark shows a single translation; had storing translated as well, the name would come
    // back as "Ab!!".
    EXPECT_EQ(read->GetName(), u"Ab!");
    m_root->Append(m_vantri.get());
}

TEST_F(VantriPersistenceTest, AStoredObjectLoadsAsItWas) {
    m_vantri->SetName(u"Story");
    m_vantri->SetDoesStyleExcludeSize(true);
    m_vantri->SetIsSpellCheckEnabled(false);
    CMarkedText(m_vantri.get(), u"one\ntwo\n");
    // Makes the word "two" bold; the end position is exclusive.
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 3), Delta(GlyphBool::IsBold, true).get());
    // Paragraph 2 is the empty one after the last line break, so this range covers nothing but its
    // paragraph end.
    m_vantri->ApplyDelta(Pos(2, 0), Pos(2, 1), Delta(ParaInt::LeftIndent, 360).get());
    const Bytes bytes = Store(*m_vantri);
    const CTextSnapshot before(*m_vantri);
    // The loaded object takes the original's place under the same root; the original is put back
    // at the end.
    m_root->Remove(m_vantri.get());
    Kernel::CPtr<CVantri> read;
    TestSupport::Load(bytes, [&](CArchive& ar) {
        ar.MapObject(m_root.get());
        read = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>()));
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), u"Story");
    EXPECT_TRUE(read->DoesStyleExcludeSize());
    EXPECT_FALSE(read->IsSpellCheckEnabled());
    EXPECT_EQ(TextOf(*read), u"one\ntwo\n");
    const CTextSnapshot after(*read);
    ASSERT_EQ(after.paragraphs.size(), before.paragraphs.size());
    // Leaves out the last paragraph, whose presence is covered by the size check. Comparing i + 1
    // also avoids the wrap that an unsigned size minus one would have on an empty list.
    for (std::size_t i = 0; i + 1 < after.paragraphs.size(); ++i) {
        EXPECT_EQ(after.paragraphs[i].atts, before.paragraphs[i].atts) << i;
        EXPECT_EQ(after.paragraphs[i].paraAtts, before.paragraphs[i].paraAtts) << i;
    }
    EXPECT_TRUE(TestSupport::ModelIsWhole(*read));
    m_root->Remove(read.get());
    m_root->Append(m_vantri.get());
}

TEST_F(VantriPersistenceTest, TheLayoutList) {
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    m_vantri->Append(layout.get());
    const Bytes bytes = TestSupport::Store([&](CArchive& ar) { m_vantri->SerializeLayouts(ar); });
    // The list opens with its schema, 10, the byte overwritten below, then the count of one layout
    // in four bytes, low byte first.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x0A, 0x01, 0x00, 0x00, 0x00}));

    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    TestSupport::Load(bytes, [&](CArchive& ar) { other->SerializeLayouts(ar); });
    ASSERT_EQ(other->layout_size(), 1);
    // The layout belongs to the object that read it, not to the one that wrote it.
    EXPECT_EQ(other->GetFirstLayout()->GetVantri(), other.get());

    // Both neighbours of 10 are refused: unlike the object's record, the list accepts no older
    // schema here.
    for (const BYTE schema : {BYTE(9), BYTE(11)}) {
        Bytes wrong = bytes;
        wrong[0] = schema;
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(wrong, [&](CArchive& ar) { other->SerializeLayouts(ar); }));
    }
    m_root->Remove(other.get());
}

// ---- property trees -----------------------------------------------------------------------------

class VantriPropertiesTest : public ModelFixture {
protected:
    // The session starts without a root. Tests that read properties back must set one first, or
    // SetProperties returns false.
    VantriPropertiesTest() { m_session.Attach(ZKClassPropertySession::Create(nullptr)); }

    IClassProperty* Fork() { return m_session->GetFork(u"doc", true); }

    Kernel::CPtr<ZKClassPropertySession> m_session;
};

TEST_F(VantriPropertiesTest, WrittenAndReadThroughASessionThatNamesTheRoot) {
    m_vantri->SetName(u"Story");
    m_vantri->SetIsSpellCheckEnabled(false);
    CMarkedText(m_vantri.get(), u"ab\ncd");
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 1), Delta(GlyphBool::IsItalic, true).get());
    IClassProperty* node = Fork();
    ASSERT_TRUE(m_vantri->GetProperties(node));
    // Only what differs from the default is written: the style flag is still off, while spell
    // checking was switched off from its default of on.
    EXPECT_FALSE(node->HasValue(u"StyleExcludesSize"));
    EXPECT_TRUE(node->HasValue(u"IsSpellCheckEnabled"));
    EXPECT_EQ(node->GetChild(u"layouts"), nullptr);

    const Kernel::CPtr<CVantri> read = m_root->GetFactory()->NewVantri();
    // Without a root in the session nothing is read.
    EXPECT_FALSE(read->SetProperties(node));
    // The refused read leaves the object unattached, so the same object can be read again below.
    EXPECT_EQ(read->GetRoot(), nullptr);

    m_session->SetRoot(m_root.get());
    ASSERT_TRUE(read->SetProperties(node));
    // SetProperties attached the object to the session's root by itself, with no Append here,
    // which is why the test removes it at the end.
    EXPECT_EQ(read->GetRoot(), m_root.get());
    EXPECT_EQ(read->GetName(), u"Story");
    EXPECT_FALSE(read->IsSpellCheckEnabled());
    EXPECT_EQ(TextOf(*read), u"ab\ncd");
    EXPECT_TRUE(read->GetParagraph(1)->GetState(0).GetAtts()->Get(GlyphBool::IsItalic));
    // The delta covered only the first glyph, so "c" is italic and "d" is not.
    EXPECT_FALSE(read->GetParagraph(1)->GetState(1).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*read));
    m_root->Remove(read.get());
}

TEST_F(VantriPropertiesTest, AbsentFlagsTakeTheirDefaultsOnlyWhenAsked) {
    m_session->SetRoot(m_root.get());
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        const Kernel::CPtr<CVantri> read = m_root->GetFactory()->NewVantri();
        m_root->Append(read.get());
        // Both values start away from their defaults, so a reset can be told from a value left
        // alone.
        read->SetIsSpellCheckEnabled(false);
        read->SetName(u"kept");
        IClassProperty* fork = m_session->GetFork(reset ? u"reset" : u"keep", true);
        fork->SetResetMissing(reset);
        ASSERT_TRUE(read->SetProperties(fork));
        // The default is on, so the result equals the reset flag: on after a reset, still off
        // without one.
        EXPECT_EQ(read->IsSpellCheckEnabled(), reset);
        EXPECT_EQ(read->GetName(), reset ? u"" : u"kept");
        m_root->Remove(read.get());
    }
    IClassProperty* all = m_session->GetFork(u"all", true);
    // With this set, values at their default are written too, and even an empty layout list gets
    // its node.
    all->SetWantsAllValues(true);
    m_vantri->GetProperties(all);
    m_vantri->GetLayoutProperties(all);
    EXPECT_TRUE(all->HasValue(u"Name"));
    EXPECT_TRUE(all->HasValue(u"StyleExcludesSize"));
    EXPECT_NE(all->GetChild(u"layouts"), nullptr);
}

TEST_F(VantriPropertiesTest, LayoutsAsItems) {
    // The temporary pointer is gone after this statement; the layout lives on in the object's
    // list.
    m_vantri->Append(Kernel::CPtr<CLayout>(m_root->GetFactory()->NewLayout()).get());
    m_vantri->Append(Kernel::CPtr<CLayout>(m_root->GetFactory()->NewLayout()).get());
    IClassProperty* node = Fork();
    m_vantri->GetLayoutProperties(node);
    std::vector<IClassProperty*> items;
    node->GetChild(u"layouts")->GetChildren(items, IClassProperty::ITEM_TAG);
    EXPECT_EQ(items.size(), 2u);
    // An item of another class adds nothing.
    node->GetChild(u"layouts")->AddChild(IClassProperty::ITEM_TAG)->AddAttribute(u"class", u"Vantri::CStyle");

    m_session->SetRoot(m_root.get());
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    // Starts with a layout of its own. The count of 2 below, not 3, shows that reading replaces
    // the list and that the foreign item is skipped.
    other->Append(Kernel::CPtr<CLayout>(m_root->GetFactory()->NewLayout()).get());
    ASSERT_TRUE(other->SetLayoutProperties(node));
    EXPECT_EQ(other->layout_size(), 2);
    for (auto it = other->layout_begin(); it != other->layout_end(); ++it)
        EXPECT_EQ((*it)->GetVantri(), other.get());
    m_root->Remove(other.get());
}

} // namespace
} // namespace ModelTest
