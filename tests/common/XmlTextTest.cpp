/*
 * Checks that node trees survive being written as XML text and read back, and that input outside
 * the accepted syntax and limits is refused. Dump turns a tree into one comparable line, with
 * Quote making odd units visible. Write and Read wrap the two conversions, so a round trip
 * compares Read(Write(tree)) with Dump(tree). Read fills a new node named root on each call, so a
 * tree compared this way must be named root as well. A refusal comes back as a string that starts
 * with "refused", which a dump of that root does not.
 */
#include "common/XmlText.h"
#include "kernel/ClassProperty.h"
#include "kernel/Variant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace Platform;
using Kernel::CClassPropertyNode;

namespace {

// A tree as one line: name{value=...}[children], text as '...', units outside printable ASCII
// as \uXXXX, so that any difference shows.
std::string Quote(const CString& text) {
    std::string out;
    for (const WCHAR c : text.view()) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            // Six characters and the closing zero take 7 of the 8 bytes, as a 16-bit unit needs at
            // most four hex digits.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
        }
    }
    return out;
}

std::string Dump(IClassProperty& node) {
    CString text;
    // A text node dumps as its quoted text alone, so an empty one still shows as '' and differs
    // from no node.
    if (node.GetText(text))
        return "'" + Quote(text) + "'";
    std::string out = Quote(node.GetName()) + "{";
    for (int i = 0; i < node.GetValueCount(); ++i)
        out += Quote(node.GetValueName(i)) + "=" + Quote(node.GetValue(i).ToText()) + ";";
    out += "}[";
    std::vector<IClassProperty*> children;
    node.GetChildren(children);
    for (IClassProperty* child : children)
        out += Dump(*child) + ",";
    return out + "]";
}

std::string Write(IClassProperty& node) {
    std::string xml;
    CString error;
    EXPECT_TRUE(ZKWriteXmlText(&node, xml, error)) << error.ToUtf8();
    return xml;
}

// Reads into a fresh root; answers the dump, or "refused: <reason>".
std::string Read(std::string xml, ZKXmlPlacement placement = ZKXmlPlacement::IntoNode,
                 const ZKXmlReadOptions& options = {}) {
    CClassPropertyNode root(u"root");
    CString error;
    if (!ZKReadXmlText(xml, &root, placement, options, error)) {
        // The root starts out empty, so a count above 0 means that part of a refused document was
        // left in the tree.
        EXPECT_EQ(root.GetChildCount() + root.GetValueCount(), 0) << "a refused document added to the tree";
        return "refused: " + error.ToUtf8();
    }
    return Dump(root);
}

// Keeps the view's length, so a zero unit inside stays part of the string; the 10 in the nul case
// counts 3 + 1 + 6 units.
CString Units(std::u16string_view units) {
    return CString(std::u16string(units));
}

TEST(XmlTextTest, TextAndValuesComeBackUnchanged) {
    const CString cases[] = {
        u"< & > \" ' ]]>",
        u"\tTab\tand\nline feed",
        u"CR\r and CRLF\r\n",
        u"  leading and trailing  ",
        u"   ",
        u"\x01\x08\x0B\x0C\x1F\x7F",
        Units(std::u16string_view(u"nul\0inside", 10)),
        Units(u"lone \xD800 and \xDC00 surrogates"),
        u"\xFFFE\xFFFF",
        u"pair \xD83D\xDE00, é, \x20AC",
        u"&#x1; &amp; spelled out",
    };
    for (const CString& text : cases) {
        CClassPropertyNode root(u"root");
        // The text goes in both as a value and as a text node because XML treats the two
        // differently: a parser turns a raw tab or line feed in an attribute into a space, but
        // keeps both in text.
        root.WriteValue(u"v", CVariant(text));
        root.AddChild(u"t")->AddText(text);
        const std::string xml = Write(root);
        // A raw CR fails here, since an XML parser would turn it into a line feed; it has to go
        // out as a reference.
        for (const char c : xml)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') << "raw control in " << xml;
        EXPECT_EQ(Read(xml), Dump(root)) << xml;
    }
}

TEST(XmlTextTest, DoublesComeBackBitForBit) {
    const double values[] = {-0.0, 0.0, 0.1, -1.5, 1e21, 5e-324, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    CClassPropertyNode node(u"node");
    // The names run from va to vi, and the values are found again by index, so their order has to
    // survive too.
    for (std::size_t i = 0; i < std::size(values); ++i)
        node.WriteValue(CString(u"v" + std::u16string(1, char16_t(u'a' + i))).GetString(), CVariant(values[i]));
    node.WriteValue(u"nan", CVariant(std::numeric_limits<double>::quiet_NaN()));

    std::string xml = Write(node);
    CClassPropertyNode read(u"node");
    CString error;
    ASSERT_TRUE(ZKReadXmlText(xml, &read, ZKXmlPlacement::IntoNode, {}, error)) << error.ToUtf8();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // Starts at 1.0, which isn't among the values, so a GetDouble that leaves it untouched is
        // noticed.
        double back = 1.0;
        ASSERT_TRUE(read.GetValue(int(i)).GetDouble(back));
        // Compares bits because == also holds between -0.0 and 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(values[i])) << values[i];
    }
    double nan = 0.0;
    ASSERT_TRUE(read.GetValue(int(std::size(values))).GetDouble(nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(XmlTextTest, OutputIsCompactUtf8WithCharacterReferences) {
    CClassPropertyNode root(u"doc");
    root.WriteValue(u"a", CVariant(1));
    root.WriteValue(u"b", CVariant(true));
    root.WriteValue(u"c", CVariant(0.5));
    root.WriteValue(u"s", CVariant(u"x<y\r\x01"));
    IClassProperty* child = root.AddChild(u"c");
    child->WriteValue(IClassProperty::CLASS_TAG, CVariant(u"K"));
    // In text the line feed stays raw while the CR becomes a reference. The lone surrogate D800
    // has no UTF-8 form and becomes a reference too; E9 becomes the two bytes C3 A9.
    child->AddText(u"t\r\n\x1F\xD800\xE9");
    EXPECT_EQ(Write(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<doc a=\"1\" b=\"true\" c=\"0.5\" s=\"x&lt;y&#xD;&#x1;\">"
                           "<c class=\"K\">t&#xD;\n&#x1F;&#xD800;\xC3\xA9</c></doc>");
}

TEST(XmlTextTest, AnXhtmlTreeIsWrittenAsHtmlInItsNamespace) {
    CClassPropertyNode root(u"MorvekVantri");
    // In this mode the root's own name gives way to html with its namespace, while the nodes below
    // keep theirs.
    root.SetMode(c_xmlModeXhtml);
    root.AddChild(u"head")->AddChild(u"title")->AddText(u"T & U");
    root.AddChild(u"body");
    EXPECT_EQ(Write(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T &amp; U</title></head>"
                           "<body/></html>");
}

// XML joins adjacent character data and has no empty text; both must survive.
TEST(XmlTextTest, TextNodeBoundariesSurvive) {
    CClassPropertyNode root(u"root");
    root.AddText(u"a");
    root.AddText(u"b");
    root.AddText(u"");
    root.AddChild(u"x")->AddText(u"");
    root.AddText(u"");
    root.AddText(u"  ");
    root.AddText(u"c");
    // Both sides should be root{}['a','b','',x{}['',],'','  ','c',]. Joined neighbours would show
    // as 'ab', and a lost empty text as x{}[].
    EXPECT_EQ(Read(Write(root)), Dump(root));
}

constexpr const char* c_docx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body>\r\n  <w:p><w:r><w:t xml:space=\"preserve\"> </w:t><w:t>a&lt;b&#65;&#x42;<![CDATA[&lt;]]></w:t>"
    "</w:r><w:pPr w:val=\"x&#9;y\tz\"/></w:p></w:body></w:document>";

TEST(XmlTextTest, DocumentsFromElsewhereReadAsXmlReadsThem) {
    // AsChild keeps w:document as a node below root. The CR LF reads as one line feed, the CDATA
    // section stays a text node of its own, and in w:val the referenced tab survives while the raw
    // one becomes a space.
    EXPECT_EQ(Read(c_docx, ZKXmlPlacement::AsChild),
              "root{}[w:document{xmlns:w=http://schemas.openxmlformats.org/wordprocessingml/2006/main;}["
              "w:body{}['\\u000A  ',w:p{}[w:r{}[w:t{xml:space=preserve;}[' ',],w:t{}['a<bAB','&lt;',],],"
              "w:pPr{w:val=x\\u0009y z;}[],],],],]");

    ZKXmlReadOptions noBlanks;
    noBlanks.keepBlankText = false;
    // IntoNode puts the document element's values and children straight into root and drops its
    // name. The blank text in w:body goes, but the one under xml:space="preserve" stays.
    EXPECT_EQ(Read(c_docx, ZKXmlPlacement::IntoNode, noBlanks),
              "root{xmlns:w=http://schemas.openxmlformats.org/wordprocessingml/2006/main;}["
              "w:body{}[w:p{}[w:r{}[w:t{xml:space=preserve;}[' ',],w:t{}['a<bAB','&lt;',],],"
              "w:pPr{w:val=x\\u0009y z;}[],],],]");
}

TEST(XmlTextTest, DangerousOrBrokenDocumentsAreRefused) {
    const char* cases[] = {
        "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY a \"1\"><!ENTITY b \"&a;&a;&a;&a;\">]><a>&b;</a>",
        "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>",
        "<a>&x;</a>",
        "<a b=\"&nbsp;\"/>",
        "<a>&#xZZ;</a>",
        "<a>&#x110000;</a>",
        "<a>&amp</a>",
        "<a b=\"1\" b=\"2\"/>",
        "<a>\xC3(</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>",
        "<a></b>",
        "",
        "just text",
    };
    // With position 0, rfind tries only the start of the string, so it returns 0 exactly when the
    // answer begins with the prefix.
    for (const char* xml : cases)
        EXPECT_EQ(Read(xml).rfind("refused: ", 0), 0u) << xml;
    EXPECT_NE(Read(cases[0]).find("document type"), std::string::npos);
}

std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

TEST(XmlTextTest, NestingIsBoundedOnBothSides) {
    EXPECT_EQ(Read(Nested(c_xmlMaxDepth)).rfind("refused", 0), std::string::npos);
    EXPECT_EQ(Read(Nested(c_xmlMaxDepth + 1)).rfind("refused", 0), 0u);
    EXPECT_EQ(Read(Nested(100000)).rfind("refused", 0), 0u);

    CClassPropertyNode root(u"a");
    IClassProperty* node = &root;
    // The root is level 1, so the loop adds one node fewer than the limit: for a limit of 3, two
    // nodes below the root. One more must then be refused.
    for (int depth = 1; depth < c_xmlMaxDepth; ++depth)
        node = node->AddChild(u"a");
    std::string xml;
    CString error;
    EXPECT_TRUE(ZKWriteXmlText(&root, xml, error));
    node->AddChild(u"a");
    EXPECT_FALSE(ZKWriteXmlText(&root, xml, error));
}

TEST(XmlTextTest, SizeAndNodeCountAreBounded) {
    ZKXmlReadOptions options;
    // The document holds four items: the elements a and b, the value x and the text t. So 3 is one
    // too few and 4 just fits.
    options.maxItems = 3;
    EXPECT_EQ(Read("<a x=\"1\"><b/>t</a>", ZKXmlPlacement::AsChild, options).rfind("refused", 0), 0u);
    options.maxItems = 4;
    EXPECT_EQ(Read("<a x=\"1\"><b/>t</a>", ZKXmlPlacement::AsChild, options).rfind("refused", 0), std::string::npos);
    options = {};
    // The document is 3 + 3 + 4 = 10 bytes long, one over the limit; the reset above keeps
    // maxItems from causing the refusal.
    options.maxBytes = 9;
    EXPECT_EQ(Read("<a>xyz</a>", ZKXmlPlacement::AsChild, options).rfind("refused", 0), 0u);
}

TEST(XmlTextTest, OnlyXmlNamesAreWritten) {
    for (const WCHAR* name : {u"w:val", u"xml:space", u"_x", u"\xE9t\xE9", u"a.b-c9"}) {
        CClassPropertyNode root(name);
        root.WriteValue(name, CVariant(1));
        std::string xml;
        CString error;
        EXPECT_TRUE(ZKWriteXmlText(&root, xml, error)) << CString(name).ToUtf8();
        EXPECT_EQ(Read(xml, ZKXmlPlacement::AsChild), "root{}[" + Dump(root) + ",]");
    }
    for (const WCHAR* name : {u"a b", u"1a", u"-a", u"a<b", u"a\xD800", u"a\x01"}) {
        // Two separate trees, so that a refused element name can't hide an accepted value name.
        // Names can't hold character references, so there is no way to escape these units.
        CClassPropertyNode asElement(u"root");
        asElement.AddChild(name);
        CClassPropertyNode asValue(u"root");
        asValue.WriteValue(name, CVariant(1));
        std::string xml;
        CString error;
        EXPECT_FALSE(ZKWriteXmlText(&asElement, xml, error)) << CString(name).ToUtf8();
        EXPECT_FALSE(ZKWriteXmlText(&asValue, xml, error)) << CString(name).ToUtf8();
    }
}

} // namespace
