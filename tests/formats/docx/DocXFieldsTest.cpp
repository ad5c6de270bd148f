// The DOCX importer's fields, hyperlinks and bookmarks. Each case is a document body; what it
// gives is written as marked text, by hand: a stretch that carries a link as <Kind:string|text>,
// an anchor as [name], an index entry as {main|sub}.
#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"

#include "attributes/GlyphAtts.h"
#include "attributes/HyperLinkAtt.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphIndex.h"
#include "support/ModelInvariants.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// Assembles small DOCX packages in memory, imports each into a fresh text and compares every
// paragraph, rewritten as marked text, with one written by hand. String helpers build the XML of
// runs, fields, bookmarks and hyperlinks; the fixture packs it, imports it and reads the glyph
// states back with links, anchors and index entries made visible. A table of bodies drives one
// parameterised test, and three further tests reach the bounds on instruction length and field
// nesting. Those take their sizes from these default limits, and the fixture's format is given no
// others.
constexpr DocX::CLimits c_limits;

class DocXFieldsTest : public testing::Test {
protected:
    // m_vantri comes from the factory of m_root, so m_root has to be declared, and thereby built,
    // before it.
    DocXFieldsTest()
        : m_root(std::make_unique<CRoot>(nullptr, CUnit(1440.0))), m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
    }
    // Runs after each case: a body can give the expected text and still leave the model
    // inconsistent, which the string comparison would not show.
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    // A call without relationships adds no relationships part at all, so those cases also cover a
    // document that has none. The text is not cleared first; one test makes one call.
    void Import(const std::string& body, const std::vector<CRelationship>& relationships = {}) {
        CPackageParts parts = {{"word/document.xml", DocumentXml(body)}};
        if (!relationships.empty())
            parts.push_back({"word/_rels/document.xml.rels", RelationshipsXml(relationships)});
        ImportPackage(m_format, parts, *m_vantri);
    }

    // The text holds two paragraphs besides the imported ones: a body of one paragraph leaves a
    // size of 3 and gives 1.
    int Imported() const { return m_vantri->size() - 2; }

    // Gives an empty string both for a state without the attribute and for one whose link is set
    // to none, so that Marked treats the two alike.
    static std::u16string LinkOf(const CLogGlyphState& state) {
        const CHyperLinkAtt* link = state.GetAtts()->GetHyperLinkAtt();
        if (link == nullptr || link->IsNone())
            return {};
        return std::u16string(GlyphHyperLink::GetNames()[link->GetType()].view()) + u":" +
               std::u16string(link->GetString().view());
    }

    // Anchors and index entries are tried first because they need brackets to show up in the
    // marked text; any other glyph gives its own string. An entry without a sub entry ends in a
    // bare bar, as in {Fruit|}.
    static std::u16string GlyphText(const CGlyph* glyph) {
        if (const auto* anchor = DynamicDownCast<CGlyphAnchor>(glyph))
            return u"[" + std::u16string(anchor->GetAnchorName().view()) + u"]";
        if (const auto* index = DynamicDownCast<CGlyphIndex>(glyph))
            return u"{" + std::u16string(index->GetMainEntry().view()) + u"|" +
                   std::u16string(index->GetSubEntry().view()) + u"}";
        return std::u16string(glyph->AsCString().view());
    }

    // Walks the glyphs and keeps the link of the stretch being written in open, empty while there
    // is none. A bracket is written only where the link changes, so a result spread over several
    // runs comes out as one stretch.
    std::u16string Marked(int i) const {
        const CParagraph& paragraph = *m_vantri->GetParagraph(i);
        std::u16string marked;
        std::u16string open;
        // The last glyph is the paragraph's end and not text, so the loop stops one short: "ab"
        // has size 3 and takes two rounds.
        for (int g = 0; g + 1 < paragraph.size(); ++g) {
            const CLogGlyphState& state = paragraph.GetState(g);
            // Links are compared by kind and target, not by attribute object, so a run with other
            // formatting does not split a stretch. Two adjacent links to the same target therefore
            // look like one. In LinkInALinksResult the link goes from a.example to b.example and
            // back, which closes and opens a stretch at each change.
            if (const std::u16string link = LinkOf(state); link != open) {
                if (!open.empty())
                    marked += u">";
                if (!link.empty())
                    marked += u"<" + link + u"|";
                open = link;
            }
            marked += GlyphText(state.GetGlyph());
        }
        // A link that lasts to the end of the paragraph has met no change that would close it, as
        // in both paragraphs of WithoutAnEnd.
        if (!open.empty())
            marked += u">";
        return marked;
    }

    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    CImportFormatDocX m_format;
};

// ---- the pieces of a body -----------------------------------------------------------------------

std::string P(const std::string& content) { return "<w:p>" + content + "</w:p>"; }
// Blanks at the edges matter to the cases, such as "a " before a link, hence the preserve
// attribute. The text goes in unescaped, so a caller has to escape < and & itself.
std::string Run(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
// The type is begin, separate or end. Each mark has a run of its own; FieldInOneRun writes its XML
// by hand to cover the other form.
std::string Mark(const std::string& type) { return "<w:r><w:fldChar w:fldCharType=\"" + type + "\"/></w:r>"; }
// One run per call, so two calls in a row split an instruction over runs, as InstructionOverRuns
// does in the middle of a word.
std::string Instr(const std::string& text) {
    return "<w:r><w:instrText xml:space=\"preserve\">" + text + "</w:instrText></w:r>";
}
// Leaves the field open in its result. The caller adds the result and Mark("end"), possibly in a
// later paragraph, or leaves the end out on purpose.
std::string Begin(const std::string& instruction) { return Mark("begin") + Instr(instruction) + Mark("separate"); }
std::string Field(const std::string& instruction, const std::string& result) {
    return Begin(instruction) + Run(result) + Mark("end");
}
// A field without a separator: only an instruction.
std::string Marker(const std::string& instruction) { return Mark("begin") + Instr(instruction) + Mark("end"); }
// Every bookmark gets id 0 and no end element, since the cases look only at the name and the place
// of the start.
std::string Bookmark(const std::string& name) { return "<w:bookmarkStart w:id=\"0\" w:name=\"" + name + "\"/>"; }
// The attributes go into the tag as they are, so one helper serves r:id, w:anchor and both
// together.
std::string Hyperlink(const std::string& attributes, const std::string& text) {
    return "<w:hyperlink " + attributes + ">" + Run(text) + "</w:hyperlink>";
}

// One row of the table. The paragraphs are the marked text expected of each imported paragraph, in
// order; the relationships default to none so that most rows can leave them out.
struct BodyCase {
    const char* name;
    std::string body;
    std::vector<std::u16string> paragraphs;
    std::vector<CRelationship> relationships = {};
};

// googletest finds this by the argument's type, so it has to stay in the namespace of BodyCase.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class DocXFieldsCases : public DocXFieldsTest, public testing::WithParamInterface<BodyCase> {};

TEST_P(DocXFieldsCases, GiveTheirResultsLinksAndAnchors) {
    const BodyCase& c = GetParam();
    Import(c.body, c.relationships);
    // Stops the test on a wrong count, because the loop below would otherwise index past the
    // expected paragraphs.
    ASSERT_EQ(Imported(), int(c.paragraphs.size()));
    for (int i = 0; i < Imported(); ++i)
        EXPECT_EQ(Marked(i), c.paragraphs[std::size_t(i)]) << "paragraph " << i;
}

// Expected strings are ordinary literals while most instructions are raw ones. In FileScheme the
// instruction really holds two backslashes in a row, and the expected C:\\docs\\a.txt holds single
// ones. A link to a place in the document is expected as an Anchor with 0# before the name,
// whether it comes from a \l switch or from w:anchor. A PAGEREF leaves an anchor glyph in front of
// its result.
const BodyCase c_fieldCases[] = {
    // HYPERLINK fields: the result carries the link, the text after the end none.
    {"HttpField", P(Run("a ") + Field(R"( HYPERLINK "http://example.com/x" )", "site") + Run(" b")),
     {u"a <Url:http://example.com/x|site> b"}},
    {"HttpsInAnyCase", P(Field(R"(HYPERLINK "HTTPS://example.com/")", "s")), {u"<Url:HTTPS://example.com/|s>"}},
    {"Ftp", P(Field(R"(HYPERLINK "ftp://files.example.com/a")", "f")), {u"<Url:ftp://files.example.com/a|f>"}},
    {"Mailto", P(Field(R"(HYPERLINK "mailto:someone@example.com")", "m")), {u"<Mail:mailto:someone@example.com|m>"}},
    {"RelativeIsAFile", P(Field(R"(HYPERLINK "notes/a.html")", "r")), {u"<File:notes/a.html|r>"}},
    // The instruction doubles its backslashes; the file scheme goes.
    {"FileScheme", P(Field(R"(HYPERLINK "file:///C:\\docs\\a.txt")", "d")), {u"<File:C:\\docs\\a.txt|d>"}},
    {"BareTarget", P(Field("HYPERLINK http://example.com/", "b")), {u"<Url:http://example.com/|b>"}},
    {"SwitchesAroundTheTarget",
     P(Field(R"(HYPERLINK \o "a tip" "http://example.com/" \t "_blank" \m)", "t")), {u"<Url:http://example.com/|t>"}},
    {"Location", P(Field(R"(HYPERLINK \l "Intro")", "i")), {u"<Anchor:0#Intro|i>"}},
    // As in the element, the location wins over the target.
    {"LocationAndTarget", P(Field(R"(HYPERLINK "other.docx" \l "Intro")", "o")), {u"<Anchor:0#Intro|o>"}},
    {"NoTarget", P(Field("HYPERLINK \\m", "n")), {u"n"}},
    {"InstructionOverRuns",
     P(Mark("begin") + Instr(" HYPER") + Instr("LINK \"http://example.com/") + Instr("x\" ") + Mark("separate") +
       Run("r") + Mark("end")),
     {u"<Url:http://example.com/x|r>"}},
    {"ResultOverRunsAndParagraphs",
     P(Begin(R"(HYPERLINK "http://example.com/")") + Run("a") + Run("b")) + P(Run("c") + Mark("end") + Run("d")),
     {u"<Url:http://example.com/|ab>", u"<Url:http://example.com/|c>d"}},
    // A run's own style keeps the link.
    {"StyledResult",
     P(Begin(R"(HYPERLINK "http://example.com/")") +
       "<w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/><w:b/></w:rPr><w:t>s</w:t></w:r>" + Mark("end") + Run("t")),
     {u"<Url:http://example.com/|s>t"}},
    // Begin, instruction, separator, result and end in one run.
    {"FieldInOneRun",
     P("<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>HYPERLINK \"http://example.com/\"</w:instrText>"
       "<w:fldChar w:fldCharType=\"separate\"/><w:t>in</w:t><w:fldChar w:fldCharType=\"end\"/><w:t>out</w:t></w:r>"),
     {u"<Url:http://example.com/|in>out"}},
    {"WithoutAnEnd", P(Begin(R"(HYPERLINK "http://example.com/")") + Run("a")) + P(Run("b")),
     {u"<Url:http://example.com/|a>", u"<Url:http://example.com/|b>"}},

    // Other fields give their result only; the instruction never reaches the text.
    {"Date", P(Run("on ") + Field(R"( DATE \@ "d MMMM" )", "4 May") + Run(".")), {u"on 4 May."}},
    {"Toc", P(Field(R"( TOC \o "1-3" \h )", "Intro 1")), {u"Intro 1"}},
    {"OnlyAnInstruction", P(Run("a") + Marker(" SEQ Figure \\* ARABIC ") + Run("b")), {u"ab"}},
    {"ResultLikeAnInstruction", P(Field(" DATE ", "XE \"not\"")), {u"XE \"not\""}},
    // Tabs, symbols and breaks of an instruction stay out of the text too.
    {"ControlsInAnInstruction",
     P(Mark("begin") + "<w:r><w:instrText> DATE</w:instrText><w:tab/><w:br/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>" +
       Mark("separate") + Run("now") + Mark("end")),
     {u"now"}},

    // Index entries and page references.
    {"XeWithSubEntry", P(Run("a") + Marker(R"( XE "Fruit:Apple" \f "x" )") + Run("b")), {u"a{Fruit|Apple}b"}},
    {"XeBare", P(Marker(" XE Fruit \\b ")), {u"{Fruit|}"}},
    {"PageRefWithSwitch", P(Field(" PAGEREF Intro \\h ", "3")), {u"[Intro]3"}},
    {"PageRefWithoutSwitch", P(Field(" PAGEREF Intro ", "3")), {u"[Intro]3"}},

    // Fields inside fields.
    {"FieldInALinksResult",
     P(Begin(R"(HYPERLINK "http://example.com/")") + Run("a") + Field(" DATE ", "b") + Run("c") + Mark("end") +
       Run("d")),
     {u"<Url:http://example.com/|abc>d"}},
    {"LinkInAnotherFieldsResult",
     P(Begin(" DATE ") + Field(R"(HYPERLINK "http://example.com/")", "a") + Run("b") + Mark("end") + Run("c")),
     {u"<Url:http://example.com/|a>bc"}},
    {"LinkInALinksResult",
     P(Begin(R"(HYPERLINK "http://a.example/")") + Run("a") + Field(R"(HYPERLINK "http://b.example/")", "b") +
       Run("c") + Mark("end") + Run("d")),
     {u"<Url:http://a.example/|a><Url:http://b.example/|b><Url:http://a.example/|c>d"}},
    // The inner result is part of the outer instruction.
    {"FieldInAnInstruction",
     P(Mark("begin") + Instr("HYPERLINK ") + Field(" DOCPROPERTY Site ", "\"http://example.com/\"") +
       Mark("separate") + Run("go") + Mark("end")),
     {u"<Url:http://example.com/|go>"}},
    {"StrayMarks", P(Mark("end") + Run("a") + Mark("separate") + Run("b")), {u"ab"}},

    // Hyperlink elements.
    {"ElementHttp", P(Hyperlink("r:id=\"rId1\"", "link") + Run(" after")), {u"<Url:http://example.com/|link> after"},
     {{"rId1", "http://example.com/", "hyperlink", true}}},
    {"ElementFileScheme", P(Hyperlink("r:id=\"rId1\"", "f")), {u"<File:C:/docs/a.txt|f>"},
     {{"rId1", "file:///C:/docs/a.txt", "hyperlink", true}}},
    {"ElementRelative", P(Hyperlink("r:id=\"rId1\"", "r")), {u"<File:notes/a.html|r>"},
     {{"rId1", "notes/a.html", "hyperlink", true}}},
    {"ElementMailto", P(Hyperlink("r:id=\"rId1\"", "m")), {u"<Mail:mailto:someone@example.com|m>"},
     {{"rId1", "mailto:someone@example.com", "hyperlink", true}}},
    {"ElementOtherScheme", P(Hyperlink("r:id=\"rId1\"", "n")), {u"n"}, {{"rId1", "news:comp.text", "hyperlink", true}}},
    {"ElementUnknownId", P(Hyperlink("r:id=\"rId7\"", "u")), {u"u"}, {{"rId1", "http://example.com/", "hyperlink", true}}},
    {"ElementAnchor", P(Hyperlink("w:anchor=\"Intro\"", "i") + Run("j")), {u"<Anchor:0#Intro|i>j"}},
    {"ElementAnchorAndId", P(Hyperlink("w:anchor=\"Intro\" r:id=\"rId1\"", "i")), {u"<Anchor:0#Intro|i>"},
     {{"rId1", "http://example.com/", "hyperlink", true}}},

    // Bookmarks: in a paragraph where they stand; at body level before the next paragraph.
    {"BookmarkInAParagraph", P(Run("a") + Bookmark("Intro") + Run("b")), {u"a[Intro]b"}},
    {"BookmarkAtBodyLevel", Bookmark("Top") + P(Run("a")) + Bookmark("Mid") + P(Run("b")), {u"[Top]a", u"[Mid]b"}},
    {"BookmarkWithoutName", P(Run("a") + "<w:bookmarkStart w:id=\"1\"/>" + Run("b")), {u"ab"}},
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Bodies, DocXFieldsCases, testing::ValuesIn(c_fieldCases),
                         [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// ---- bounds -------------------------------------------------------------------------------------

TEST_F(DocXFieldsTest, KeepsAnInstructionWithinItsBound) {
    const std::string prefix = "HYPERLINK \"http://";
    Import(P(Field(prefix + std::string(std::size_t(c_limits.fieldInstruction), 'a') + "\"", "r")));
    ASSERT_EQ(Imported(), 1);
    // The bound cuts the closing quote too: the target runs to the end of what is kept.
    const std::u16string target =
        u"http://" + std::u16string(std::size_t(c_limits.fieldInstruction) - prefix.size(), u'a');
    EXPECT_EQ(Marked(0), u"<Url:" + target + u"|r>");
}

// Fields inside one another, each with a result, around a text and ended after it.
std::string NestedFields(std::size_t depth) {
    // With depth 2 this gives begin, begin, deep, end, end, and then "after", which lies outside
    // every field. That last run shows whether the importer finds its way out again.
    std::string content;
    for (std::size_t i = 0; i < depth; ++i)
        content += Begin(" DATE ");
    content += Run("deep");
    for (std::size_t i = 0; i < depth; ++i)
        content += Mark("end");
    return P(content + Run("after"));
}

// The bound itself is still allowed: with exactly that many open fields the innermost text
// arrives.
TEST_F(DocXFieldsTest, KeepsTheResultOfFieldsNestedToTheBound) {
    Import(NestedFields(c_limits.fieldNesting));
    ASSERT_EQ(Imported(), 1);
    EXPECT_EQ(Marked(0), u"deepafter");
}

// One level more and the innermost text is lost, but no exception is raised and the text after the
// last end still arrives, so the dropping has to stop once the fields are closed.
TEST_F(DocXFieldsTest, DropsTheTextOfFieldsNestedDeeper) {
    Import(NestedFields(c_limits.fieldNesting + 1));
    ASSERT_EQ(Imported(), 1);
    EXPECT_EQ(Marked(0), u"after");
}

} // namespace
