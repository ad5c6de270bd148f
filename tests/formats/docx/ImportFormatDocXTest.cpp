// The DOCX importer as a whole: detection, the package and its relationships, a worked document
// at two units, frames through the host's factory, and the failures an import reports. Packages
// are built from hand-written XML; the values expected are the document's own, converted by hand.
#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"
#include "DocXSnippets.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAtts.h"
#include "attributes/LineAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/MemFiles.h"
#include "common/CompressionArchive.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/ObjectFactory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"
#include "support/ModelInvariants.h"
#include "support/TextBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// The members the tests reach.
class CDocXReader : public CImportFormatDocX {
public:
    using CImportFormatDocX::GetRelationshipTarget;
    using CImportFormatDocX::GetSink;
    using CImportFormatDocX::ReadRelationships;
};

// A document whose text is read into a fresh flowing-text object; its own empty last paragraph
// and sentinel follow what is read.
class DocXImportTest : public testing::Test {
protected:
    // m_root is declared ahead of m_vantri and so is built first; the second initialiser relies on
    // that order when it asks the root's factory for the text object.
    explicit DocXImportTest(double unitsPerInch = 1440.0)
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(unitsPerInch))), m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
    }
    // This runs after every test of the fixture, including those whose import throws, so a failed
    // import must also leave a consistent model.
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    // Exceptions pass through, and the failure tests wrap this call in EXPECT_THROW. Without a
    // factory the import runs as for a host that makes no objects.
    void Import(const CPackageParts& parts, ObjectFactory* factory = nullptr) {
        ImportPackage(m_format, parts, *m_vantri, factory);
    }

    // An object nothing was read into has size 2, so this gives 0 for it.
    int Imported() const { return m_vantri->size() - 2; }
    // There is no check on the index, so tests assert Imported() before they go through the
    // paragraphs.
    const CParagraph& Paragraph(int i) const { return *m_vantri->GetParagraph(i); }
    const CParaAtts& ParaAtts(int i) const { return *Paragraph(i).GetAtts(); }
    const CGlyphAtts& Atts(int paragraph, int glyph) const { return *Paragraph(paragraph).GetState(glyph).GetAtts(); }
    // The text without the paragraph end: a line break as "\n", a page break as "\f".
    std::u16string Text(int i) const {
        std::u16string text;
        const CParagraph& paragraph = Paragraph(i);
        // Stopping one short leaves out the paragraph end; an empty paragraph has size 1 and gives
        // an empty string.
        for (int g = 0; g + 1 < paragraph.size(); ++g) {
            const CLogGlyphState& state = paragraph.GetState(g);
            // Breaks are told apart by the state's break type; what is neither a line nor a page
            // break is asked for its glyph's text, so a tab shows up as "\t".
            switch (state.GetBreakType()) {
            case Break::Line: text += u"\n"; break;
            case Break::Page: text += u"\f"; break;
            default: text += state.GetGlyph()->AsCString().view(); break;
            }
        }
        return text;
    }
    const CStyleSheet& Sheet() const { return *m_root->GetStyleSheet(); }

    // Members are destroyed in reverse order, so the root goes after the text object that was made
    // from it.
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    CDocXReader m_format;
    // Package bytes held by the fixture, so that they outlive the CMemFile a test lays over them.
    std::vector<BYTE> m_bytes;
};

// ---- detection ----------------------------------------------------------------------------------

TEST(DocXDetectionTest, ByTheExtensionAndTheZipSignature) {
    struct Case {
        const char16_t* name;
        const char* head;
        // The extension decides first: without .docx the answer is 0 whatever the bytes are. With
        // it, a full zip signature gives 13 and anything else 5, including a head cut off after
        // three bytes. The case of the extension does not matter.
        int confidence;
    } const cases[] = {
        {u"a.docx", "PK\x03\x04rest", 13},
        {u"A.DOCX", "PK\x03\x04rest", 13},
        {u"dir/Report.DocX", "PK\x03\x04", 13},
        {u"a.zip", "PK\x03\x04rest", 0},
        {u"a.docx", "{\\rtf1 ", 5},
        {u"a.docx", "PK\x03", 5},
        // The property-tree package is a zip too, but never under this name.
        {u"a.vqt", "PK\x03\x04MorvekVantri.xml", 0},
    };
    const CImportFormatDocX format;
    for (const Case& c : cases) {
        const std::string head(c.head);
        EXPECT_EQ(format.ImportConfidenceFile(c.name, head.data(), int(head.size())), c.confidence)
            << CString(c.name).ToUtf8() << " " << c.head;
    }
    // With no name to go by, a partial signature scores nothing.
    EXPECT_EQ(format.ImportConfidence("PK\x03", 3), 0);
    EXPECT_FALSE(format.IsOle());
    EXPECT_FALSE(format.CanImport(nullptr));
    EXPECT_EQ(CString(format.GetFileExtensions()), u"*.docx");
}

// ---- relationships ------------------------------------------------------------------------------

TEST(DocXRelationshipsTest, TargetsArePathsInsideThePackage) {
    struct Case {
        const char* target;
        const char* mode;
        // Relative targets start from the folder passed in: "media/a.png" under "word/" gives
        // "word/media/a.png", and one ".." takes "word" off again. A leading slash starts at the
        // root, and a ".." with nothing left to remove is dropped. URLs, drive paths and targets
        // marked External stay as written, even where they look relative.
        const char16_t* stored;
    } const cases[] = {
        {"media/a.png", nullptr, u"word/media/a.png"},
        {"/word/media/a.png", nullptr, u"word/media/a.png"},
        {"../customXml/item1.xml", nullptr, u"customXml/item1.xml"},
        {"./media/../media/b.png", nullptr, u"word/media/b.png"},
        // Never above the package's root.
        {"../../../etc/passwd", nullptr, u"etc/passwd"},
        {"http://example.com/a?b", nullptr, u"http://example.com/a?b"},
        {"C:\\pictures\\a.png", nullptr, u"C:\\pictures\\a.png"},
        {"notes/a.html", "External", u"notes/a.html"},
    };
    for (const Case& c : cases) {
        CSnippets snippets;
        // A null mode leaves the attribute out altogether, which the package format reads as a
        // target inside the package.
        const std::string mode = c.mode != nullptr ? std::string(" TargetMode=\"") + c.mode + "\"" : "";
        IClassProperty* root =
            snippets.Parse(std::string("<Relationships><Relationship Id=\"rId1\" Target=\"") + c.target + "\"" + mode +
                           "/></Relationships>");
        CDocXReader reader;
        // The folder is that of the document part, with its closing slash.
        reader.ReadRelationships(root, u"word/");
        EXPECT_EQ(reader.GetRelationshipTarget(u"rId1"), CString(c.stored)) << c.target;
        // An id that was not declared gives an empty string instead of failing.
        EXPECT_EQ(reader.GetRelationshipTarget(u"rId2"), CString()) << c.target;
    }
}

// ---- a worked document --------------------------------------------------------------------------

const std::string c_styles = StylesXml(
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"normal\"/>"
    "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
    "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"60\"/></w:pPr>"
    "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:pPr><w:ind w:left=\"720\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:rPr><w:i/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/>"
    "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:rPr><w:b/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Unused\"><w:name w:val=\"Unused\"/><w:rPr><w:u w:val=\"single\"/></w:rPr>"
    "</w:style>");

// Six paragraphs: a heading; a line of mixed runs; one that opens with a page break; an empty
// heading; a quote; and a list item. Between them they use each declared style except Unused, and
// they set formatted runs beside plain ones so that formatting carried over would show.
const std::string c_body =
    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
    "<w:p><w:r><w:t xml:space=\"preserve\">plain </w:t></w:r>"
    "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:color w:val=\"FF0000\"/></w:rPr><w:t>bold red</w:t></w:r>"
    "<w:r><w:tab/><w:t>a</w:t><w:br/><w:t>b</w:t></w:r>"
    "<w:hyperlink r:id=\"rId9\"><w:r><w:t xml:space=\"preserve\"> link</w:t></w:r></w:hyperlink></w:p>"
    "<w:p><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>next</w:t></w:r></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr><w:r><w:t>quoted</w:t></w:r></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";

const CPackageParts c_worked = {
    {"word/document.xml", DocumentXml(c_body)},
    {"word/styles.xml", c_styles},
    {"word/_rels/document.xml.rels", RelationshipsXml({{"rId9", "http://example.com/", "hyperlink", true}})},
};

class WorkedDocument : public DocXImportTest, public testing::WithParamInterface<double> {
protected:
    // The parameter is already set when gtest constructs the fixture, so it can go straight to the
    // base constructor.
    WorkedDocument() : DocXImportTest(GetParam()) {}
    // Twentieths of a point in the document's unit.
    int Twips(int twips) const { return m_root->GetUnit().FromTwip(twips); }
};

TEST_P(WorkedDocument, GivesItsStylesToTheSheet) {
    // Taken before the import: the file's own "normal" style asks for 11 points, and the last
    // check needs the height the sheet had without it.
    const int normalHeight = Sheet().GetDefaultGlyphAtts()->Get(GlyphInt::Height);
    Import(c_worked);

    const CStyle* heading = Sheet().Get(u"heading 1");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsPara());
    // The file names this style "normal", but the base carries the sheet's spelling.
    EXPECT_EQ(heading->GetBaseName(), u"Normal");
    EXPECT_EQ(heading->GetFollowingName(), u"Normal");
    CGlyphAttsFlat glyph;
    // Values are read by applying the style to flat attributes, which brings in what its bases
    // give as well as its own.
    Sheet().ApplyTo(&glyph, u"heading 1", Sheet().GetDefaultGlyphName());
    EXPECT_TRUE(glyph.Get(GlyphBool::IsBold));
    // w:sz counts half points: 32 is 16 points or 320 twips, which is 320 in a unit of twips and
    // 16,000 at 72,000 per inch.
    EXPECT_EQ(glyph.Get(GlyphInt::Height), Twips(320));
    CParaAttsFlat para;
    Sheet().ApplyTo(&para, u"heading 1");
    EXPECT_TRUE(para.Get(ParaBool::IsKeepWithNext));
    // Spacing is in twips already: 240 is 12 points, so 12,000 units at the finer scale.
    EXPECT_EQ(para.Get(ParaInt::SpaceBefore), Twips(240));
    EXPECT_EQ(para.Get(ParaInt::SpaceAfter), Twips(60));

    // This style survives because a run refers to it; a reference from text counts for character
    // styles as well as paragraph styles.
    const CStyle* strong = Sheet().Get(u"Strong");
    ASSERT_NE(strong, nullptr);
    EXPECT_FALSE(strong->IsPara());
    ASSERT_NE(Sheet().Get(u"Quote"), nullptr);
    // Character values only, but a paragraph style still.
    EXPECT_TRUE(Sheet().Get(u"Quote")->IsPara());
    ASSERT_NE(Sheet().Get(u"List Paragraph"), nullptr);
    // The file declares this style, but no paragraph, run or other style refers to it, so it does
    // not stay in the sheet.
    EXPECT_EQ(Sheet().Get(u"Unused"), nullptr);
    // The sheet's own Normal keeps its values, under its own spelling.
    EXPECT_EQ(Sheet().Get(u"normal"), nullptr);
    EXPECT_EQ(Sheet().GetDefaultGlyphAtts()->Get(GlyphInt::Height), normalHeight);
}

TEST_P(WorkedDocument, GivesEveryParagraphItsTextAndFormatting) {
    Import(c_worked);
    ASSERT_EQ(Imported(), 6);

    EXPECT_EQ(Text(0), u"Title");
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), u"heading 1");
    EXPECT_TRUE(ParaAtts(0).Get(ParaBool::IsKeepWithNext));
    EXPECT_EQ(ParaAtts(0).Get(ParaInt::SpaceBefore), Twips(240));
    // The bold and the height come from the paragraph's style, since the run has no properties of
    // its own.
    EXPECT_TRUE(Atts(0, 0).Get(GlyphBool::IsBold));
    EXPECT_EQ(Atts(0, 0).Get(GlyphInt::Height), Twips(320));

    EXPECT_EQ(Text(1), u"plain bold red\ta\nb link");
    EXPECT_EQ(ParaAtts(1).Get(ParaString::Style), u"Normal");
    EXPECT_FALSE(Atts(1, 0).Get(GlyphBool::IsBold));
    // The file writes colours as red, green, blue, and a COLORREF keeps red in its lowest byte, so
    // FF0000 becomes 0x0000FF.
    const COLORREF red = 0x0000FF;
    EXPECT_NE(CColorAtt::GetRGB(Atts(1, 0).Get(GlyphAtt::ForeColor), 0), red);
    // "plain " takes glyphs 0 to 5 and "bold red" 6 to 13, so 6 is the first glyph of the
    // formatted run and 14 is the tab after it.
    const CGlyphAtts& boldRed = Atts(1, 6);
    EXPECT_EQ(boldRed.Get(GlyphString::Style), u"Strong");
    EXPECT_TRUE(boldRed.Get(GlyphBool::IsBold));
    EXPECT_EQ(CColorAtt::GetRGB(boldRed.Get(GlyphAtt::ForeColor), 0), red);
    // The run after the coloured one is as the paragraph gives it.
    EXPECT_FALSE(Atts(1, 14).Get(GlyphBool::IsBold));
    // A run without a character style gets the default's name, not an empty one and not that of
    // the run before.
    EXPECT_EQ(Atts(1, 14).Get(GlyphString::Style), Sheet().GetDefaultGlyphName());

    // A page break before any text is the paragraph's.
    EXPECT_EQ(Text(2), u"next");
    EXPECT_TRUE(ParaAtts(2).Get(ParaBool::IsPageBreakBefore));

    // An empty paragraph keeps its formatting.
    EXPECT_EQ(Text(3), u"");
    EXPECT_EQ(ParaAtts(3).Get(ParaString::Style), u"heading 1");
    EXPECT_TRUE(ParaAtts(3).Get(ParaBool::IsKeepWithNext));

    EXPECT_EQ(Text(4), u"quoted");
    EXPECT_EQ(ParaAtts(4).Get(ParaString::Style), u"Quote");
    EXPECT_TRUE(Atts(4, 0).Get(GlyphBool::IsItalic));
    // The paragraph before is an empty bold heading, and its bold must not reach this text.
    EXPECT_FALSE(Atts(4, 0).Get(GlyphBool::IsBold));

    EXPECT_EQ(Text(5), u"item");
    EXPECT_EQ(ParaAtts(5).Get(ParaString::Style), u"List Paragraph");
    EXPECT_EQ(ParaAtts(5).Get(ParaInt::LeftIndent), Twips(720));
}

// The Parts' thousandths of a point, and the engine's own default of twips.
INSTANTIATE_TEST_SUITE_P(Units, WorkedDocument, testing::Values(72000.0, 1440.0),
                         [](const testing::TestParamInfo<double>& info) {
                             // Test names may hold just letters, digits and underscores, so the
                             // unit is cut to a whole number, as in "72000PerInch".
                             return std::to_string(int(info.param)) + "PerInch";
                         });

// ---- styles -------------------------------------------------------------------------------------

struct StyleCase {
    // Doubles as the suffix of the test's name, so it has to be a valid identifier part and
    // different in each case.
    const char* name;
    std::string styles;
    // The paragraph's style id.
    const char* used;
    // Each expected style with its base ("-" for a style the sheet must not hold).
    std::vector<std::pair<const char16_t*, const char16_t*>> expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StyleCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class DocXStyles : public DocXImportTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(DocXStyles, AreMatchedBasedAndKeptAsTheTextUsesThem) {
    const StyleCase& c = GetParam();
    // The single paragraph refers to one style, so whatever else is left in the sheet afterwards
    // is there because that style needs it or because the sheet had it before.
    Import({{"word/document.xml", DocumentXml(std::string("<w:p><w:pPr><w:pStyle w:val=\"") + c.used +
                                              "\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>")},
            {"word/styles.xml", StylesXml(c.styles)}});
    for (const auto& [name, base] : c.expected) {
        const CStyle* style = Sheet().Get(name);
        // The dash marks a style that must be absent. An empty base means something else: the
        // style is there but is based on nothing.
        if (std::u16string_view(base) == u"-") {
            EXPECT_EQ(style, nullptr) << CString(name).ToUtf8();
            continue;
        }
        ASSERT_NE(style, nullptr) << CString(name).ToUtf8();
        // The comparison is exact, so it also checks which spelling of the base's name was kept.
        EXPECT_EQ(style->GetBaseName(), CString(base)) << CString(name).ToUtf8();
    }
}

// A null argument leaves its attribute or element out. A style without a base is expected on
// Normal, whereas one whose base is not declared in the file ends up with an empty base.
std::string Style(const char* id, const char* name, const char* base = nullptr) {
    std::string xml = std::string("<w:style w:type=\"paragraph\"") + (id != nullptr ? std::string(" w:styleId=\"") + id + "\"" : "") +
                      ">";
    if (name != nullptr)
        xml += std::string("<w:name w:val=\"") + name + "\"/>";
    if (base != nullptr)
        xml += std::string("<w:basedOn w:val=\"") + base + "\"/>";
    return xml + "</w:style>";
}

// In the cycle both styles keep the base they declare, so following the bases has to stop by
// itself. In the last case "Same" and "same" fall together into one style; B then refers to its
// own name, and the expected base is Normal, not the style itself.
INSTANTIATE_TEST_SUITE_P(
    DocXImport, DocXStyles,
    testing::Values(
        // Bases are named by the base's name, not its id, whatever the order of the ids.
        StyleCase{"BaseByItsName", Style("B1", "Body", "A1") + Style("A1", "Base text"), "B1",
                  {{u"Body", u"Base text"}, {u"Base text", u"Normal"}}},
        StyleCase{"ABaseTheSheetHas", Style("X", "Extra", "Normal"), "X", {{u"Extra", u"Normal"}}},
        StyleCase{"AMissingBase", Style("X", "Extra", "Nowhere"), "X", {{u"Extra", u""}}},
        // The sheet's spelling wins, and the sheet's own style stays as it was.
        StyleCase{"ANameInAnotherCase", Style("N", "NORMAL") + Style("X", "Extra", "N"), "X",
                  {{u"Extra", u"Normal"}, {u"NORMAL", u"-"}}},
        StyleCase{"BasesInACycleEnd", Style("A", "Alpha", "B") + Style("B", "Beta", "A"), "A",
                  {{u"Alpha", u"Beta"}, {u"Beta", u"Alpha"}}},
        StyleCase{"AnUnusedStyleGoesItsBaseStays",
                  Style("A", "Alpha") + Style("B", "Beta", "A") + Style("C", "Gamma", "A"), "B",
                  {{u"Beta", u"Alpha"}, {u"Alpha", u"Normal"}, {u"Gamma", u"-"}}},
        // Without an id nothing can refer to it; without a name its id names it.
        StyleCase{"WithoutIdOrName", Style(nullptr, "Ghost") + Style("Plain", nullptr), "Plain",
                  {{u"Ghost", u"-"}, {u"Plain", u"Normal"}}},
        StyleCase{"TwoDeclarationsOfOneName", Style("A", "Same") + Style("B", "same", "A"), "B", {{u"Same", u"Normal"}}}),
    [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST_F(DocXImportTest, APageBreakAloneInAParagraphIsAPageBreakGlyph) {
    Import({{"word/document.xml",
             DocumentXml("<w:p><w:r><w:t>before</w:t></w:r></w:p>"
                         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:br w:type=\"page\"/></w:r></w:p>"
                         "<w:p><w:r><w:t>x</w:t><w:br w:type=\"page\"/><w:t>y</w:t><w:br w:type=\"column\"/></w:r></w:p>")},
            {"word/styles.xml", StylesXml("")}});
    ASSERT_EQ(Imported(), 3);
    // With nothing after the break to carry it as an attribute, it stays as a glyph. In the worked
    // document text follows the break, and there it moves to the paragraph.
    EXPECT_EQ(Text(1), u"\f");
    // Its own formatting is not applied: the break is all it holds.
    EXPECT_EQ(ParaAtts(1).Get(ParaInt::AlignType), Sheet().GetDefaultParaAtts()->Get(ParaInt::AlignType));
    // Here text stands ahead of the break, so the break remains a glyph between x and y.
    EXPECT_FALSE(ParaAtts(2).Get(ParaBool::IsPageBreakBefore));
    // The column break at the end leaves nothing in the text.
    EXPECT_EQ(Text(2), u"x\fy");
}

TEST_F(DocXImportTest, TextIsCleanedAndContainersAreReadThrough) {
    Import({{"word/document.xml",
             DocumentXml("<w:p><w:customXml><w:r><w:t>a&#13;b&#11;c&#12;d&#10;e</w:t></w:r></w:customXml>"
                         "<w:sdt><w:sdtContent><w:r><w:t>&#1;f&#x1F;</w:t></w:r></w:sdtContent></w:sdt>"
                         "<w:ins><w:r><w:noBreakHyphen/><w:softHyphen/><w:cr/>"
                         "<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/><w:sym w:font=\"Symbol\" w:char=\"2022\"/>"
                         "</w:r></w:ins><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
                         "<w:r><w:instrText>kept</w:instrText></w:r></w:p>"
                         "<w:sdt><w:sdtContent><w:p><w:r><w:t>in a control</w:t></w:r></w:p></w:sdtContent></w:sdt>")},
            {"word/styles.xml", StylesXml("")}});
    ASSERT_EQ(Imported(), 2);
    // Carriage return, vertical tab, form feed and line feed each become a blank, while the
    // control characters 1 and 1F vanish. The symbol F0B7 drops its F000 offset and gives B7; 2022
    // is kept as it is. Deleted text is left out, but instruction text outside a field is kept.
    EXPECT_EQ(Text(0), u"a b c d ef\u2011\u00AD\n\u00B7\u2022kept");
    // Ten characters up to "f", then two hyphens and a line break, put the first symbol at 13 and
    // the "k" of "kept" at 15. The symbol font must end with the two symbols.
    EXPECT_EQ(Atts(0, 13).Get(GlyphString::FontFace), u"Symbol");
    EXPECT_NE(Atts(0, 15).Get(GlyphString::FontFace), u"Symbol");
    // A content control around whole paragraphs adds them to the body like any others.
    EXPECT_EQ(Text(1), u"in a control");
}

// ---- frames -------------------------------------------------------------------------------------

// Frames whose text is a new flowing-text object of the document; the borders of a paragraph
// inside one can be made to fail.
class CFramingFactory : public ObjectFactory {
public:
    // With failBorders set, the first border line the import asks for throws.
    explicit CFramingFactory(CRoot& root, bool failBorders = false) : m_root(root), m_failBorders(failBorders) {}
    // Each frame's text is checked and then taken out of the root. The factory is a local of its
    // test, so this runs while the fixture's root is still alive.
    ~CFramingFactory() override {
        for (const Kernel::CPtr<CVantri>& frame : m_frames) {
            EXPECT_TRUE(TestSupport::ModelIsWhole(*frame));
            m_root.Remove(frame.get());
        }
    }
    // An archive exception stands for any failure in the host's code. Without one the answer is
    // null: the host offers no line of its own.
    CLineAtt* CreateLineAtt(int, int, bool, COLORREF, ObFactLineStyle::Type) const override {
        if (m_failBorders)
            AfxThrowArchiveException(CArchiveException::genericException);
        return nullptr;
    }
    // The text parameter is an output: it tells the importer where to read the frame's paragraphs.
    // The object joins the root before it is handed over, so that it is already part of the
    // document when text arrives.
    CGlyph* CreateFrameObject(const FrameProps& props, CVantri*& text) const override {
        m_props.push_back(props);
        const Kernel::CPtr<CVantri> frame = m_root.GetFactory()->NewVantri();
        m_root.Append(frame.get());
        m_frames.push_back(frame);
        text = frame.get();
        return new CGlyphAnchor(CString(u"frame"));
    }
    void FinishFrameObject(const FrameProps&, CGlyph* glyph) const override { ++m_finished; }

    CRoot& m_root;
    bool m_failBorders;
    // The factory's methods are const, so what they record has to be mutable. The counted pointers
    // keep each frame's text for the checks and for the destructor.
    mutable std::vector<Kernel::CPtr<CVantri>> m_frames;
    mutable std::vector<FrameProps> m_props;
    mutable int m_finished = 0;
};

// The middle paragraph has frame properties and a top border. The border is what leads the import
// to CreateLineAtt while it is reading inside the frame.
const std::string c_framed =
    DocumentXml("<w:p><w:r><w:t>before</w:t></w:r></w:p>"
                "<w:p><w:pPr><w:framePr w:hAnchor=\"page\" w:vAnchor=\"margin\" w:wrap=\"around\"/>"
                "<w:pBdr><w:top w:val=\"single\" w:sz=\"4\"/></w:pBdr></w:pPr><w:r><w:t>framed</w:t></w:r></w:p>"
                "<w:p><w:r><w:t>after</w:t></w:r></w:p>");

TEST_F(DocXImportTest, AFrameParagraphIsReadIntoTheFramesText) {
    CFramingFactory factory(*m_root);
    Import({{"word/document.xml", c_framed}, {"word/styles.xml", StylesXml("")}}, &factory);
    ASSERT_EQ(factory.m_frames.size(), 1u);
    EXPECT_EQ(factory.m_finished, 1);
    // The same codes as for VML shapes: 12 for page and 6 for margin.
    EXPECT_EQ(factory.m_props[0].m_horizontalReference, 12);
    EXPECT_EQ(factory.m_props[0].m_verticalReference, 6);
    EXPECT_EQ(factory.m_props[0].m_wrapSide, 0);
    // wrap="around" gives type 1, the code a square wrap gives for a shape.
    EXPECT_EQ(factory.m_props[0].m_wrapType, 1);
    EXPECT_EQ(TestSupport::TextOf(*factory.m_frames[0]), u"framed\n");
    // The frame's glyph stands where its paragraph stood: ahead of the paragraph after it.
    ASSERT_EQ(Imported(), 2);
    EXPECT_EQ(Text(0), u"before");
    // The text of the frame has left the body, and its anchor opens the paragraph "after".
    EXPECT_EQ(Paragraph(1).GetState(0).GetGlyph()->GetRuntimeClass(), &CGlyphAnchor::s_runtimeClass);
    // One anchor, five letters and the paragraph end.
    EXPECT_EQ(Paragraph(1).size(), 7);
}

TEST_F(DocXImportTest, AFrameWithoutTextOfTheHostStaysInPlace) {
    Import({{"word/document.xml", c_framed}, {"word/styles.xml", StylesXml("")}});
    // Without a factory the same package gives three paragraphs instead of two, so no text is lost
    // for want of a frame.
    ASSERT_EQ(Imported(), 3);
    EXPECT_EQ(Text(1), u"framed");
}

TEST_F(DocXImportTest, AnExceptionFromTheHostLeavesTheSinkAsItWas) {
    CFramingFactory factory(*m_root, true);
    // The steps of an import are written out here because the test has to hold the sink itself, to
    // compare it once the exception has passed.
    m_bytes = MakeDocXPackage({{"word/document.xml", c_framed},
                               {"word/styles.xml", StylesXml("<w:style w:type=\"paragraph\" w:styleId=\"New\">"
                                                             "<w:name w:val=\"New\"/></w:style>")}});
    CMemFile file(m_bytes.data(), UINT(m_bytes.size()));
    ASSERT_TRUE(m_format.SetFile(&file));
    m_format.SetObjectFactory(&factory);
    const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
    // The exception comes from the border inside the frame, at a moment when the importer is
    // writing to the frame's text and not to this sink.
    EXPECT_THROW(m_format.ImportAt(sink.get()), CArchiveException);
    // On the way out the importer must have switched back from the frame to the caller's sink.
    EXPECT_EQ(m_format.GetSink(), sink.get());
    // What was read before the failure stays; the import does not undo body text.
    EXPECT_EQ(Text(0), u"before");
    // What the import added and nothing used is gone again.
    EXPECT_EQ(Sheet().Get(u"New"), nullptr);
}

// ---- failures -----------------------------------------------------------------------------------

TEST_F(DocXImportTest, AFileThatIsNotAPackageIsReportedAndRefused) {
    // Created ahead of the call so that it catches what the call reports.
    const CReports reports;
    std::string bytes = "{\\rtf1 not a package}";
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    // The refusal comes from SetFile already, before there is a sink or an import.
    EXPECT_FALSE(m_format.SetFile(&file));
    ASSERT_EQ(reports.Get().size(), 1u);
    EXPECT_EQ(reports.Get()[0].code, ZKCompressionArchive::errNotArchive);
}

TEST_F(DocXImportTest, ADocumentPartWithATypeDeclarationIsReportedAndThrown) {
    const CReports reports;
    // The entity is short and used once, so its size cannot be the reason: the type declaration by
    // itself is enough for the part to be refused.
    EXPECT_THROW(Import({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaa\">]>" +
                                                   DocumentXml("<w:p><w:r><w:t>&a;</w:t></w:r></w:p>")},
                         {"word/styles.xml", StylesXml("")}}),
                 CArchiveException);
    ASSERT_EQ(reports.Get().size(), 1u);
    // The report has to name the part, so that a reader can tell which file in the package failed.
    EXPECT_NE(reports.Get()[0].text.find("word/document.xml"), std::string::npos) << reports.Get()[0].text;
    EXPECT_EQ(Imported(), 0);
}

// Hostile packages: what the XML reader refuses in the document part ends the import with one
// report, and nothing is added.
TEST_F(DocXImportTest, ADocumentPartTheReaderRefusesEndsTheImport) {
    // Two elements a round for 300 rounds make 600 levels. They are closed in the right order, so
    // depth is the one thing wrong with this document.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<w:sdt><w:sdtContent>";
    for (int i = 0; i < 300; ++i)
        deep += "</w:sdtContent></w:sdt>";
    struct Case {
        const char* name;
        // In the last case C3 opens a two-byte UTF-8 sequence, and 28 cannot continue one.
        std::string document;
    } const cases[] = {
        {"nested 600 deep", DocumentXml(deep)},
        {"not well formed", "<w:document><w:body><w:p></w:body></w:document>"},
        {"malformed UTF-8", DocumentXml("<w:p><w:r><w:t>\xC3\x28</w:t></w:r></w:p>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector in each round keeps the count at one per case, while the text object is
        // shared, so anything a case added would show in the following ones too.
        const CReports reports;
        EXPECT_THROW(Import({{"word/document.xml", c.document}, {"word/styles.xml", StylesXml("")}}), CArchiveException);
        EXPECT_EQ(reports.Get().size(), 1u);
        EXPECT_EQ(Imported(), 0);
    }
}

// The uncompressed size a part's local and central headers declare, set to the value.
void DeclareSize(std::vector<BYTE>& package, const std::string& name, std::uint32_t size) {
    // Zip headers store numbers with the lowest byte first: 128 << 20 is 0x08000000 and is written
    // as 00 00 00 08.
    const auto patch = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            package[at + std::size_t(i)] = BYTE(size >> (8 * i));
    };
    // A header counts when its signature stands at a position and the part's name at the fixed
    // distance after it, which picks out this part's headers among the others. The loop's bound
    // keeps the name inside the package, and the signature, being shorter than that distance, with
    // it.
    const auto find = [&](const std::string& signature, std::size_t nameAt) {
        std::vector<std::size_t> found;
        for (std::size_t at = 0; at + nameAt + name.size() <= package.size(); ++at) {
            if (std::equal(signature.begin(), signature.end(), package.begin() + std::ptrdiff_t(at)) &&
                std::equal(name.begin(), name.end(), package.begin() + std::ptrdiff_t(at + nameAt)))
                found.push_back(at);
        }
        return found;
    };
    // In a local header the name starts at byte 30 and the uncompressed size is at 22; in a
    // central one they are at 46 and 24. Both are changed so that the two headers still agree.
    for (const std::size_t local : find("PK\x03\x04", 30))
        patch(local + 22);
    for (const std::size_t central : find("PK\x01\x02", 46))
        patch(central + 24);
}

// Parts larger than the archive takes, by what their headers declare or by what they inflate to,
// end the import with one report before anything unbounded is held.
TEST_F(DocXImportTest, APartTooLargeEndsTheImport) {
    // Four mebibytes of blanks compress to very little, so the package stays small while the part
    // inflates far past 1,000 bytes.
    const std::string body = DocumentXml("<w:p><w:r><w:t>x</w:t></w:r></w:p>" + std::string(4u << 20, ' '));
    struct Case {
        const char* name;
        // The first value, 134,217,728 bytes, is refused for what it declares. The second looks
        // harmless and is caught when the data runs on past it.
        std::uint32_t declared;
    } const cases[] = {{"declared over the entry limit", 128u << 20}, {"inflating past what it declares", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because DeclareSize writes into it.
        std::vector<BYTE> package =
            MakeDocXPackage({{"word/document.xml", body}, {"word/styles.xml", StylesXml("")}});
        DeclareSize(package, "word/document.xml", c.declared);
        const CReports reports;
        CMemFile file(package.data(), UINT(package.size()));
        CImportFormatDocX format;
        // Opening succeeds in both cases; the size matters when the part itself is read, so the
        // failure belongs to ImportAt.
        ASSERT_TRUE(format.SetFile(&file));
        const std::unique_ptr<CGlyphSink> sink(m_vantri->NewSink());
        EXPECT_THROW(format.ImportAt(sink.get()), CArchiveException);
        ASSERT_EQ(reports.Get().size(), 1u);
        EXPECT_EQ(reports.Get()[0].code, ZKCompressionArchive::errTooLarge);
        EXPECT_EQ(Imported(), 0);
    }
}

TEST_F(DocXImportTest, ARefusedStylesPartIsReportedAndTheBodyStillImports) {
    const CReports reports;
    Import({{"word/document.xml", DocumentXml("<w:p><w:pPr><w:pStyle w:val=\"H\"/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>")},
            {"word/styles.xml", "<w:styles><unclosed></w:styles>"}});
    // One report, as for a refused document part, but no exception: styles can be done without and
    // the body cannot.
    EXPECT_EQ(reports.Get().size(), 1u);
    ASSERT_EQ(Imported(), 1);
    EXPECT_EQ(Text(0), u"text");
    // The paragraph names style H, which never reached the sheet. Its style name is then empty,
    // neither "H" nor "Normal".
    EXPECT_EQ(ParaAtts(0).Get(ParaString::Style), u"");
}

TEST_F(DocXImportTest, AMissingStylesPartStillImportsTheBody) {
    const CReports reports;
    // Counted before the import, so that the last check shows the sheet neither gained nor lost a
    // style.
    const int styles = Sheet().size();
    Import({{"word/document.xml", DocumentXml("<w:p><w:r><w:t>text</w:t></w:r></w:p>")}});
    // A part that is absent is no failure, in contrast to one that is present but cannot be read.
    EXPECT_TRUE(reports.Get().empty());
    ASSERT_EQ(Imported(), 1);
    EXPECT_EQ(Text(0), u"text");
    EXPECT_EQ(Sheet().size(), styles);
}

TEST_F(DocXImportTest, APackageWithoutADocumentAddsNothing) {
    // No exception is expected here, and any that came would fail the test.
    Import({{"word/styles.xml", c_styles}});
    EXPECT_EQ(Imported(), 0);
    // With no text to use them, the styles of the file must not stay behind in the sheet.
    EXPECT_EQ(Sheet().Get(u"heading 1"), nullptr);
}

} // namespace
