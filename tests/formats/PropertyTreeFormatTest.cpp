/*
 * Checks rich text as a property tree in both directions: CExportFormatIClassProperty writes a
 * stretch of the model into a node, and CImportFormatIClassProperty reads a node, or an archive
 * that holds one, back through a glyph sink. Export tests turn the tree into a short string with
 * Shape and compare that; import tests parse XML with Read and look at the text and attributes in
 * the model. Round trips go through a session, a selection and a file on disk. The detection test
 * at the end works on hand-built ZIP headers and needs no model.
 */
#include "base/MemFiles.h"
#include "base/Xml.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ImportFormatIClassProperty.h"
#include "attributes/StyleSheet.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "model/GlyphSink.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphFactory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace ModelTest;
using namespace Vantri;

// Names the top node everywhere: the session's fork, the stand-alone nodes and the root element of
// the XML given to Read. The archive's part is this name with ".xml" added.
const WCHAR* const c_fork = u"MorvekVantri";

// The structure of a tree: text as "...", an element as its name, its own values (not the class
// and identity values) in [], its children in {}; objects (elements with a class) without their
// content.
std::u16string Shape(IClassProperty* node) {
    // Siblings are separated by one space, so a cut paragraph with the text ef gives
    // p[ExcludeEop]{"ef"}. Values appear by name without their contents, so a wrong number in a
    // value does not show in a shape.
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    std::u16string out;
    for (IClassProperty* child : children) {
        if (!out.empty())
            out += u' ';
        CString text;
        // Empty text still prints, as "", because an empty text node carries meaning: see the
        // "bold" case below.
        if (child->GetText(text)) {
            out += u'"' + text.str() + u'"';
            continue;
        }
        out += child->GetName().str();
        // Stopping here is why delta, paraDelta and glyph stand as bare names in the expected
        // shapes.
        if (child->HasValue(IClassProperty::CLASS_TAG))
            continue;
        std::u16string values;
        for (int i = 0; i < child->GetValueCount(); ++i)
            values += (values.empty() ? u"" : u",") + child->GetValueName(i).str();
        if (!values.empty())
            out += u'[' + values + u']';
        const std::u16string inner = Shape(child);
        // An empty paragraph prints as p{}, while another element without content prints without
        // braces.
        if (!inner.empty() || child->GetName() == u"p")
            out += u'{' + inner + u'}';
    }
    return out;
}

Kernel::CPtr<ZKClassPropertySession> NewSession() {
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    return session;
}

class PropertyTreeFormatTest : public ModelFixture {
protected:
    // The tree of the stretch, without the "StyleSheet" child.
    std::u16string Written(const CLogPos& begin, const CLogPos& end) {
        Kernel::CClassPropertyNode node(c_fork);
        CExportFormatIClassProperty writer(&node);
        writer.ExportRange(nullptr, begin, end);
        // The style sheet has to be written, but its content does not matter to the shapes, so its
        // presence is checked before it is dropped.
        EXPECT_NE(node.GetChild(u"StyleSheet"), nullptr);
        node.RemoveChild(u"StyleSheet");
        return Shape(&node);
    }
    // The added bar is a mark and does not become text, so SetText(u"ab") leaves "ab" in the model
    // and returns the position behind the b.
    CLogPos SetText(const std::u16string& text) { return CMarkedText(m_vantri.get(), text + u"|")[u'|']; }

    // Reads the XML text into an empty object through a session that collects messages.
    void Read(std::string xml) {
        // Built for its effect alone: it empties the model, so that the text afterwards comes from
        // this XML and not from an earlier case.
        CMarkedText(m_vantri.get(), u"");
        // A new session for each tree keeps the messages of one case out of the next one's check.
        m_session = NewSession();
        IClassProperty* fork = m_session->GetFork(c_fork, true);
        CString error;
        // ASSERT_TRUE returns from the function it stands in, which is why Read returns void and
        // hands its results over through members.
        ASSERT_TRUE(ZKReadXmlText(xml, fork, ZKXmlPlacement::IntoNode, ZKXmlReadOptions{}, error)) << error.ToUtf8();
        CImportFormatIClassProperty reader(fork);
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        reader.ImportAt(sink.get());
        // A tree without items is used up by one import.
        EXPECT_FALSE(reader.HasMore());
    }
    // The glyph index also reaches the paragraph end: in "abc" the letters are 0 to 2 and the end
    // is 3.
    const CGlyphAtts* AttsAt(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph).GetAtts(); }

    // Kept after Read returns, so that a test can still ask for the messages.
    Kernel::CPtr<ZKClassPropertySession> m_session;
};

TEST_F(PropertyTreeFormatTest, TheModelAsATree) {
    // Five differences are one more than a span takes, so the writer has to put a delta element in
    // front of the text instead.
    auto fiveDifferences = [] {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphInt::Height, 30000);
        delta->Add(GlyphBool::IsStrikeOut, true);
        delta->Add(GlyphBool::IsSmallCaps, true);
        delta->Add(GlyphInt::SuperSubType, 2);
        delta->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        return delta->GetShared();
    };
    // Sets the first count entries of types to 100, 200 and so on; a count of 2 gives LeftIndent
    // 100 and RightIndent 200. The count must not exceed 5, the length of types.
    auto paraDifferences = [](int count) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        const ParaInt::Type types[] = {ParaInt::LeftIndent, ParaInt::RightIndent, ParaInt::FirstIndent,
                                       ParaInt::SpaceBefore, ParaInt::SpaceAfter};
        for (int i = 0; i < count; ++i)
            delta->Add(types[i], 100 * (i + 1));
        return delta->GetShared();
    };
    struct Case {
        const char* name;
        // A function rather than a finished string, because the model must be reset and filled
        // before each case changes it; the loop below does that and then calls it.
        std::function<std::u16string()> write;
        std::u16string shape;
    };
    const Case cases[] = {
        {"default text is one text node", [&] { return Written(Pos(0, 0), Pos(1, 0)); }, u"p{\"ab\"}"},
        {"bold", [&] {
             // Covers the b but not the paragraph end behind it. On import the end takes the
             // attributes of the last content, so the writer adds an empty plain text after the b
             // element to keep the end from turning bold.
             m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphBool::IsBold, true).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{\"a\" b{\"b\"} \"\"}"},
        {"bold and italic", [&] {
             // Without positions the delta also reaches the paragraph end, so no empty text
             // follows. Bold comes out as the outer element and italic as the inner one.
             m_vantri->ApplyDelta(Delta(GlyphBool::IsBold, true).get());
             m_vantri->ApplyDelta(Delta(GlyphBool::IsItalic, true).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{b{i{\"ab\"}}}"},
        {"single underline", [&] {
             m_vantri->ApplyDelta(Delta(GlyphBool::IsUnderline, true).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{u{\"ab\"}}"},
        {"one to four differences: a span", [&] {
             // The b and the paragraph end keep the default height, so they follow the span as
             // plain text.
             m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 1), Delta(GlyphInt::Height, 30000).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{span[Height]{\"a\"} \"b\"}"},
        {"five differences: the delta, and the next run relative to it", [&] {
             // Both letters get the five differences and the b gets bold on top. The delta holds
             // for the siblings after it, so the second run needs no more than a b element. The
             // stretch stops before the paragraph end, hence ExcludeEop.
             m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 2), fiveDifferences().get());
             m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphBool::IsBold, true).get());
             return Written(Pos(0, 0), Pos(0, 2));
         }, u"p[ExcludeEop]{delta \"a\" b{\"b\"}}"},
        {"a cut paragraph", [&] { return Written(Pos(0, 0), Pos(0, 1)); }, u"p[ExcludeEop]{\"a\"}"},
        {"a glyph between texts", [&] {
             // The sink adds behind the existing "ab". A column break does not end the paragraph,
             // so all three pieces stay in one p.
             const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
             sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Column));
             sink->Add(u'c');
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{\"ab\" glyph \"c\"}"},
        {"paragraph differences on the element", [&] {
             // Few enough differences to be written as values of the p element itself.
             m_vantri->ApplyDelta(paraDifferences(2).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p[LeftIndent,RightIndent]{\"ab\"}"},
        {"five paragraph differences: the whole delta", [&] {
             // With five, p carries no values and a paraDelta child comes before the text.
             m_vantri->ApplyDelta(paraDifferences(5).get());
             return Written(Pos(0, 0), Pos(1, 0));
         }, u"p{paraDelta \"ab\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before the text is set keeps attributes of the previous case out of this
        // shape.
        m_vantri->Reset();
        SetText(u"ab");
        EXPECT_EQ(c.write(), c.shape);
    }
}

TEST_F(PropertyTreeFormatTest, AGlyphWrittenTwiceInASessionIsWrittenOnce) {
    SetText(u"a");
    {
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
        sink->Add(u'b');
        sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
    }
    // The fork comes from a session and not from a stand-alone node, since it is within a session
    // that a repeated glyph is recognised.
    const Kernel::CPtr<ZKClassPropertySession> session = NewSession();
    IClassProperty* fork = session->GetFork(c_fork, true);
    CExportFormatIClassProperty(fork).ExportRange(nullptr, m_vantri->gbegin(), m_vantri->gend());
    std::vector<IClassProperty*> glyphs;
    fork->GetChild(u"p")->GetChildren(glyphs, u"glyph");
    // Fatal, because the next lines index both elements.
    ASSERT_EQ(glyphs.size(), 2u);
    // The first element holds the glyph under an identity, and the second just refers to that
    // identity.
    EXPECT_TRUE(glyphs[0]->HasValue(IClassProperty::ID_TAG));
    EXPECT_TRUE(glyphs[1]->HasValue(IClassProperty::REF_TAG));

    const Kernel::CPtr<CVantri> copy = m_root->GetFactory()->NewVantri();
    m_root->Append(copy.get());
    const std::unique_ptr<CGlyphSink> sink(copy->NewSink());
    // Reads the same fork the writer filled, so the reference can be resolved within the session.
    CImportFormatIClassProperty(fork).ImportAt(sink.get());
    // The export took in the paragraph end, so the import closes the paragraph and the copy's own
    // empty paragraph follows it. That is the extra line break.
    EXPECT_EQ(TextOf(*copy), TextOf(*m_vantri) + u"\n");
    // The glyphs are a, break, b, break, so the breaks are at 1 and 3. Comparing pointers shows
    // that both places share one object, not two equal ones.
    EXPECT_EQ(copy->GetParagraph(0)->GetState(1).GetGlyph(), copy->GetParagraph(0)->GetState(3).GetGlyph());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*copy));
}

TEST_F(PropertyTreeFormatTest, HandWrittenTrees) {
    // Bold is read back as a weight of 700.
    auto isBold = [&](int p, int g) { return AttsAt(p, g)->Get(GlyphInt::Weight) == 700; };
    struct Case {
        const char* name;
        std::string xml;
        // A final line break means that the last paragraph read was closed; text from a cut
        // paragraph has none.
        std::u16string text;
        // Runs after Read has filled the model, as it looks at glyphs by paragraph and index.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a whole document", "<MorvekVantri><p>ab<b>c</b></p></MorvekVantri>", u"abc\n",
         [&] {
             EXPECT_FALSE(isBold(0, 1));
             EXPECT_TRUE(isBold(0, 2));
             // The paragraph end takes the set of the last content.
             EXPECT_TRUE(isBold(0, 3));
         }},
        {"italic and underline nest", "<MorvekVantri><p><i>a<u>b</u></i>c</p></MorvekVantri>", u"abc\n",
         [&] {
             // Index 0 is in i alone, 1 is in u within i, and 2 stands after both, so each
             // element's effect must end with the element.
             EXPECT_TRUE(AttsAt(0, 0)->Get(GlyphBool::IsItalic));
             EXPECT_EQ(AttsAt(0, 1)->Get(GlyphInt::UnderlineType), 1);
             EXPECT_TRUE(AttsAt(0, 1)->Get(GlyphBool::IsItalic));
             EXPECT_FALSE(AttsAt(0, 2)->Get(GlyphBool::IsItalic));
         }},
        {"a span's values", "<MorvekVantri><p><span Height=\"30000\" SpellStatus=\"2\">a</span>b</p></MorvekVantri>",
         u"ab\n",
         [&] {
             EXPECT_EQ(AttsAt(0, 0)->Get(GlyphInt::Height), 30000);
             EXPECT_EQ(AttsAt(0, 0)->GetSpellStatus(), SpellStatus::NotChecked);
             // The height ends with the span.
             EXPECT_NE(AttsAt(0, 1)->Get(GlyphInt::Height), 30000);
         }},
        {"a delta lasts for the following siblings",
         "<MorvekVantri><p><delta class=\"Vantri::CGlyphAttsDelta\" Height=\"30000\"/>a<b>b</b></p>"
         "<p>c</p></MorvekVantri>",
         u"ab\nc\n",
         [&] {
             EXPECT_EQ(AttsAt(0, 0)->Get(GlyphInt::Height), 30000);
             // The delta also reaches into the b element beside it, which adds its weight without
             // losing the height.
             EXPECT_EQ(AttsAt(0, 1)->Get(GlyphInt::Height), 30000);
             EXPECT_TRUE(isBold(0, 1));
             // The delta ends with its paragraph.
             EXPECT_NE(AttsAt(1, 0)->Get(GlyphInt::Height), 30000);
         }},
        {"paragraph values and a cut paragraph",
         "<MorvekVantri><p LeftIndent=\"720\">a</p><p ExcludeEop=\"true\">b</p></MorvekVantri>", u"a\nb",
         [&] { EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::LeftIndent), 720); }},
        {"a glyph", "<MorvekVantri><p>a<glyph class=\"Vantri::CGlyphBreak\" type=\"Page\"/></p></MorvekVantri>",
         u"a" + CGlyphFactory::GetInstance()->GetBreak(Break::Page)->AsCString().str() + u"\n",
         [&] { EXPECT_EQ(Paragraph(0)->GetState(1).GetGlyph()->GetBreakType(), Break::Page); }},
        {"other elements, and a delta of another class, are passed over",
         "<MorvekVantri><q>x</q><p>a<delta class=\"Vantri::CStyle\" Height=\"30000\"/>b</p></MorvekVantri>", u"ab\n",
         [&] { EXPECT_NE(AttsAt(0, 1)->Get(GlyphInt::Height), 30000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.xml);
        EXPECT_EQ(TextOf(*m_vantri), c.text);
        c.check();
        // Elements that are passed over leave no message, unlike the unknown glyphs of the next
        // test.
        EXPECT_TRUE(m_session->GetMessages().empty());
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

// CNoSuchGlyph does not exist and CStyle is a class but no glyph; both are treated alike, each
// giving one question mark and one message.
TEST_F(PropertyTreeFormatTest, AGlyphOfAnUnknownClassIsAQuestionMarkAndOneMessage) {
    Read("<MorvekVantri><p>a<glyph class=\"Vantri::CNoSuchGlyph\"/><glyph class=\"Vantri::CStyle\"/>b</p>"
         "</MorvekVantri>");
    EXPECT_EQ(TextOf(*m_vantri), u"a??b\n");
    // Fatal, because the first message is indexed next.
    ASSERT_EQ(m_session->GetMessages().size(), 2u);
    EXPECT_EQ(m_session->GetMessages()[0], u"The text contained an unknown type of glyph, \"Vantri::CNoSuchGlyph\".  "
                                            u"It has been replaced by a question-mark.");
}

TEST_F(PropertyTreeFormatTest, ItemsAreReadOnePerImport) {
    CMarkedText(m_vantri.get(), u"");
    Kernel::CClassPropertyNode root(c_fork);
    // When the node holds item children, each ImportAt call reads one of them, and HasMore tells
    // whether another is left.
    root.AddChild(IClassProperty::ITEM_TAG)->AddChild(u"p")->AddText(u"one");
    root.AddChild(IClassProperty::ITEM_TAG)->AddChild(u"p")->AddText(u"two");
    CImportFormatIClassProperty reader(&root);
    // One sink serves all the calls, so the second item lands behind the first.
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    reader.ImportAt(sink.get());
    EXPECT_TRUE(reader.HasMore());
    reader.ImportAt(sink.get());
    EXPECT_FALSE(reader.HasMore());
    // A call after the last item must add nothing to the text.
    reader.ImportAt(sink.get());
    EXPECT_EQ(TextOf(*m_vantri), u"one\ntwo\n");
}

// Two ranges go into the root one after the other; only the last range's cut paragraph excludes
// its end, so that a paste puts a paragraph break between the ranges.
TEST_F(PropertyTreeFormatTest, TheRangesOfASelectionFollowEachOther) {
    // The marks enclose two ranges, "bc" between | and ^, and "ef" between @ and #. Each lies in a
    // paragraph of its own and stops short of, or at, that paragraph's end mark.
    const CMarkedText text(m_vantri.get(), u"a|bc^\nd@ef#g");
    CSelection selection(text[u'|'], text[u'^']);
    selection.AddRange(text[u'@'], text[u'#'], nullptr);
    ASSERT_EQ(selection.GetRangeCount(), 2);
    Kernel::CClassPropertyNode node(c_fork);
    CExportFormatIClassProperty writer(&node);
    writer.Export(&selection);
    node.RemoveChild(u"StyleSheet");
    // The first range does not take in its paragraph end either, yet its p has no ExcludeEop.
    EXPECT_EQ(Shape(&node), u"p{\"bc\"} p[ExcludeEop]{\"ef\"}");

    CMarkedText(m_vantri.get(), u"");
    CImportFormatIClassProperty reader(&node);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    reader.ImportAt(sink.get());
    // The first p is closed and gives "bc" with a line break; the second leaves its end out, so
    // nothing follows "ef".
    EXPECT_EQ(TextOf(*m_vantri), u"bc\nef");
}

// ---- compressed archives ----------------------------------------------------------------------

TEST_F(PropertyTreeFormatTest, APackageFromAnotherZipWriterImports) {
    CImportFormatIClassProperty format;
    const CString path = CString::FromUtf8(VANTRI_TEST_DATA "/formats/package.vqt");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    // Detection gets the start of the file, and 64 bytes are enough: the local header takes 30 and
    // the name "MorvekVantri.xml" 16, together 46.
    char head[64] = {};
    const int length = int(file.Read(head, sizeof head));
    // The sum of 8 for a fitting header and 5 for the file name, the two values that the detection
    // test checks separately.
    EXPECT_EQ(format.ImportConfidenceFile(path, head, length), 13);
    file.Close();

    CMarkedText(m_vantri.get(), u"");
    ASSERT_TRUE(format.SetFilename(path));
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    format.ImportAt(sink.get());
    EXPECT_EQ(TextOf(*m_vantri), u"Hello world\nsecond line\n");
    // "Hello" takes glyphs 0 to 4 and the space 5, so 6 is the w of "world".
    EXPECT_EQ(AttsAt(0, 6)->Get(GlyphInt::Weight), 700);
    EXPECT_TRUE(AttsAt(1, 0)->Get(GlyphBool::IsItalic));
    EXPECT_EQ(Paragraph(1)->GetAtts()->Get(ParaInt::LeftIndent), 720);
}

TEST_F(PropertyTreeFormatTest, ThroughAFileAndBack) {
    SetText(u"plain\nbold");
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 4), Delta(GlyphBool::IsBold, true).get());
    TestSupport::TempFolder folder;
    {
        // The block destroys the CFile, which closes it, before the bytes are read back by name.
        CFile out;
        ASSERT_TRUE(out.Open(folder.Wide("text.vqt"), CFile::modeCreate | CFile::modeWrite));
        CExportFormatIClassProperty writer;
        writer.SetFile(&out, false);
        writer.ExportRange(nullptr, m_vantri->gbegin(), m_vantri->gend());
        // Makes the writer let go of the file while the file is still open.
        writer.SetFile(nullptr, false);
    }
    const std::string bytes = folder.Read("text.vqt");
    CImportFormatIClassProperty reader;
    // Gives 8 and not 13, because this call sees the bytes without a file name.
    EXPECT_EQ(reader.ImportConfidence(bytes.data(), int(bytes.size())), 8);
    ASSERT_TRUE(reader.SetFilename(folder.Wide("text.vqt")));
    const Kernel::CPtr<CVantri> copy = m_root->GetFactory()->NewVantri();
    m_root->Append(copy.get());
    const std::unique_ptr<CGlyphSink> sink(copy->NewSink());
    reader.ImportAt(sink.get());
    EXPECT_EQ(TextOf(*copy), u"plain\nbold\n");
    EXPECT_EQ(copy->GetParagraph(1)->GetState(0).GetAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*copy));
}

TEST_F(PropertyTreeFormatTest, FilesThatAreNoArchiveOrHoldNoText) {
    CImportFormatIClassProperty reader;
    std::string junk = "not an archive at all";
    // The memory file works on junk's own buffer, so junk must outlive it and cannot be const.
    CMemFile notZip(reinterpret_cast<BYTE*>(junk.data()), UINT(junk.size()));
    // Data that is no archive raises an exception, whereas a sound archive without the expected
    // part makes SetFile return false, as checked below.
    EXPECT_THROW(reader.SetFile(&notZip), CArchiveException);

    CMemFile other;
    {
        ZKCompressionArchive archive;
        ASSERT_TRUE(archive.NewArchive(&other));
        ASSERT_TRUE(archive.AddPart(u"other.xml", std::string("<other/>")));
        ASSERT_TRUE(archive.CloseArchive(false));
    }
    // Writing the archive moved the file position, so it goes back to the start before reading.
    other.SeekToBegin();
    EXPECT_FALSE(reader.SetFile(&other));
    EXPECT_FALSE(reader.HasMore());
}

// The first local header of a ZIP, as detection reads it.
std::string LocalHeader(int version, int method, std::uint32_t size, const std::string& name) {
    // ZIP numbers are stored low byte first: a size of 100 becomes the bytes 64 00 00 00 in
    // hexadecimal.
    auto le16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto le32 = [&](std::uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); };
    // The fixed fields add up to 30 bytes, with the name behind them. Flags, time, date, checksum
    // and extra length stay zero, and size is used for both the packed and the unpacked length.
    return std::string("PK\x03\x04", 4) + le16(version) + le16(0) + le16(method) + le16(0) + le16(0) + le32(0) +
           le32(size) + le32(size) + le16(int(name.size())) + le16(0) + name;
}

TEST(PropertyTreeDetectionTest, TheFirstLocalHeaderMustHoldTheForksPart) {
    struct Case {
        const char* name;
        std::string head;
        int confidence;
    };
    const std::string part = "MorvekVantri.xml";
    // Each rejected case changes one thing in a header that would otherwise score 8. The cut name
    // keeps 45 of the 46 bytes, and the last case replaces just the four signature bytes.
    const Case cases[] = {
        {"deflated, version 20", LocalHeader(20, 8, 100, part), 8},
        {"stored", LocalHeader(20, 0, 100, part), 8},
        {"version 21", LocalHeader(21, 8, 100, part), 0},
        {"method 12", LocalHeader(20, 12, 100, part), 0},
        {"under 10 bytes", LocalHeader(20, 8, 9, part), 0},
        {"the name in another case", LocalHeader(20, 8, 100, "morvekvantri.xml"), 0},
        {"another first part", LocalHeader(20, 8, 100, "MorvekVantri.xml.bak"), 0},
        {"a cut name", LocalHeader(20, 8, 100, part).substr(0, 30 + part.size() - 1), 0},
        {"30 bytes", LocalHeader(20, 8, 100, part).substr(0, 30), 0},
        {"no ZIP", "PK\x05\x06" + LocalHeader(20, 8, 100, part).substr(4), 0},
    };
    const CImportFormatIClassProperty format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format.ImportConfidence(c.head.data(), int(c.head.size())), c.confidence);
    }
    // The header scores 0 here because of its part name, so the 5 comes from the file name alone.
    const std::string other = LocalHeader(20, 8, 100, "other.xml");
    EXPECT_EQ(format.ImportConfidenceFile(u"x.vqt", other.data(), int(other.size())), 5);
}

} // namespace
