// Field glyphs: descriptions, values, the stored forms of every kind, and expansion into the sink of
// a layout, with and without descriptions and mail-merge sources.
#include "GlyphTestUtil.h"
#include "ModelFixture.h"

#include "attributes/StyleSheet.h"
#include "kernel/Hash.h"
#include "model/MailMergeProvider.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphSymbol.h"
#include "model/glyphs/VisitorGlyph.h"
#include "support/RecordingSink.h"

#include <functional>
#include <string>

using namespace GlyphTest;
using Platform::RecordingAssertHandler;

namespace {

using namespace Vantri;
using namespace SetTest;
using namespace AttTest;

// The raw pointer goes straight into a counted pointer, so an object made inside an expectation
// lives to the end of that full expression, and one bound to a local lives to the end of its
// scope.
template <class T, class... Args>
Kernel::CPtr<T> New(Args&&... args) {
    return Kernel::CPtr<T>(new T(std::forward<Args>(args)...));
}

// Compared as glyphs, the way the text compares them.
bool Same(const CGlyph& a, const CGlyph& b) { return a == b; }

// Both trailing flags are false here. They are bold and then italic, as the archive and property
// tests show by passing true for one of them, so a test that needs a flag constructs the entry
// itself.
Kernel::CPtr<CGlyphIndex> Index(const WCHAR* main, const WCHAR* sub, const WCHAR* ref) {
    return New<CGlyphIndex>(main, sub, ref, false, false);
}

// Adds nothing to the base fixture; it gives the tests of values and stored forms a suite name
// apart from the expansion tests, which need a layout in a root.
class GlyphFieldTest : public GlyphFixture {};

// ---- values --------------------------------------------------------------------------------------

TEST_F(GlyphFieldTest, Descriptions) {
    // A new note describes itself as {Footnote}, so the endnote case needs its type set before it
    // goes into the table.
    const auto endnote = New<CGlyphNote>();
    endnote->SetType(Note::Endnote);
    const auto named = New<CGlyphAnchor>(CString(u"top"));
    const auto numbered = New<CGlyphAnchor>(ULONG(7));
    // This anchor has both a number and a name. Its description is {Anchor:7}, so the number wins
    // and the name shows only when there is no number.
    numbered->SetAnchorName(u"top");
    struct Case {
        Kernel::CPtr<CGlyphField> field;
        const char16_t* description;
    };
    // For index entries a null part and an empty one are both left out along with their
    // punctuation: main Cat, sub "" and reference Pets give {Cat[Pets]} with no colon, while sub
    // Tabby and an empty reference give {Cat:Tabby} with no brackets.
    const Case cases[] = {
        {numbered, u"{Anchor:7}"},
        {named, u"{Anchor:top}"},
        {Index(u"Cat", nullptr, nullptr), u"{Cat}"},
        {Index(u"Cat", u"", u"Pets"), u"{Cat[Pets]}"},
        {Index(u"Cat", u"Tabby", u""), u"{Cat:Tabby}"},
        {Index(u"Cat", u"Tabby", u"Pets"), u"{Cat:Tabby[Pets]}"},
        {New<CGlyphListNum>(2), u"{Numbered List}"},
        {New<CGlyphMerge>(u"City"), u"{MM:City}"},
        {New<CGlyphSymbol>(WCHAR(0xF0B7)), u"{Symbol}"},
        {New<CGlyphNote>(), u"{Footnote}"},
        {endnote, u"{Endnote}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.field->GetDescription(), CString(c.description));
        // The string form equals the description, so the braces appear there too.
        EXPECT_EQ(c.field->AsCString(), CString(c.description));
        EXPECT_FALSE(c.field->SaveAsText());
        EXPECT_EQ(c.field->AsField(), c.field.get());
    }
    EXPECT_EQ(CGlyphMerge::GetGlyphMergeFormatString(), CString(u"{MM:%s}"));

    // The handler is put in place before the bad type is set and read after the description is
    // taken, so the check holds whether the report comes from the setter or from the description.
    RecordingAssertHandler reports;
    // The cast forces in a value that the note does not accept as a type. It must fall back to the
    // footnote description and leave a report, not keep the earlier endnote.
    endnote->SetType(Note::Type(7));
    EXPECT_EQ(endnote->GetDescription(), CString(u"{Footnote}"));
    EXPECT_TRUE(reports.HasReport(c_glyphNoteReport));
}

TEST_F(GlyphFieldTest, HashesAndEquality) {
    const auto seven = New<CGlyphAnchor>(ULONG(7));
    // A numbered anchor hashes to its number unchanged, and a named one to the hash of its name.
    EXPECT_EQ(seven->GetHash(), 7u);
    const auto top = New<CGlyphAnchor>(CString(u"top"));
    EXPECT_EQ(top->GetHash(), Kernel::GetHash(u"top"));
    EXPECT_TRUE(Same(*seven, *New<CGlyphAnchor>(ULONG(7))));
    EXPECT_FALSE(Same(*seven, *top));
    // Anchor names compare with case: top and Top are different anchors.
    EXPECT_FALSE(Same(*top, *New<CGlyphAnchor>(CString(u"Top"))));

    const auto cat = Index(u"Cat", u"Tabby", u"Pets");
    const auto sameTexts = Index(u"Cat", u"Tabby", u"Pets");
    // Two index entries with the same texts are different glyphs although their hashes agree. That
    // is allowed, since equal hashes never promise equality, but code that looks up entries by
    // hash must still compare them.
    EXPECT_FALSE(Same(*cat, *sameTexts));
    EXPECT_EQ(cat->GetHash(), sameTexts->GetHash());
    // The three text hashes are combined by exclusive or, so their order does not matter. The
    // flags true and false add the final 1.
    EXPECT_EQ(New<CGlyphIndex>(u"a", u"b", u"c", true, false)->GetHash(),
              Kernel::GetHash(u"c") ^ Kernel::GetHash(u"b") ^ Kernel::GetHash(u"a") ^ 1u);

    const auto city = New<CGlyphMerge>(u"City");
    EXPECT_TRUE(Same(*city, *New<CGlyphMerge>(u"City")));
    EXPECT_FALSE(Same(*city, *New<CGlyphMerge>(u"city")));
    // Compared both ways round, because the left operand may decide how the comparison is done;
    // neither kind may take the other for its own.
    EXPECT_FALSE(Same(*city, *top));
    EXPECT_FALSE(Same(*top, *city));
    // The name is wrapped before hashing, so a merge field City hashes the text Merge[City],
    // whereas an anchor named City hashes the bare name.
    EXPECT_EQ(city->GetHash(), Kernel::GetHash(u"Merge[City]"));

    EXPECT_TRUE(Same(*New<CGlyphListNum>(2), *New<CGlyphListNum>(2)));
    EXPECT_FALSE(Same(*New<CGlyphListNum>(2), *New<CGlyphListNum>(1)));
    // Level 2 contributes 16, and 16 ^ 9 is 25. In the property test level 4 contributes 32, and
    // 32 ^ 9 is 41, so both levels enter the hash multiplied by eight.
    EXPECT_EQ(New<CGlyphListNum>(2)->GetHash(), 16u ^ 9u);

    const auto symbol = New<CGlyphSymbol>(WCHAR(u'a'), CString(u"Face"), 12);
    // As with index entries, the same character, face and size do not make two symbols equal,
    // while the hash is built from exactly those three values.
    EXPECT_FALSE(Same(*symbol, *New<CGlyphSymbol>(WCHAR(u'a'), CString(u"Face"), 12)));
    EXPECT_EQ(symbol->GetHash(), Char(u'a')->GetHash() ^ Kernel::GetHash(u"Face") ^ 12u);
    EXPECT_EQ(symbol->GetValue(CLogPos(), nullptr), CString(u"a"));
    const Kernel::CPtr<CGlyph> copy = symbol->Clone();
    // Cloning a symbol keeps the character glyph that it holds; the clone refers to the same one.
    EXPECT_EQ(static_cast<CGlyphSymbol&>(*copy).GetGlyph(), symbol->GetGlyph());

    const auto note = New<CGlyphNote>();
    // A note equals itself but not another fresh note, even though both are footnotes without a
    // body or mark.
    EXPECT_FALSE(Same(*note, *New<CGlyphNote>()));
    EXPECT_TRUE(Same(*note, *note));
}

// Names the visit that a glyph's Accept reaches.
class CVisitNames : public CVisitorGlyph {
public:
    // Holds the whole trail of visits, not just the final one. Each override appends its name and
    // then calls the base, which passes the glyph on to a more general visit, so a merge field
    // ends up as Merge<Field<Glyph.
    std::string last;
    // Ends the trail: this is the one override that does not call the base, and it adds no opening
    // bracket after its name.
    void VisitGlyph(CGlyph*, const CLogGlyphState*) override { last += "Glyph"; }
    void VisitField(CGlyphField* g, const CLogGlyphState* s) override {
        last += "Field<";
        CVisitorGlyph::VisitField(g, s);
    }
    void VisitIndex(CGlyphIndex* g, const CLogGlyphState* s) override {
        last += "Index<";
        CVisitorGlyph::VisitIndex(g, s);
    }
    void VisitMerge(CGlyphMerge* g, const CLogGlyphState* s) override {
        last += "Merge<";
        CVisitorGlyph::VisitMerge(g, s);
    }
    void VisitSymbol(CGlyphSymbol* g, const CLogGlyphState* s) override {
        last += "Symbol<";
        CVisitorGlyph::VisitSymbol(g, s);
    }
    void VisitNote(CGlyphNote* g, const CLogGlyphState* s) override {
        last += "Note<";
        CVisitorGlyph::VisitNote(g, s);
    }
    // The base passes an anchor directly to the glyph visit, so its trail is Anchor<Glyph without
    // a Field step. A visitor that overrides just the field visit therefore never sees anchors.
    void VisitAnchor(CGlyphAnchor* g, const CLogGlyphState* s) override {
        last += "Anchor<";
        CVisitorGlyph::VisitAnchor(g, s);
    }
};

TEST_F(GlyphFieldTest, MasksVisitsAndTableOfContents) {
    struct Case {
        Kernel::CPtr<CGlyphField> field;
        DWORD mask;
        const char* visits;
        bool inTableOfContents;
    };
    // The list number has no visit of its own here and starts at Field. The index entry is the
    // single case that stays out of a table of contents. Masks are compared whole, so an added or
    // lost bit fails the test.
    const Case cases[] = {
        {New<CGlyphAnchor>(ULONG(1)), 0x40001, "Anchor<Glyph", true},
        {Index(u"a", nullptr, nullptr), 0x40001, "Index<Field<Glyph", false},
        {New<CGlyphListNum>(0), 0x60001, "Field<Glyph", true},
        {New<CGlyphMerge>(u"a"), 0x60000, "Merge<Field<Glyph", true},
        {New<CGlyphSymbol>(WCHAR(u'a')), 0x60000, "Symbol<Field<Glyph", true},
        {New<CGlyphNote>(), 0x60001, "Note<Field<Glyph", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visits);
        EXPECT_EQ(c.field->GetGlyphMask(), c.mask);
        // A new visitor is needed for each case because the trail grows with every visit and is
        // never cleared.
        CVisitNames visitor;
        c.field->Accept(&visitor, nullptr);
        EXPECT_EQ(visitor.last, c.visits);
        EXPECT_EQ(c.field->IncludeInTableOfContents(), c.inTableOfContents);
    }
}

TEST_F(GlyphFieldTest, ASymbolHoldsOnlyACharacterOrAGlyphIndex) {
    // One handler covers the whole test. The count stays at 1 to the end, which shows that a glyph
    // of the wrong kind is reported while a null glyph and a glyph index are not.
    RecordingAssertHandler reports;
    // A note cannot stand in a symbol, so the symbol falls back to the character U+0000 instead of
    // holding null.
    const auto fromNote = New<CGlyphSymbol>(New<CGlyphNote>().get(), CString(), 0);
    EXPECT_EQ(fromNote->GetGlyph(), Char(0));
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(New<CGlyphSymbol>(static_cast<CGlyph*>(nullptr), CString(), 0)->GetGlyph(), Char(0));
    const auto index = New<CGlyphSymbol>(Factory().GetGlyphIndex(42, 0), CString(u"Face"), 0);
    // The factory is asked a second time for index 42, so this also relies on equal requests
    // giving the same shared glyph.
    EXPECT_EQ(index->GetGlyph(), Factory().GetGlyphIndex(42, 0));
    EXPECT_EQ(reports.GetCount(), 1u);
}

// ---- archives -----------------------------------------------------------------------------------

struct GoldenCase {
    // The runtime class name in the archive tests, where it goes into the class record; in the
    // property test it is just a label for the trace.
    const char* name;
    // Null in the cases for older schemas, which are read but never written.
    Kernel::CPtr<CGlyph> glyph;
    Bytes bytes;  // after the class record
    // Runs on the glyph that was read back. It casts to the concrete class, so the case's class
    // name and its check must agree.
    std::function<void(const CGlyph&)> check;
};

TEST_F(GlyphFieldTest, ArchiveGoldenBodies) {
    // Made ahead of the table because the name can be given only by a setter call after
    // construction, and the record must hold both number and name.
    const auto anchor = New<CGlyphAnchor>(ULONG(7));
    anchor->SetAnchorName(u"top");
    // Where a body opens with two schema bytes, the first belongs to the class itself and the
    // second to its field part. Numbers and characters are stored low byte first: the symbol's
    // U+F0B7 appears as B7 F0 inside a nested character record that has its own class record and
    // schemas.
    const GoldenCase cases[] = {
        {"Vantri::CGlyphAnchor", anchor, Concat({Bytes{0x0A, 0x0A}, Int32(7), WideString(u"top")}),
         [](const CGlyph& g) {
             const auto& a = static_cast<const CGlyphAnchor&>(g);
             EXPECT_EQ(a.GetAnchorID(), 7u);
             EXPECT_EQ(a.GetAnchorName(), CString(u"top"));
         }},
        {"Vantri::CGlyphIndex", New<CGlyphIndex>(u"Cat", u"Tabby", u"Pets", true, false),
         Concat({Bytes{0x0A, 0x0A}, WideString(u"Cat"), WideString(u"Tabby"), WideString(u"Pets"), Bytes{0x01, 0x00}}),
         [](const CGlyph& g) {
             const auto& i = static_cast<const CGlyphIndex&>(g);
             EXPECT_EQ(i.GetDescription(), CString(u"{Cat:Tabby[Pets]}"));
             EXPECT_TRUE(i.IsBold());
             EXPECT_FALSE(i.IsItalic());
         }},
        {"Vantri::CGlyphListNum", New<CGlyphListNum>(3), Concat({Bytes{0x0C, 0x0A}, Int32(3)}),
         [](const CGlyph& g) {
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetLevel(), 3);
             // The newest schema, 0x0C, stores the level alone, so reading it must leave the old
             // format marked as absent.
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetOldFormat(), CGlyphListNum::c_noOldFormat);
         }},
        // One schema byte: the mail-merge field has no field part.
        {"Vantri::CGlyphMerge", New<CGlyphMerge>(u"City"), Concat({Bytes{0x0A}, WideString(u"City")}),
         [](const CGlyph& g) { EXPECT_EQ(static_cast<const CGlyphMerge&>(g).GetName(), CString(u"City")); }},
        {"Vantri::CGlyphSymbol", New<CGlyphSymbol>(WCHAR(0xF0B7), CString(u"Wingdings"), 24),
         Concat({Bytes{0x0B, 0x0A}, NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, 0xB7, 0xF0},
                 WideString(u"Wingdings"), Int32(24)}),
         [](const CGlyph& g) {
             const auto& s = static_cast<const CGlyphSymbol&>(g);
             EXPECT_EQ(s.GetGlyph(), Char(0xF0B7));
             EXPECT_EQ(s.GetFontFace(), CString(u"Wingdings"));
             EXPECT_EQ(s.GetSize(), 24);
         }},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes golden = Concat({NewClassRecord(c.name), c.bytes});
        // Writing and reading are both checked against the same fixed bytes. The load below takes
        // these bytes and not the stored output, so a matching mistake in writer and reader cannot
        // hide itself.
        EXPECT_EQ(StoreObject(c.glyph.get()), golden);
        const auto read = LoadGlyph(golden);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetRuntimeClass(), c.glyph->GetRuntimeClass());
        c.check(*read);
    }
}

TEST_F(GlyphFieldTest, OlderSchemasOfListNumbersAndSymbols) {
    // Schema 0x0A of a list number stores one format byte and no level, so 03 reads as AlphaUpper
    // at level 0. Schema 0x0B stores the format byte and then the level, so 04 and 2 read as
    // AlphaLower at level 2. Schema 0x0A of a symbol stores the character directly, 41 F0 for
    // U+F041, and not as a nested glyph.
    const GoldenCase cases[] = {
        {"Vantri::CGlyphListNum", nullptr, Bytes{0x0A, 0x0A, 0x03},
         [](const CGlyph& g) {
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetLevel(), 0);
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetOldFormat(), NumberFormat::AlphaUpper);
         }},
        {"Vantri::CGlyphListNum", nullptr, Concat({Bytes{0x0B, 0x0A, 0x04}, Int32(2)}),
         [](const CGlyph& g) {
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetLevel(), 2);
             EXPECT_EQ(static_cast<const CGlyphListNum&>(g).GetOldFormat(), NumberFormat::AlphaLower);
         }},
        {"Vantri::CGlyphSymbol", nullptr, Concat({Bytes{0x0A, 0x0A, 0x41, 0xF0}, WideString(u""), Int32(0)}),
         [](const CGlyph& g) { EXPECT_EQ(static_cast<const CGlyphSymbol&>(g).GetGlyph(), Char(0xF041)); }},
    };
    for (const GoldenCase& c : cases) {
        // The cast makes the schema byte print as a number: 10, 11 and 10 for the three cases.
        SCOPED_TRACE(int(c.bytes[0]));
        const auto read = LoadGlyph(Concat({NewClassRecord(c.name), c.bytes}));
        ASSERT_NE(read, nullptr);
        c.check(*read);
    }
}

TEST_F(GlyphFieldTest, SchemasOutOfRangeAreRefused) {
    // Each record stops at the byte that must be refused, so the refusal has to come before
    // anything further is read. A list number takes 0x0A to 0x0C and refuses 0x09 and 0x0D; a
    // symbol takes 0x0A and 0x0B. Where two bytes are given, the first is acceptable and the
    // second, the schema of the field part, is refused.
    const std::pair<const char*, Bytes> cases[] = {
        {"Vantri::CGlyphAnchor", {0x0B}},  {"Vantri::CGlyphAnchor", {0x0A, 0x0B}}, {"Vantri::CGlyphIndex", {0x0B}},
        {"Vantri::CGlyphListNum", {0x09}}, {"Vantri::CGlyphListNum", {0x0D}},      {"Vantri::CGlyphMerge", {0x0B}},
        {"Vantri::CGlyphSymbol", {0x09}},  {"Vantri::CGlyphSymbol", {0x0C}},       {"Vantri::CGlyphSymbol", {0x0B, 0x0B}},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(RefusedAsUnknownSchema(Concat({NewClassRecord(name), bytes}))) << name << " " << int(bytes.back());
}

TEST_F(GlyphFieldTest, AStoredSymbolOfAnotherGlyphKindIsRefused) {
    // The nested merge field is well formed and the face and size after it are complete, so the
    // class of the inner glyph is the sole reason to refuse the record.
    const Bytes bytes = Concat({NewClassRecord("Vantri::CGlyphSymbol"), Bytes{0x0B, 0x0A}, NewClassRecord("Vantri::CGlyphMerge"),
                                Bytes{0x0A}, WideString(u"x"), WideString(u""), Int32(0)});
    try {
        LoadGlyph(bytes);
        // Reached only when the load returns normally; without it a load that wrongly succeeds
        // would pass the test.
        ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST_F(GlyphFieldTest, MergeNamesAreTranslatedAfterReadingOnly) {
    // Turns any merge name into Town and declines other kinds by returning false. It is in force
    // for the whole test, so the places where City survives are places where no translation is
    // done.
    const TranslateScope scope([](int kind, const CString& in, CString& out) {
        if (kind != ZKTranslate::MergeFieldName)
            return false;
        out = CString(u"Town");
        return true;
    });
    const auto city = New<CGlyphMerge>(u"City");
    const Bytes bytes = StoreObject(city.get());
    const Bytes name = WideString(u"City");
    // The name is the last item of the record, so the tail of the stored bytes is compared with
    // the untranslated City.
    EXPECT_EQ(Bytes(bytes.end() - std::ptrdiff_t(name.size()), bytes.end()), name);
    EXPECT_EQ(city->GetName(), CString(u"City"));
    // Both ways of reading, from the archive here and from a property node below, must give the
    // translated name.
    EXPECT_EQ(LoadGlyph<CGlyphMerge>(bytes)->GetName(), CString(u"Town"));
    const auto node = AttTest::MakeNode(false, false);
    city->GetProperties(node.get());
    const auto read = New<CGlyphMerge>();
    read->SetProperties(node.get());
    EXPECT_EQ(read->GetName(), CString(u"Town"));
}

// ---- property trees -----------------------------------------------------------------------------

TEST_F(GlyphFieldTest, PropertyRoundTrips) {
    const auto anchor = New<CGlyphAnchor>(ULONG(7));
    anchor->SetAnchorName(u"top");
    const GoldenCase cases[] = {
        {"anchor", anchor, {}, [anchor](const CGlyph& g) { EXPECT_TRUE(g == *anchor); }},
        {"index", New<CGlyphIndex>(u"Cat", u"Tabby", u"Pets", false, true), {},
         [](const CGlyph& g) {
             EXPECT_EQ(g.GetDescription(), CString(u"{Cat:Tabby[Pets]}"));
             EXPECT_TRUE(static_cast<const CGlyphIndex&>(g).IsItalic());
         }},
        {"list number", New<CGlyphListNum>(4), {},
         [](const CGlyph& g) { EXPECT_EQ(g.GetHash(), 32u ^ 9u); }},
        {"merge", New<CGlyphMerge>(u"City"), {}, [](const CGlyph& g) { EXPECT_EQ(g.GetDescription(), CString(u"{MM:City}")); }},
        {"symbol", New<CGlyphSymbol>(WCHAR(0xF0B7), CString(u"Wingdings"), 24), {},
         [](const CGlyph& g) {
             const auto& s = static_cast<const CGlyphSymbol&>(g);
             EXPECT_EQ(s.GetGlyph(), Char(0xF0B7));
             EXPECT_EQ(s.GetFontFace(), CString(u"Wingdings"));
             EXPECT_EQ(s.GetSize(), 24);
         }},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto node = AttTest::MakeNode(false, true);
        EXPECT_TRUE(c.glyph->GetProperties(node.get()));
        // Created from its class name with no arguments, as a reader of stored text would do, so
        // each checked value has to come from the node.
        const Kernel::CPtr<CGlyph> read = static_cast<CGlyph*>(CreateObjectByName(c.glyph->GetRuntimeClass()->m_lpszClassName));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->SetProperties(node.get()));
        c.check(*read);
        // Compares what the kind's hash covers in one step, in addition to the values that the
        // case checks by hand.
        EXPECT_EQ(read->GetHash(), c.glyph->GetHash());
    }
}

TEST_F(GlyphFieldTest, ASymbolReadWithoutGlyphOrCharacterHoldsUPlus0000) {
    // Starts with a character, face and size that all differ from the defaults, so that reading an
    // empty node visibly resets each of them.
    const auto symbol = New<CGlyphSymbol>(WCHAR(u'x'), CString(u"Face"), 3);
    EXPECT_TRUE(symbol->SetProperties(AttTest::MakeNode(false, true).get()));
    EXPECT_EQ(symbol->GetGlyph(), Char(0));
    EXPECT_EQ(symbol->GetFontFace(), CString());
    EXPECT_EQ(symbol->GetSize(), 0);

    const auto node = AttTest::MakeNode(false, true);
    // With no glyph in the node, the character under "ch" is used. The symbol holds U+0000 at this
    // point, so q can come from nowhere else.
    node->WriteValue(u"ch", CVariant(WCHAR(u'q')));
    EXPECT_TRUE(symbol->SetProperties(node.get()));
    EXPECT_EQ(symbol->GetGlyph(), Char(u'q'));
}

// ---- expansion ---------------------------------------------------------------------------------------

class CProviderStub : public CMailMergeProvider {
public:
    // Lets a test close the source while it is still attached to the root, which must act like
    // having no source.
    bool open = true;
    CString answer;
    bool IsOpen() const override { return open; }
    CString GetField(const WCHAR* name) override {
        asked = name;
        return answer;
    }
    // The name last asked for, so a test can tell that the field passed its own name.
    CString asked;
};

class CMergeRoot : public CRoot {
public:
    // Not owned. A test that sets it to a local stub must clear it before the stub goes out of
    // scope, because the fixture still uses the root afterwards.
    CMailMergeProvider* provider = nullptr;
    CMailMergeProvider* GetMailMerger() const override { return provider; }
};

// Builds a root that holds a text that holds a layout, so a field given just the layout can find
// its way up to the mail-merge source.
class FieldExpansionTest : public testing::Test {
protected:
    // Both initializers use the root's factory, which works because the root is declared, and so
    // constructed, before the two pointers.
    FieldExpansionTest() : m_vantri(m_root.GetFactory()->NewVantri()), m_layout(m_root.GetFactory()->NewLayout()) {
        m_root.Append(m_vantri.get());
        m_vantri->Append(m_layout.get());
    }
    // Takes the text out while the root is still whole; the members are destroyed only after this
    // body has run.
    ~FieldExpansionTest() override { m_root.Remove(m_vantri.get()); }

    // The text the field writes for the layout, and the sink that received it.
    std::u16string Expand(const CGlyphField& field, bool descriptions) {
        // The setting stays on the layout after the call, so a later question put to the same
        // layout sees the value of the last expansion.
        m_layout->Set(LayoutBool::IsShowField, descriptions);
        // Each call replaces the previous sink. Pointers taken from its recorded glyphs or
        // attributes are not valid after the next expansion.
        m_sink = std::make_unique<TestSupport::CRecordingSink>(Atts());
        field.ExpandInto(m_sink.get(), m_layout.get());
        // The field may change the sink's attributes while it writes but must put them back, or
        // text written after the field would take on its look.
        EXPECT_EQ(m_sink->GetGlyphAtts().get(), Atts());
        return m_sink->Text();
    }
    const CGlyphAtts* Atts() const { return m_root.GetStyleSheet()->GetDefaultGlyphAtts(); }
    bool AllAre(GlyphBool::Type type) const {
        // True for an empty sink as well, so the result means something only after a check that
        // the field wrote some text.
        return std::all_of(m_sink->m_added.begin(), m_sink->m_added.end(), [type](const auto& a) { return a.atts->Get(type); });
    }

    CMergeRoot m_root;
    Kernel::CPtr<CVantri> m_vantri;
    Kernel::CPtr<CLayout> m_layout;
    std::unique_ptr<TestSupport::CRecordingSink> m_sink;
};

TEST_F(FieldExpansionTest, AMailMergeFieldShowsItsSourcesTextOrItsDescription) {
    const auto city = New<CGlyphMerge>(u"City");
    EXPECT_EQ(Expand(*city, false), u"{MM:City}");  // no source
    EXPECT_TRUE(AllAre(GlyphBool::IsLayoutOnly));
    EXPECT_FALSE(city->IsHideTrailingBreak(m_layout));

    CProviderStub provider;
    provider.answer = u"Paris";
    m_root.provider = &provider;
    // The text from the source is marked as layout-only just like the description, since neither
    // is part of the stored text.
    EXPECT_EQ(Expand(*city, false), u"Paris");
    EXPECT_EQ(provider.asked, CString(u"City"));
    EXPECT_TRUE(AllAre(GlyphBool::IsLayoutOnly));
    // The setting to show descriptions wins even when an open source has an answer.
    EXPECT_EQ(Expand(*city, true), u"{MM:City}");
    provider.open = false;
    EXPECT_EQ(Expand(*city, false), u"{MM:City}");

    provider.open = true;
    provider.answer = u"";
    // An empty answer from an open source stays empty; the field does not fall back to its
    // description as it does without a source.
    EXPECT_EQ(Expand(*city, false), u"");
    m_layout->Set(LayoutBool::IsShowField, false);
    // The trailing break may be hidden here because the field expands to nothing. Without a source
    // the same field shows its description and the answer is false, as it is for a null layout.
    EXPECT_TRUE(city->IsHideTrailingBreak(m_layout));
    EXPECT_FALSE(city->IsHideTrailingBreak(nullptr));
    // The stub is a local and dies before the fixture's destructor takes the text out of the root,
    // so the root must not keep pointing at it.
    m_root.provider = nullptr;
}

TEST_F(FieldExpansionTest, AnchorsAndIndexEntriesShowOnlyTheirDescriptions) {
    const auto anchor = New<CGlyphAnchor>(ULONG(7));
    EXPECT_EQ(Expand(*anchor, false), u"");
    EXPECT_EQ(Expand(*anchor, true), u"{Anchor:7}");
    EXPECT_TRUE(AllAre(GlyphBool::IsLayoutOnly));
    EXPECT_TRUE(AllAre(GlyphBool::IsLayAnchorDescription));
    // Each kind sets its own description mark and not the other's, so a layout can tell an
    // anchor's braces from those of an index entry.
    EXPECT_FALSE(AllAre(GlyphBool::IsLayIndexDescription));

    const auto entry = Index(u"Cat", nullptr, nullptr);
    EXPECT_EQ(Expand(*entry, false), u"");
    EXPECT_EQ(Expand(*entry, true), u"{Cat}");
    EXPECT_TRUE(AllAre(GlyphBool::IsLayIndexDescription));
    EXPECT_FALSE(AllAre(GlyphBool::IsLayAnchorDescription));
}

TEST_F(FieldExpansionTest, ASymbolShowsItsGlyphInItsFont) {
    const auto symbol = New<CGlyphSymbol>(WCHAR(0xF0B7));
    EXPECT_EQ(Expand(*symbol, true), u"{Symbol}");
    // Must be fatal: the lines below index the first recorded glyph.
    ASSERT_EQ(Expand(*symbol, false), u"\xF0B7");
    const auto* atts = m_sink->m_added[0].atts.get();
    EXPECT_EQ(m_sink->m_added[0].glyph.get(), Char(0xF0B7));
    EXPECT_TRUE(atts->Get(GlyphBool::IsLayoutOnly));
    // A symbol made without a face is shown in the Symbol font, and one without a size keeps the
    // height of the surrounding text.
    EXPECT_EQ(atts->Get(GlyphString::FontFace), CString(u"Symbol"));
    EXPECT_EQ(atts->Get(GlyphInt::CharSet), 1);
    EXPECT_EQ(atts->Get(GlyphInt::Height), Atts()->Get(GlyphInt::Height));

    const auto sized = New<CGlyphSymbol>(WCHAR(u'a'), CString(u"Wingdings"), 480);
    Expand(*sized, false);
    EXPECT_EQ(m_sink->m_added[0].atts->Get(GlyphString::FontFace), CString(u"Wingdings"));
    // A size that is not zero becomes the height unchanged, 480 in and 480 out.
    EXPECT_EQ(m_sink->m_added[0].atts->Get(GlyphInt::Height), 480);
}

TEST_F(FieldExpansionTest, AListNumberWithoutANumberedEntryShowsNothing) {
    const auto number = New<CGlyphListNum>(1);
    EXPECT_EQ(Expand(*number, false), u"");
    // The value is empty as well for a position that points nowhere, so asking for it needs no
    // numbered paragraph.
    EXPECT_EQ(number->GetValue(CLogPos(), m_layout), CString());
    EXPECT_EQ(Expand(*number, true), u"{Numbered List}");
}

} // namespace
