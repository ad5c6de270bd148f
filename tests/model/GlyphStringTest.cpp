// Glyph strings as values, their text, and their archive and property forms (through the XML
// text form too).
#include "GlyphTestUtil.h"

#include "attributes/ParaAtts.h"
#include "attributes/PropertyHelpers.h"
#include "base/CodePages.h"
#include "base/Xml.h"
#include "kernel/PropSession.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/VGlyphToCString.h"
#include "support/RecordingAssertHandler.h"

#include <climits>
#include <stdexcept>

using namespace GlyphTest;
using Platform::RecordingAssertHandler;

namespace {

using namespace Vantri;
using namespace SetTest;
using namespace AttTest;

CString Text(const CGlyphString& s) { return s.AsCString(); }

// Builds a full set from a delta with one indent and returns its shared form, so Para(720) asked
// for again can be compared with an earlier result.
Kernel::CValuePtr<CParaAtts> Para(int leftIndent) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeftIndent, leftIndent);
    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
    return atts->GetShared();
}

class GlyphStringTest : public GlyphFixture {};

TEST_F(GlyphStringTest, EqualityOrderAndHash) {
    const CGlyphString narrow("ab");
    const CGlyphString wide(u"ab");
    EXPECT_TRUE(narrow == wide);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], Char(u'a'));
    EXPECT_EQ(wide.at(1), Char(u'b'));
    // The hash starts at 0 and for each glyph is multiplied by 33 before the glyph's hash is
    // added. "abc" therefore continues from the value of "ab", and the empty string stays at 0.
    EXPECT_EQ(wide.GetHash(), 33 * Char(u'a')->GetHash() + Char(u'b')->GetHash());
    EXPECT_EQ(CGlyphString().GetHash(), 0u);
    const CGlyphString abc(u"abc");
    EXPECT_EQ(abc.GetHash(), (33 * Char(u'a')->GetHash() + Char(u'b')->GetHash()) * 33 + Char(u'c')->GetHash());

    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool less;
    };
    // The first glyph that differs decides, whatever the lengths: "ab" comes before "b". If none
    // differs, the shorter string is less, so "ab" comes before "abc".
    for (const Case& c : {Case{u"ab", u"abc", true}, Case{u"ab", u"b", true}, Case{u"abc", u"ab", false},
                          Case{u"ab", u"ab", false}, Case{u"", u"a", true}, Case{u"b", u"ab", false}})
        EXPECT_EQ(CGlyphString(c.a) < CGlyphString(c.b), c.less) << CString(c.a).ToUtf8() << " " << CString(c.b).ToUtf8();
    EXPECT_TRUE(CGlyphString(u"abc") > CGlyphString(u"ab"));
    EXPECT_TRUE(CGlyphString(u"ab") != CGlyphString(u"ac"));

    // A paragraph end and a line break are equivalent in the order, not equal: the next glyph
    // decides.
    CGlyphString withEop(u"a\nx");
    CGlyphString withBreak(u"a");
    withBreak.Add(BreakGlyph(Break::Line));
    withBreak.Add(u'y');
    // The second glyphs are equivalent in order, so 'x' against 'y' makes withEop the lesser. They
    // are still unequal, so equality must not be derived from the order.
    EXPECT_FALSE(withEop == withBreak);
    EXPECT_TRUE(withEop < withBreak);
    EXPECT_FALSE(withBreak < withEop);
}

TEST_F(GlyphStringTest, AddingInsertingDeleting) {
    CGlyphString s(u'x', 3);
    EXPECT_EQ(Text(s), CString(u"xxx"));
    // A count of zero or below adds nothing.
    s.Add(u'y', 0);
    s.Add(u'y', -2);
    EXPECT_EQ(s.size(), 3u);
    // Source and target are the same string, so exactly the three glyphs present at the start may
    // be appended, although the string grows meanwhile.
    s.Add(s);
    EXPECT_EQ(Text(s), CString(u"xxxxxx"));

    struct Case {
        unsigned start;
        unsigned count;
        const char16_t* left;
    };
    // A count that reaches past the end is cut to what is there, and a start at or past the end
    // deletes nothing. With start 1 and count UINT_MAX the unsigned sum wraps to 0, so the limit
    // cannot be found by simply adding the two.
    for (const Case& c : {Case{1, UINT_MAX, u"a"}, Case{1, 100, u"a"}, Case{3, 1, u"abc"}, Case{UINT_MAX, 1, u"abc"},
                          Case{1, 1, u"ac"}, Case{0, 0, u"abc"}, Case{0, 3, u""}}) {
        CGlyphString abc(u"abc");
        abc.Delete(c.start, c.count);
        EXPECT_EQ(Text(abc), CString(c.left)) << c.start << " " << c.count;
    }

    CGlyphString ac(u"ac");
    // The string goes from "abc" to "<abc" to "<abc>". The last insert uses index 4, equal to the
    // size, which is allowed and appends.
    ac.Insert(1, u'b');
    ac.Insert(0, u'<');
    ac.Insert(4, u'>');
    EXPECT_EQ(Text(ac), CString(u"<abc>"));
    RecordingAssertHandler reports;
    // Index 9 is past the size of 5. The insert is reported, and the glyph is still added at the
    // end rather than dropped.
    ac.Insert(9, u'!');
    EXPECT_TRUE(reports.HasReport(c_glyphStringReport));
    EXPECT_EQ(Text(ac), CString(u"<abc>!"));

    CGlyphString indexes;
    indexes.AddGlyphIndex(36, 0);
    // With a character given as well, the result is that plain character, as indexes[2] shows;
    // only a zero there yields a glyph index.
    indexes.AddGlyphIndex(36, u'x');
    // Inserted at the front, so the two entries added before it move to 1 and 2.
    indexes.InsertGlyphIndex(0, 7, 0);
    // Byte 0x41 of character set 2 is stored as 0xF041, which is 0xF000 plus the byte. Below it,
    // 0xC6 in code page 1251 becomes U+0416.
    indexes.AddCharSet(char(0x41), 2);
    indexes.AddCodePage(char(0xC6), 1251);
    ASSERT_EQ(indexes.size(), 5u);
    EXPECT_EQ(indexes[0], Factory().GetGlyphIndex(7, 0));
    EXPECT_EQ(indexes[1], Factory().GetGlyphIndex(36, 0));
    EXPECT_EQ(indexes[2], Char(u'x'));
    EXPECT_EQ(indexes[3], Char(0xF041));
    EXPECT_EQ(indexes[4], Char(0x0416));
}

TEST_F(GlyphStringTest, BytesGoThroughTheAnsiCodePageOneByOne) {
    const ScopedAnsiCodePage latin(1252);
    EXPECT_EQ(Text(CGlyphString("caf\xE9")), CString(u"caf\u00E9"));
    // Declared while the first scope is still open, so 932 is in force from here, and the two are
    // undone in reverse order.
    const ScopedAnsiCodePage japanese(932);
    // In 932 the bytes 0x82 0xB1 together form one character. Converted singly, the lead byte
    // alone gives U+FFFD and 0xB1 gives U+FF71, so double-byte text does not come through this
    // constructor whole.
    EXPECT_EQ(Text(CGlyphString("a\x82\xB1")), CString(u"a\uFFFD\uFF71"));
}

TEST_F(GlyphStringTest, AtChecksEveryIndex) {
    const CGlyphString ab(u"ab");
    EXPECT_THROW(ab.at(2), std::out_of_range);
    // A negative index has to be refused as well, not only one at or past the size. An empty
    // string has no valid index.
    EXPECT_THROW(ab.at(-1), std::out_of_range);
    EXPECT_THROW(CGlyphString().at(0), std::out_of_range);
}

TEST_F(GlyphStringTest, FindMatchAndContainsAny) {
    const CGlyphString s(u"xAya");
    // True means that case is ignored: the search for 'a' stops at the 'A' at index 1. With false
    // it goes on to the exact match at index 3.
    EXPECT_EQ(s.FindMatch(Char(u'a'), true), s.begin() + 1);
    EXPECT_EQ(s.FindMatch(Char(u'a'), false), s.begin() + 3);
    EXPECT_EQ(s.FindMatch(Char(u'A'), false), s.begin() + 1);
    EXPECT_EQ(s.FindMatch(Char(u'z'), true), s.end());
    // A null glyph matches nothing and gives end(), the same answer as a glyph that is not found.
    EXPECT_EQ(s.FindMatch(nullptr, true), s.end());
    EXPECT_TRUE(s.ContainsAny(GlyphMask::Upper));
    EXPECT_FALSE(s.ContainsAny(GlyphMask::WhiteSpace));
    // One of the combined bits is enough: the text has a space but no tab.
    EXPECT_TRUE(CGlyphString(u"a b").ContainsAny(GlyphMask::Type(GlyphMask::Tab | GlyphMask::Stretchable)));
}

TEST_F(GlyphStringTest, ALineFeedIsAParagraphEndAndHardEndsCanReadAsSpaces) {
    CGlyphString s(u"a\nb");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[1]->IsParagraphEnd());
    // The string holds the only reference, so the line feed made a paragraph end of its own.
    EXPECT_EQ(s[1]->GetRefCount(), 1);
    s.Add(BreakGlyph(Break::Page));
    s.Add(Kernel::CPtr<CGlyph>(Factory().NewEos(nullptr)));
    // The page break and the end of text each read as a line feed, which gives the last two.
    EXPECT_EQ(Text(s), CString(u"a\nb\n\n"));
    // With the flag set, the paragraph end, the page break and the end of text come out as spaces.
    EXPECT_EQ(CVGlyphToCString(true).VisitString(s), CString(u"a b  "));
    CVGlyphToCString noEvaluation(nullptr, false, false);
    EXPECT_EQ(noEvaluation.VisitString(s), CString(u"a\nb\n\n"));
    EXPECT_EQ(noEvaluation.GetString(), CString(u"a\nb\n\n"));
    // Copies share the glyphs, paragraph ends included.
    const CGlyphString copy(s);
    EXPECT_TRUE(copy == s);
    EXPECT_EQ(copy[1], s[1]);
    // Copying the string took a second reference to the same paragraph end instead of cloning it.
    EXPECT_EQ(s[1]->GetRefCount(), 2);
    // Clone returns a plain pointer that the caller has to delete.
    const std::unique_ptr<CGlyphString> clone(s.Clone());
    EXPECT_TRUE(*clone == s);
}

// ---- archive form ------------------------------------------------------------------------------

Bytes StringHeader(DWORD count) {
    // The class record is followed by the schema byte 0x0A and the glyph count as 32 bits. The
    // glyph records come after that.
    return Concat({NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A}, Int32(std::int32_t(count))});
}

// Object indexes: the string's class 1, the string 2, the character class 3, the first glyph 4.
const Bytes c_aFirst = Concat({NewClassRecord("Vantri::CGlyphChar"), Bytes{0x0A, 0x0B, 0x61, 0x00}});
// A class already met is named by its index with the high bit set: 0x8003, low byte first, is
// class 3. The bytes of the glyph follow as in the first record, here with 0x0062 for 'b'.
const Bytes c_bKnownClass = Bytes{0x03, 0x80, 0x0A, 0x0B, 0x62, 0x00};

// ReadObject gives back a new object, which the unique_ptr takes over. The class passed in is the
// one the record is expected to have.
std::unique_ptr<CGlyphString> LoadString(const Bytes& bytes) {
    std::unique_ptr<CGlyphString> read;
    Load(bytes, [&](CArchive& ar) { read.reset(static_cast<CGlyphString*>(ar.ReadObject(RuntimeClassOf<CGlyphString>()))); });
    return read;
}

TEST_F(GlyphStringTest, ArchiveBytesWithClassRecordsAndBackReferences) {
    const CGlyphString ab(u"ab");
    const Bytes abBytes = Concat({StringHeader(2), c_aFirst, c_bKnownClass});
    EXPECT_EQ(StoreObject(&ab), abBytes);
    const CGlyphString aba(u"aba");
    // The second 'a' is the same shared glyph as the first, so it is stored as two bytes that
    // refer to object 4.
    const Bytes abaBytes = Concat({StringHeader(3), c_aFirst, c_bKnownClass, Bytes{0x04, 0x00}});
    EXPECT_EQ(StoreObject(&aba), abaBytes);

    for (const auto& [bytes, expected] : {std::pair{abBytes, &ab}, std::pair{abaBytes, &aba}}) {
        const auto read = LoadString(bytes);
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == *expected);
        // Equal value is not enough here: a loaded character has to be the shared instance, so the
        // pointers are compared.
        for (std::size_t i = 0; i < read->size(); ++i)
            EXPECT_EQ((*read)[int(i)], (*expected)[int(i)]) << "the factory's glyph, shared";
    }
    // The same bytes except for the schema, 0x0B in place of 0x0A, which must be refused.
    EXPECT_TRUE(RefusedAsUnknownSchema<CGlyphString>(
        Concat({NewClassRecord("Vantri::CGlyphString"), Bytes{0x0B}, Int32(2), c_aFirst, c_bKnownClass})));
}

TEST_F(GlyphStringTest, TheEndOfTextIsLeftOutAndNullRecordsArePassedOver) {
    CGlyphString s(u"a");
    s.Add(Kernel::CPtr<CGlyph>(Factory().NewEos(nullptr)));
    // The stored count is 1 although the string has two glyphs. It has to leave out the end of
    // text, or loading would expect a record that was not written.
    EXPECT_EQ(StoreObject(&s), Concat({StringHeader(1), c_aFirst}));

    // Two zero bytes are a null record. The count of 3 covers the null records, and the loaded
    // string has just the one glyph.
    const auto read = LoadString(Concat({StringHeader(3), Bytes{0x00, 0x00}, c_aFirst, Bytes{0x00, 0x00}}));
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == CGlyphString(u"a"));

    // A count the data does not hold runs out at the end of the data.
    int cause = -1;
    try {
        LoadString(Concat({StringHeader(0xFFFFFFFF), c_aFirst}));
    } catch (const CArchiveException& e) {
        cause = e.m_cause;
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST_F(GlyphStringTest, ParagraphEndsAndOtherGlyphsRoundTripThroughTheArchive) {
    CGlyphString s(u"a");
    s.Add(Kernel::CPtr<CGlyph>(Factory().NewEop(Para(720))));
    s.Add(BreakGlyph(Break::Column));
    s.AddGlyphIndex(99, 0);
    s.Add(u'\t');
    const auto read = LoadString(StoreObject(&s));
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == s);
    // The paragraph end is a new object that carries an equal set, whereas the break, the glyph
    // index and the tab below are the factory's shared ones again.
    EXPECT_NE((*read)[1], s[1]);
    EXPECT_TRUE(static_cast<const CGlyphEop*>((*read)[1])->GetAtts() == Para(720));
    EXPECT_EQ((*read)[2], BreakGlyph(Break::Column));
    EXPECT_EQ((*read)[3], Factory().GetGlyphIndex(99, 0));
    EXPECT_EQ((*read)[4], Char(u'\t'));
}

TEST_F(GlyphStringTest, AParagraphEndStoredTwiceComesBackAsTwoOccurrences) {
    CGlyphString s(u"a");
    // Held in a variable so that one and the same object can be added twice.
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(Para(720));
    s.Add(eop);
    s.Add(eop);
    // The second is a back-reference to the object of index 6 (string class, string, character
    // class, "a", paragraph-end class, paragraph end).
    const Bytes bytes = StoreObject(&s);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0x06, 0x00}));
    const auto read = LoadString(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    EXPECT_TRUE(*read == s);
    // The archive holds the object once, but each place in the string must get its own paragraph
    // end. Sharing one would tie two occurrences to the same object.
    EXPECT_NE((*read)[1], (*read)[2]);
    EXPECT_TRUE(static_cast<const CGlyphEop*>((*read)[2])->GetAtts() == Para(720));

    const Kernel::CPtr<Kernel::CPropSession> session = new Kernel::CPropSession();
    IClassProperty* fork = session->GetFork(u"text", true);
    ASSERT_TRUE(s.GetProperties(fork));
    CGlyphString fromTree;
    ASSERT_TRUE(fromTree.SetProperties(fork));
    ASSERT_EQ(fromTree.size(), 3u);
    EXPECT_TRUE(fromTree == s);
    EXPECT_NE(fromTree[1], fromTree[2]);
    // The property form makes new ends as well: they differ from each other and from the one that
    // was written.
    EXPECT_NE(fromTree[1], eop.get());
}

// ---- property form ------------------------------------------------------------------------------

// The children of a node: "text:..." for text runs, "<name class>" for elements.
std::vector<std::string> Children(IClassProperty& node) {
    std::vector<IClassProperty*> children;
    node.GetChildren(children);
    std::vector<std::string> out;
    for (IClassProperty* child : children) {
        CString text;
        // GetText succeeds for a text run, which is listed by its content. Anything else is an
        // element, listed by its name and class attribute.
        if (child->GetText(text)) {
            out.push_back("text:" + text.ToUtf8());
            continue;
        }
        CString className;
        child->GetAttribute(className, IClassProperty::CLASS_TAG);
        out.push_back("<" + child->GetName().ToUtf8() + " " + className.ToUtf8() + ">");
    }
    return out;
}

TEST_F(GlyphStringTest, CharactersAreOneTextRunAndOtherGlyphsAreGlyphChildren) {
    const auto node = MakeNode(false, true);
    // The tab counts as a character here and stays inside the single text run.
    ASSERT_TRUE(CGlyphString(u"a\tb").GetProperties(node.get()));
    CString space;
    EXPECT_TRUE(node->GetAttribute(space, u"xml:space"));
    EXPECT_EQ(space, CString(u"preserve"));
    EXPECT_EQ(Children(*node), std::vector<std::string>{"text:a\tb"});

    CGlyphString mixed(u"a\nb");
    mixed.Add(BreakGlyph(Break::Page));
    mixed.Add(Kernel::CPtr<CGlyph>(Factory().NewEos(nullptr)));
    const auto mixedNode = MakeNode(false, true);
    ASSERT_TRUE(mixed.GetProperties(mixedNode.get()));
    // The end of text leaves no child, as in the archive form. The paragraph end cuts the
    // characters into two runs.
    EXPECT_EQ(Children(*mixedNode), (std::vector<std::string>{"text:a", "<glyph Vantri::CGlyphEop>", "text:b",
                                                              "<glyph Vantri::CGlyphBreak>"}));

    const auto empty = MakeNode(true, true);
    ASSERT_TRUE(CGlyphString().GetProperties(empty.get()));
    EXPECT_EQ(empty->GetValueCount() + empty->GetChildCount(), 0);
    // Starts with old text to show that reading an empty node succeeds and replaces what was
    // there.
    CGlyphString read(u"old");
    ASSERT_TRUE(read.SetProperties(empty.get()));
    EXPECT_TRUE(read.empty());
}

TEST_F(GlyphStringTest, WhiteSpaceControlsAndLoneSurrogatesRoundTripThroughXml) {
    // Four white-space characters, so the paragraph end added next stands at index 4, which is
    // where it is looked up after reading.
    CGlyphString s(u"  \t ");
    s.Add(Kernel::CPtr<CGlyph>(Factory().NewEop(Para(720))));
    // The length is given because the text contains a null character, which would otherwise end it
    // after the first unit. The third unit is a high surrogate without its partner.
    const std::u16string_view controls(u"\r\0\xD800x", 4);
    s.Add(controls.data(), controls.data() + controls.size());
    s.Add(BreakGlyph(Break::Line));
    s.AddGlyphIndex(5, 0);
    s.Add(u"   ");
    // Counted after s is complete, so it includes the reference that s holds. When the block ends,
    // the nodes and the string read back are gone and the count must be the same again.
    const int before = Char(u'x')->GetRefCount();
    {
        Kernel::CClassPropertyNode written(u"string");
        ASSERT_TRUE(s.GetProperties(&written));
        std::string xml;
        CString error;
        ASSERT_TRUE(ZKWriteXmlText(&written, xml, error)) << error.ToUtf8();
        Kernel::CClassPropertyNode node(u"string");
        ZKXmlReadOptions options;
        // The reader is told to drop blank text, so the runs of nothing but white space must
        // survive through what the written form carries.
        options.keepBlankText = false;
        ASSERT_TRUE(ZKReadXmlText(xml, &node, ZKXmlPlacement::IntoNode, options, error)) << error.ToUtf8();

        CGlyphString read;
        ASSERT_TRUE(read.SetProperties(&node));
        EXPECT_TRUE(read == s);
        EXPECT_EQ(read.AsCString(), s.AsCString());
        ASSERT_EQ(read.size(), s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Shared glyphs must come back as the same instances. The paragraph end comes back as
            // another object, so its attributes are checked after the loop.
            if (s[int(i)]->IsImmutable()) {
                EXPECT_EQ(read[int(i)], s[int(i)]) << i;
            }
        }
        EXPECT_TRUE(static_cast<const CGlyphEop*>(read[4])->GetAtts() == Para(720));
    }
    EXPECT_EQ(Char(u'x')->GetRefCount(), before);
}

TEST_F(GlyphStringTest, AChildThatIsNoGlyphReadsAsAQuestionMark) {
    const Kernel::CPtr<Kernel::CPropSession> session = new Kernel::CPropSession();
    // The tree hangs from a session because the session collects the messages that reading
    // produces.
    IClassProperty* fork = session->GetFork(u"text", true);
    fork->AddText(u"a");
    fork->AddChild(u"glyph")->AddAttribute(IClassProperty::CLASS_TAG, u"Vantri::CNoSuchGlyph");
    fork->AddChild(u"glyph")->AddAttribute(IClassProperty::CLASS_TAG, u"Vantri::CColorRGBAtt");
    // Only children named "glyph" are read as glyphs. This one is passed over without a question
    // mark or a message, even though its class is a real glyph class.
    fork->AddChild(u"other")->AddAttribute(IClassProperty::CLASS_TAG, u"Vantri::CGlyphEop");
    IClassProperty* index = fork->AddChild(u"glyph");
    index->AddAttribute(IClassProperty::CLASS_TAG, u"Vantri::CGlyphGlyphIndex");
    index->WriteValue(u"index", CVariant(LONGLONG(3)));
    fork->AddText(u"b");

    CGlyphString read;
    ASSERT_TRUE(read.SetProperties(fork));
    // The five are 'a', two question marks, the glyph index and 'b'. The glyph index adds nothing
    // to the text, which therefore has four characters.
    EXPECT_EQ(read.size(), 5u);
    // A glyph index has no value of its own as text.
    EXPECT_EQ(read.AsCString(), CString(u"a??b"));
    EXPECT_EQ(read[3], Factory().GetGlyphIndex(3, 0));
    const std::vector<CString> expected = {
        u"The text contained an unknown type of glyph, \"Vantri::CNoSuchGlyph\".  It has been replaced by a question-mark.",
        u"The text contained an unknown type of glyph, \"Vantri::CColorRGBAtt\".  It has been replaced by a question-mark.",
    };
    // The whole list is compared, so there is one message for each question mark and no others.
    EXPECT_EQ(session->GetMessages(), expected);
}

TEST_F(GlyphStringTest, WrittenInASessionAndReadBackAsAnObject) {
    const Kernel::CPtr<Kernel::CPropSession> session = new Kernel::CPropSession();
    IClassProperty* fork = session->GetFork(u"text", true);
    CGlyphString s(u"ab\nc");
    ASSERT_TRUE(Vantri::WriteObject(fork, u"title", &s));
    CGlyphString* read = nullptr;
    // On success the pointer refers to a new string that belongs to the caller, so it goes
    // straight into a unique_ptr.
    ASSERT_TRUE(Vantri::ReadObject(fork, u"title", read));
    const std::unique_ptr<CGlyphString> owned(read);
    EXPECT_TRUE(*read == s);
    EXPECT_EQ((*read)[0], Char(u'a'));
}

} // namespace
