// XHTML export: the element tree of a worked document, lists, character runs, the host's sinks,
// the archive form and the characters XML forbids. Every expected tree is written by hand. Every
// page written with a header is also handed to xmllint, which must find it valid against the
// XHTML 1.0 Transitional DTD (scripts/setup installs both).
#include "formats/ExportFormatXHTML.h"

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/MemFiles.h"
#include "base/Xml.h"
#include "common/CompressionArchive.h"
#include "formats/XHTMLObjectSink.h"
#include "formats/XHTMLStyleSink.h"
#include "layout/Column.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphString.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ModelTest;
using namespace Vantri;

// An absolute path because xmllint runs with --nonet and can take the DTD only from disk. TearDown
// reports a missing file by itself, so a bare machine is not mistaken for invalid pages.
const char* const c_transitionalDtd =
    "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-xhtml1-20020801/xhtml1-transitional.dtd";
// Written the way Shape prints an item that has no text of its own and only holds the next deeper
// list. Expected trees append the nested list in braces.
const std::u16string c_carrier = u"li[style=list-style-type: none]";

// The structure of a tree: text as "...", an element as its name, its values in [name=value],
// its children in {}.
std::u16string Shape(IClassProperty* node) {
    // Only what lies below the node is printed, never its own name or values. A root called "page"
    // therefore gives "head{...} body{...}", and tests can compare a page or a fragment alike.
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    std::u16string out;
    for (IClassProperty* child : children) {
        if (!out.empty())
            out += u' ';
        CString text;
        // A text node is quoted even when it is empty, so a run that holds nothing still shows as
        // "" in the expected trees. It has no name or values to print, hence the continue.
        if (child->GetText(text)) {
            out += u'"' + text.str() + u'"';
            continue;
        }
        out += child->GetName().str();
        std::u16string values;
        // Values come in the order the node holds them, so the expected strings fix the attribute
        // order too. An empty value still shows its name, as in href= for a page without a CSS
        // path.
        for (int i = 0; i < child->GetValueCount(); ++i)
            values += (values.empty() ? u"" : u",") + child->GetValueName(i).str() + u'=' +
                      child->GetValue(i).ToText().str();
        if (!values.empty())
            out += u'[' + values + u']';
        // Braces appear only around children, so a childless element is its bare name, such as br.
        if (child->GetChildCount() > 0)
            out += u'{' + Shape(child) + u'}';
    }
    return out;
}

// What xmllint says of the document: nothing when it is well-formed and, with the DTD, valid.
std::string XmllintComplaints(const std::string& xml, bool validate) {
    // Lives until the function returns, so the page is on disk for as long as xmllint reads it.
    TestSupport::TempFolder folder;
    folder.Write("page.xhtml", xml);
    // --noout keeps the parsed document out of the output, which leaves only messages. Without the
    // DTD option below, the check is for well-formedness alone.
    std::string command = "xmllint --noout --nonet ";
    if (validate)
        command += std::string("--dtdvalid ") + c_transitionalDtd + " ";
    // xmllint reports on stderr while popen reads only stdout, so the two are joined to get the
    // complaints into the failure message.
    command += (folder.Path() / "page.xhtml").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "xmllint could not be run";
    std::string said;
    // A line longer than 511 characters arrives in several pieces; appending them puts it together
    // again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        said += buffer;
    const int status = pclose(pipe);
    // The exit status decides, not the output: a message with status 0 counts as no complaint. A
    // failure that said nothing gets a fixed text, because callers take an empty string to mean
    // success.
    return status == 0 ? std::string() : said.empty() ? "xmllint failed" : said;
}

// A list whose every level is of the kind; a numbered level's text is its number and a dot.
Kernel::CPtr<CListAtts> List(ParaList::Type type) {
    // All nine levels, 0 to 8, are filled, so a test can put a paragraph at any of them without
    // preparing the list for it.
    const Kernel::CPtr<CListAtts> list = new CListAtts();
    for (int level = 0; level < 9; ++level) {
        const Kernel::CPtr<CListAtt> att = new CListAtt(type);
        CGlyphString text;
        if (type == ParaList::Number) {
            // Each level shows its own counter, so the text of level 0 is its number and a dot:
            // "1." for the first item, "2." for the second.
            text.Add(new CGlyphListNum(level));
            text.Add(WCHAR(u'.'));
        } else {
            // This bullet does not turn up in any expected tree: with bullets as text the export
            // writes characters of its own, chosen by level.
            text.Add(WCHAR(u'\u2022'));
        }
        att->SetString(text);
        list->SetAt(level, att.get());
    }
    return list;
}

// Shared ground for the tests: helpers that fill m_vantri, export it and print the result with
// Shape. Pages with a header are collected on the way, so a test that compares only the tree has
// its page validated as well.
class ExportFormatXHTMLTest : public ModelFixture {
protected:
    // Runs after each test, so validity is checked even when the test's own expectations failed. A
    // missing DTD is a failure of the test and not a skip. The base class is torn down last, since
    // this override replaces its call.
    void TearDown() override {
        if (!std::filesystem::exists(c_transitionalDtd))
            ADD_FAILURE() << "the XHTML 1.0 DTDs are missing: run scripts/setup (w3c-sgml-lib, libxml2-utils)";
        for (const std::string& page : m_pages)
            EXPECT_EQ(XmllintComplaints(page, true), "") << page;
        ModelFixture::TearDown();
    }

    // The tree of the whole text under a new node; a page with a header is kept for xmllint.
    std::u16string Written(CExportFormatXHTML& format, Kernel::CClassPropertyNode& node) {
        // ExportRange is used because it writes the header whatever SetWriteHeader says, so the
        // result is a whole page that Keep accepts.
        format.ExportRange(nullptr, m_vantri->gbegin(), m_vantri->gend());
        Keep(node);
        return Shape(&node);
    }
    std::u16string Written(CExportFormatXHTML& format) {
        Kernel::CClassPropertyNode node(u"page");
        return Written(format, node);
    }
    // What the body of the whole text holds, written by a format that the test sets up.
    std::u16string Body(const std::function<void(CExportFormatXHTML&)>& setUp = {}) {
        // Node and format are new for each call, so options and open lists cannot leak from one
        // case of a table into the next.
        Kernel::CClassPropertyNode node(u"page");
        CExportFormatXHTML format(&node, nullptr);
        // Calling an empty std::function throws, and table cases without options pass exactly
        // that, so it is tested first.
        if (setUp)
            setUp(format);
        format.ExportRange(nullptr, m_vantri->gbegin(), m_vantri->gend());
        Keep(node);
        IClassProperty* body = node.GetChild(u"body");
        // No tree that Shape prints could equal "no body" in these tests, so a lost body fails the
        // comparison with a readable message.
        return body != nullptr ? Shape(body) : u"no body";
    }
    std::string Xml(IClassProperty& node) {
        std::string xml;
        CString error;
        // EXPECT and not ASSERT: a fatal assertion returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(ZKWriteXmlText(&node, xml, error)) << error.ToUtf8();
        return xml;
    }
    void Keep(IClassProperty& node) {
        // The mode is set to XHTML only by an export with a header. A fragment, such as a lone p
        // under the root, would fail the DTD, so it is not kept.
        if (node.GetMode() == c_xmlModeXhtml)
            m_pages.push_back(Xml(node));
    }

    // Paragraphs of text, each of a list kind (None: no list) at a list level.
    struct CParagraphSpec {
        std::u16string text;
        ParaList::Type kind = ParaList::None;
        int level = 0;
    };
    // The index of a spec is the index of its paragraph, which the positions below rely on. A
    // spec's text must hold no line break of its own, and the first must not be empty, because the
    // separator is added only once there is text before it.
    void SetParagraphs(const std::vector<CParagraphSpec>& specs) {
        std::u16string text;
        for (const CParagraphSpec& spec : specs)
            text += (text.empty() ? u"" : u"\n") + spec.text;
        CMarkedText(m_vantri.get(), text);
        for (int i = 0; i < int(specs.size()); ++i) {
            if (specs[i].kind == ParaList::None)
                continue;
            // List and level go into one delta and are applied together. The range is empty, from
            // the start of the paragraph to the same place: paragraph attributes need no selected
            // text.
            const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
            delta->Add(ParaAtt::Lists, List(specs[i].kind).get());
            delta->Add(ParaInt::IndentLevel, specs[i].level);
            m_vantri->ApplyDelta(Pos(i, 0), Pos(i, 0), delta.get());
        }
    }
    // The new style is based on the default paragraph style and must be in the sheet before a
    // paragraph names it through ParaString::Style. The attributes are refreshed after the sheet
    // has changed.
    void AddParagraphStyle(const WCHAR* name) {
        CStyleSheet* sheet = m_root->GetStyleSheet();
        sheet->Add(m_root->GetFactory()->NewStyle(name, sheet->GetDefaultParaName(), true).get());
        sheet->RefreshAllAtts();
    }

    // Finished XML text and not nodes, because the nodes are gone by TearDown. Tests that read
    // their page from an archive add it here themselves.
    std::vector<std::string> m_pages;
};

// ---- the worked document ------------------------------------------------------------------------

// A paragraph of plain and bold text, a tab and a merge field (no object sink: left out, the text
// on either side kept apart); a bullet item in another face. With no style sink nothing gets a
// class, and the empty text node after the item's face is its paragraph end's run.
TEST_F(ExportFormatXHTMLTest, TheWorkedDocument) {
    CGlyphString text;
    text.Add(u"Plain bold\t");
    text.Add(new CGlyphMerge(u"Name"));
    text.Add(u".\nItem");
    m_vantri->SetText(text);
    // Offsets count from 0 and the end is exclusive: "Plain " fills 0 to 5, so 6 to 10 is "bold"
    // and the tab at 10 stays plain.
    m_vantri->ApplyDelta(Pos(0, 6), Pos(0, 10), Delta(GlyphBool::IsBold, true).get());
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 0), Delta(ParaAtt::Lists, List(ParaList::Bullet).get()).get());
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 4), Delta(GlyphString::FontFace, CString(u"Liberation Sans")).get());

    Kernel::CClassPropertyNode node(u"page");
    CExportFormatXHTML format(&node, u"{5E1F-0042}");
    format.SetTitle(u"Worked <one>");
    format.SetCSSPath(u"styles/site.css");
    // Asked before and after the export, to show that the answer comes from what was written and
    // not from what the document holds.
    EXPECT_FALSE(format.HasText());
    EXPECT_EQ(Written(format, node),
              u"head{title{\"Worked <one>\"} link[rel=stylesheet,href=styles/site.css,type=text/css] "
              u"meta[http-equiv=Content-Type,content=application/xhtml+xml; charset=utf-8] "
              u"meta[name=KZT-UUID,content={5E1F-0042}]} "
              u"body{p{\"Plain \" b{\"bold\"} \"\t\" \".\"} ul{li{span{\"Item\"} \"\"}}}");
    EXPECT_TRUE(format.HasText());
    EXPECT_FALSE(format.HasObjects());

    const std::string xml = Xml(node);
    // rfind with position 0 can match only at the very start, so this tests a prefix. The title is
    // escaped here, while the tree above shows it as it was set.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                        "<title>Worked &lt;one&gt;</title>",
                        0),
              0u)
        << xml;
}

TEST_F(ExportFormatXHTMLTest, HeaderAndWhatIsWrittenWhere) {
    CMarkedText(m_vantri.get(), u"a");
    // Each case builds its own format and node inside write, since the constructor arguments and
    // the entry point differ between them. The document with the single paragraph "a" is shared.
    struct Case {
        const char* name;
        std::function<std::u16string()> write;
        std::u16string shape;
    };
    const Case cases[] = {
        {"an empty identifier writes no second meta", [&] {
             Kernel::CClassPropertyNode node(u"page");
             CExportFormatXHTML format(&node, u"");
             return Written(format, node);
         },
         u"head{title{\"\"} link[rel=stylesheet,href=,type=text/css] "
         u"meta[http-equiv=Content-Type,content=application/xhtml+xml; charset=utf-8]} body{p{\"a\"}}"},
        {"without the header an export writes the paragraphs under the root node", [&] {
             Kernel::CClassPropertyNode node(u"page");
             CExportFormatXHTML format(&node, u"{id}");
             format.SetWriteHeader(false);
             CSelection selection(m_vantri->gbegin(), m_vantri->gend());
             // Export is the call that respects SetWriteHeader(false); the next case shows that
             // ExportRange does not.
             format.Export(&selection);
             EXPECT_NE(node.GetMode(), c_xmlModeXhtml);
             return Shape(&node);
         },
         u"p{\"a\"}"},
        {"a range is written with the header whatever the option", [&] {
             Kernel::CClassPropertyNode node(u"page");
             CExportFormatXHTML format(&node, nullptr);
             format.SetWriteHeader(false);
             format.ExportRange(nullptr, Pos(0, 0), Pos(0, 1));
             // The head is the same as in the first case, so it is dropped to keep the expected
             // tree short. That a body is left shows the header form was written.
             node.RemoveChild(u"head");
             return Shape(&node);
         },
         u"body{p{\"a\"}}"},
        {"no root node writes nothing", [&] {
             CExportFormatXHTML format;
             // Both ways in are tried, because each has to cope with having neither a root node
             // nor a file.
             format.ExportRange(nullptr, m_vantri->gbegin(), m_vantri->gend());
             CSelection selection(m_vantri->gbegin(), m_vantri->gend());
             format.Export(&selection);
             return std::u16string(format.HasText() ? u"text" : u"");
         },
         u""},
        {"no position writes nothing", [&] {
             Kernel::CClassPropertyNode node(u"page");
             CExportFormatXHTML(&node, nullptr).ExportRange(nullptr, CLogPos(), CLogPos());
             return Shape(&node);
         },
         u""},
        {"text of no document writes nothing", [&] {
             const Kernel::CPtr<CVantri> loose = m_root->GetFactory()->NewVantri();
             m_root->Append(loose.get());
             CMarkedText(loose.get(), u"loose");
             // Taken out of the root again after it got its text. The counted pointer keeps it
             // alive, so its positions can still be passed on while it belongs to no document.
             m_root->Remove(loose.get());
             Kernel::CClassPropertyNode node(u"page");
             CExportFormatXHTML(&node, nullptr).ExportRange(nullptr, loose->gbegin(), loose->gend());
             return Shape(&node);
         },
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.shape);
    }
}

// ---- character runs -----------------------------------------------------------------------------

TEST_F(ExportFormatXHTMLTest, CharacterRuns) {
    // Differs from the default in size, strikeout, small caps, super/subscript type and face at
    // once. One difference alone gives a span in the case above; with these five the run is
    // written without one.
    auto fiveDifferences = [] {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphInt::Height, 30000);
        delta->Add(GlyphBool::IsStrikeOut, true);
        delta->Add(GlyphBool::IsSmallCaps, true);
        delta->Add(GlyphInt::SuperSubType, 2);
        delta->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        return delta->GetShared();
    };
    auto apply = [&](int from, int to, const Kernel::CValuePtr<CGlyphAttsDelta>& delta) {
        m_vantri->ApplyDelta(Pos(0, from), Pos(0, to), delta.get());
    };
    struct Case {
        const char* name;
        std::function<void()> format;
        std::u16string body;
    };
    const Case cases[] = {
        {"default text is one text node", [] {}, u"p{\"abc\"}"},
        {"bold and italic after plain text: b holds i", [&] {
             apply(1, 2, Delta(GlyphBool::IsBold, true));
             apply(1, 2, Delta(GlyphBool::IsItalic, true));
         },
         u"p{\"a\" b{i{\"b\"}} \"c\"}"},
        {"bold, then bold italic: one b", [&] {
             apply(1, 3, Delta(GlyphBool::IsBold, true));
             // The runs are "a" plain, "b" bold and "c" bold italic. The i opens inside the b that
             // is still open, and the closing "" is the paragraph end, which has neither
             // attribute.
             apply(2, 3, Delta(GlyphBool::IsItalic, true));
         },
         u"p{\"a\" b{\"b\" i{\"c\"}} \"\"}"},
        {"single underline", [&] { apply(0, 1, Delta(GlyphBool::IsUnderline, true)); }, u"p{u{\"a\"} \"bc\"}"},
        {"a few differences: a span", [&] { apply(0, 1, Delta(GlyphInt::Height, 30000)); },
         u"p{span{\"a\"} \"bc\"}"},
        {"a checked spelling status is no span", [&] { apply(0, 1, Delta(SpellStatus::Correct)); },
         u"p{\"a\" \"bc\"}"},
        {"five differences: plain, and what follows relative to it", [&] {
             apply(0, 2, fiveDifferences());
             // "a" has the five differences and is written plain. "b" has the same five and bold,
             // so measured against "a" only bold is left and it gets a b and no span. "c" is back
             // at the default and plain again.
             apply(1, 2, Delta(GlyphBool::IsBold, true));
         },
         u"p{\"a\" b{\"b\"} \"c\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the text and formatting of the case before, which would otherwise show up in this
        // one.
        m_vantri->Reset();
        CMarkedText(m_vantri.get(), u"abc");
        c.format();
        EXPECT_EQ(Body(), c.body);
    }
}

// Without an object sink a line break is a br and other glyphs are left out; with one, the sink
// writes every glyph that is not text.
TEST_F(ExportFormatXHTMLTest, GlyphsThatAreNotText) {
    struct ImageSink : CXHTMLObjectSink {
        bool ExportObject(const CGlyph* glyph, IClassProperty* element) override {
            // Refusing a break shows that the sink's answer is final: the line break that became a
            // br without a sink now leaves nothing, and the export does not fall back to its own
            // br.
            if (glyph->GetBreakType() != Break::None)
                return false;
            IClassProperty* image = element->AddChild(u"img");
            image->AddAttribute(u"src", u"field.png");
            // The DTD requires both src and alt on an img, and this page goes to xmllint too.
            image->AddAttribute(u"alt", glyph->GetDescription());
            return true;
        }
    };
    CGlyphString text;
    text.Add(u"a");
    text.Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
    text.Add(u"b");
    text.Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
    text.Add(new CGlyphMerge(u"Name"));
    m_vantri->SetText(text);

    EXPECT_EQ(Body(), u"p{\"a\" br \"b\" \"\"}");
    ImageSink sink;
    EXPECT_EQ(Body([&](CExportFormatXHTML& format) { format.SetObjectSink(&sink); }),
              u"p{\"a\" \"b\" img[src=field.png,alt={MM:Name}] \"\"}");
    Kernel::CClassPropertyNode node(u"page");
    // Body keeps its format to itself, so HasObjects has to be asked of one made here.
    CExportFormatXHTML format(&node, nullptr);
    format.SetObjectSink(&sink);
    Written(format, node);
    EXPECT_TRUE(format.HasObjects());
}

// Characters that XML forbids become U+FFFD, in text and in values, so that any reader takes the
// page; a carriage return stays, as a reference.
TEST_F(ExportFormatXHTMLTest, CharactersXmlForbidsAreReplaced) {
    const std::u16string forbidden = u"a\u0001b";
    // The surrogate U+D800 is followed by "c" and so has no partner, which makes it as forbidden
    // as U+0001. The carriage return is allowed in XML, but a parser would turn a literal one into
    // a line feed.
    CMarkedText(m_vantri.get(), forbidden + u'\xD800' + u"c\rd");
    Kernel::CClassPropertyNode node(u"page");
    CExportFormatXHTML format(&node, nullptr);
    format.SetTitle(CString(u"t\u0001"));
    Written(format, node);
    const std::string xml = Xml(node);
    EXPECT_NE(xml.find("<title>t\xEF\xBF\xBD</title>"), std::string::npos) << xml;
    // The literal is split after \xBD because a hex escape takes as many hex digits as follow, and
    // the letters b and c are hex digits.
    EXPECT_NE(xml.find("<p>a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c&#xD;d</p>"), std::string::npos) << xml;
    EXPECT_EQ(XmllintComplaints(xml, false), "");
}

// ---- lists --------------------------------------------------------------------------------------

TEST_F(ExportFormatXHTMLTest, Lists) {
    const ParaList::Type none = ParaList::None, bullet = ParaList::Bullet, number = ParaList::Number;
    auto asText = [](bool bullets, bool numbers) {
        // Captured by value, since the returned function is called long after the parameters of
        // asText are gone.
        return [=](CExportFormatXHTML& format) {
            format.SetListsAsText(bullets);
            format.SetNumListsAsText(numbers);
        };
    };
    struct Case {
        const char* name;
        std::vector<CParagraphSpec> paragraphs;
        std::function<void(CExportFormatXHTML&)> options;
        std::u16string body;
    };
    // A level without an item above it is reached through carriers: the bullet at level 2 opens
    // three ul, the outer two with an empty carrier item and the third with the item itself. When
    // an item stands above, as with levels 0 then 1, the deeper list goes into that item and no
    // carrier is needed.
    const Case cases[] = {
        {"a three-level bullet after a normal paragraph, then a normal one",
         {{u"a", none}, {u"b", bullet, 2}, {u"c", none}},
         {},
         u"p{\"a\"} ul{" + c_carrier + u"{ul{" + c_carrier + u"{ul{li{\"b\"}}}}}} p{\"c\"}"},
        {"a deeper level nests in the last item above",
         {{u"a", bullet, 0}, {u"b", bullet, 1}, {u"c", bullet, 0}},
         {},
         u"ul{li{\"a\" ul{li{\"b\"}}} li{\"c\"}}"},
        {"a change of kind at one depth closes the list",
         {{u"a", bullet, 0}, {u"b", number, 0}, {u"c", number, 0}},
         {},
         u"ul{li{\"a\"}} ol{li{\"b\"} li{\"c\"}}"},
        {"a change of kind deeper down keeps the level above",
         {{u"a", number, 0}, {u"b", bullet, 1}, {u"c", number, 1}},
         {},
         u"ol{li{\"a\" ul{li{\"b\"}} ol{li{\"c\"}}}}"},
        {"bullets as text", {{u"a", bullet, 0}, {u"b", bullet, 1}}, asText(true, false),
         u"p{span{\"\u25FC\"} \"a\"} p{span{\"\u25AA\"} \"b\"}"},
        {"a bullet level beyond the table shows the last bullet", {{u"a", bullet, 7}}, asText(true, false),
         u"p{span{\"\u25CA\"} \"a\"}"},
        {"numbers as text without a layout have no number", {{u"a", number, 0}}, asText(false, true),
         u"p{span{\"\"} \"a\"}"},
        {"a level as text inside a list item", {{u"a", bullet, 0}, {u"b", number, 1}}, asText(false, true),
         u"ul{li{\"a\" p{span{\"\"} \"b\"}}}"},
        {"a level as text closes a list of the other kind at its depth",
         {{u"a", bullet, 0}, {u"b", number, 0}},
         asText(false, true),
         u"ul{li{\"a\"}} p{span{\"\"} \"b\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_vantri->Reset();
        SetParagraphs(c.paragraphs);
        EXPECT_EQ(Body(c.options), c.body);
    }
}

// The number as the first layout shows it, which the export composes first.
TEST_F(ExportFormatXHTMLTest, NumbersAsTextAreThoseOfTheLayout) {
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    // Numbers as text are taken from a layout; without one the span stays empty, as a case in
    // Lists shows. The layout is in place before the paragraphs are set, and no call here composes
    // it.
    m_vantri->Append(layout.get());
    const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
    column->SetFlowBox(CRect(0, 0, 9360, 100000));
    layout->ClientAppend(column);
    SetParagraphs({{u"a", ParaList::Number}, {u"b", ParaList::Number}});
    EXPECT_EQ(Body([](CExportFormatXHTML& format) { format.SetNumListsAsText(true); }),
              u"p{span{\"1.\"} \"a\"} p{span{\"2.\"} \"b\"}");
}

// Binding no file closes the output: what is exported next opens its own lists.
TEST_F(ExportFormatXHTMLTest, AnExportAfterClosingStartsOutsideLists) {
    // Level 1 makes each export open two lists, the outer one with a carrier, so the result tells
    // whether both were closed and opened again.
    SetParagraphs({{u"a", ParaList::Bullet, 1}});
    Kernel::CClassPropertyNode node(u"page");
    CExportFormatXHTML format(&node, nullptr);
    format.SetWriteHeader(false);
    CSelection selection(m_vantri->gbegin(), m_vantri->gend());
    format.Export(&selection);
    // Had the lists stayed open, the second "a" could have joined the first list as one more item.
    // The expected tree has two complete lists side by side.
    format.SetFile(nullptr, false);
    format.Export(&selection);
    const std::u16string list = u"ul{" + c_carrier + u"{ul{li{\"a\"}}}}";
    EXPECT_EQ(Shape(&node), list + u' ' + list);
}

// ---- the host's style sink ----------------------------------------------------------------------

// Classes and styles as the sink gives them: a paragraph in the default formatting gets none, an
// empty answer writes none; a run that sets everything the span before it sets (another size)
// nests inside it.
TEST_F(ExportFormatXHTMLTest, TheStyleSinkNamesClassesLeavesOutAndAnchors) {
    // The answers carry their input so the tree shows what the export passed in. Depth is -1
    // outside lists and 0 for a top-level list. isStyle decides whether the answer becomes a style
    // or a class, hence class=block0 on the outer list and style=block1 on the inner one.
    struct Sink : CXHTMLStyleSink {
        void GetBlockStyle(CString& out, const CParaAtts* atts, const CGlyphAtts* first, bool& isStyle,
                           int depth) override {
            out.Format(u"block%d", depth);
            isStyle = depth > 0;
            EXPECT_NE(first, nullptr);
        }
        void GetSpanStyle(CString& out, const CParaAtts*, const CGlyphAtts* atts, bool&) override {
            out = atts->Get(GlyphInt::Height) == 30000 ? u"big" : u"";
        }
        bool IsExcludedStyle(const CString& name) override { return name == CString(u"Hidden"); }
        bool GetAnchorName(const CString& name, CParagraph* paragraph, CString& anchor) override {
            // The name is filled in for each paragraph asked about, but only a true answer makes
            // an anchor: paragraph 2 becomes a[name=at2], the others stay as they were.
            anchor.Format(u"at%d", paragraph->GetIndex());
            return name == CString(u"Anchor");
        }
    };
    AddParagraphStyle(u"Hidden");
    AddParagraphStyle(u"Anchor");
    SetParagraphs({{u"plain"}, {u"hidden"}, {u"anchor"}, {u"centred"}, {u"a", ParaList::Bullet},
                   {u"b", ParaList::Bullet, 1}, {u"sized"}});
    m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 0), Delta(ParaString::Style, CString(u"Hidden")).get());
    m_vantri->ApplyDelta(Pos(2, 0), Pos(2, 0), Delta(ParaString::Style, CString(u"Anchor")).get());
    m_vantri->ApplyDelta(Pos(3, 0), Pos(3, 0), Delta(Align::Center).get());
    m_vantri->ApplyDelta(Pos(6, 0), Pos(6, 1), Delta(GlyphInt::Height, 30000).get());
    // "s" is 30000 and gets the class big; "i" is 20000, sets size as well and so nests as a span
    // whose empty answer writes no class. "zed" sets nothing, so the outer span closes before it.
    m_vantri->ApplyDelta(Pos(6, 1), Pos(6, 2), Delta(GlyphInt::Height, 20000).get());

    Sink sink;
    const std::u16string expected =
        u"p{\"plain\"} a[name=at2,class=block-1]{\"anchor\"} p[class=block-1]{\"centred\"} "
        u"ul[class=block0]{li[class=block0]{\"a\" ul[style=block1]{li[style=block1]{\"b\"}}}} "
        u"p{span[class=big]{\"s\" span{\"i\"}} \"zed\"}";
    EXPECT_EQ(Body([&](CExportFormatXHTML& format) { format.SetStyleSink(&sink); }), expected);

    // A copy keeps the style sink and the options, not the title nor the identifier.
    CExportFormatXHTML original(nullptr, u"{id}");
    original.SetStyleSink(&sink);
    original.SetListsAsText(true);
    original.SetTitle(u"title");
    const Kernel::CPtr<CExportFormat> copy = original.Clone();
    CMemFile file;
    // The copy gets a file of its own to write into. Binding no file afterwards finishes the
    // archive, and only then can it be rewound and opened for reading.
    copy->SetFile(&file, false);
    CSelection selection(m_vantri->gbegin(), m_vantri->gend());
    copy->Export(&selection);
    copy->SetFile(nullptr, false);
    file.SeekToBegin();
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    std::string xml;
    ASSERT_TRUE(archive.Extract(xml, u"MorvekVantri.xml"));
    EXPECT_NE(xml.find("<title><![CDATA[]]></title>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("KZT-UUID"), std::string::npos) << xml;
    // Proves two things of the copy at once: the bullet written as text comes from the copied
    // option, the class block0 from the copied sink.
    EXPECT_NE(xml.find("<p class=\"block0\"><span>\xE2\x97\xBC</span>a</p>"), std::string::npos) << xml;
    m_pages.push_back(xml);
}

// ---- the archive form ---------------------------------------------------------------------------

// A zip whose first part is the fork's XML, the page itself; an archive that cannot be started
// throws and leaves nothing to write into.
TEST_F(ExportFormatXHTMLTest, TheArchiveForm) {
    CMarkedText(m_vantri.get(), u"one\ntwo");
    CMemFile file;
    CExportFormatXHTML format;
    format.SetFile(&file, false);
    CSelection selection(m_vantri->gbegin(), m_vantri->gend());
    format.Export(&selection);
    format.SetFile(nullptr, false);

    const auto data = file.GetData();
    const std::string bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // A zip entry starts with a fixed header of 30 bytes followed by its name, so the reads below
    // need more than that. ASSERT stops the test before they could run past the end.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04"));
    // The name length is two bytes, low byte first. The casts keep a byte above 127 from turning
    // negative. For "MorvekVantri.xml" the bytes are 16 and 0, which gives 16.
    const int nameLength = (unsigned char)bytes[26] | ((unsigned char)bytes[27] << 8);
    EXPECT_EQ(bytes.substr(30, std::size_t(nameLength)), "MorvekVantri.xml");

    file.SeekToBegin();
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.OpenArchive(&file));
    std::string xml;
    ASSERT_TRUE(archive.Extract(xml, u"MorvekVantri.xml"));
    EXPECT_NE(xml.find("<body><p>one</p><p>two</p></body></html>"), std::string::npos) << xml;
    m_pages.push_back(xml);

    // Never opened, so the archive cannot be started on it. The Export and SetFile after the throw
    // have no expectation of their own: they pass by neither throwing nor crashing on a format
    // left without an output.
    CFile closed;
    EXPECT_THROW(format.SetFile(&closed, false), CArchiveException);
    format.Export(&selection);
    format.SetFile(nullptr, false);
}

} // namespace
