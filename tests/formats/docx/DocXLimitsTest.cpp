// Every bound of one import, each tightened to a few units so that a small package crosses it:
// one report (or none where the bound only trims), what lies beyond left out, the rest read, and
// the model whole. The real values are exercised by the hostile packages of the other tests.
#include "DocXObjectImport.h"

#include "base/MemFiles.h"
#include "formats/docx/DocXLimits.h"
#include "win/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;

// Lowers one bound at a time and checks how the import ends: by exception or not, with which
// reports, and with how many paragraphs, images and frames. Small helpers build bodies whose size
// follows from their arguments, and a table pairs each body with the bound it crosses or just
// respects. Limits must be handed to the format before the import or before SetFile, and each case
// starts from the defaults so that no other bound interferes. Two more tests look at the text kept
// by a bound that trims silently and at packages refused on opening.
constexpr LONG c_tooLarge = ZKCompressionArchive::errTooLarge;

std::string Text(const std::string& text) { return RunParagraph("<w:t>" + text + "</w:t>"); }
// A count of zero gives an empty string.
std::string Repeat(const std::string& piece, int count) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += piece;
    return all;
}
// Depth counts repetitions of the opening string, not elements: eight times sdt with sdtContent is
// sixteen elements deep, which crosses a depth of 12.
std::string Nested(const std::string& open, const std::string& close, const std::string& inner, int depth) {
    return Repeat(open, depth) + inner + Repeat(close, depth);
}
// The grid and each row have the same number of columns, so the cell count is columns times rows:
// TableOf(2, 3) has 6 cells against a bound of 4.
std::string TableOf(int columns, int rows) {
    return "<w:tbl><w:tblGrid>" + Repeat("<w:gridCol w:w=\"100\"/>", columns) + "</w:tblGrid>" +
           Repeat("<w:tr>" + Repeat("<w:tc><w:p/></w:tc>", columns) + "</w:tr>", rows) + "</w:tbl>";
}
std::string TextBox(const std::string& content) {
    return "<w:pict><v:shape><v:textbox><w:txbxContent>" + content + "</w:txbxContent></v:textbox></v:shape></w:pict>";
}
// A single note with id 1, the id that c_reference names. Two references to a note of two
// paragraphs ask for 4 paragraphs, which crosses a bound of 3.
std::string Footnotes(int paragraphs) {
    return WordPartXml("w:footnotes", "<w:footnote w:id=\"1\">" + Repeat(Text("n"), paragraphs) + "</w:footnote>");
}
const std::string c_reference = "<w:r><w:footnoteReference w:id=\"1\"/></w:r>";
// The id has to match r:embed in c_picture, and the target, taken relative to the word folder, has
// to match the part word/media/image1.png of the picture cases.
const CRelationship c_image{"rId4", "media/image1.png", "image"};
const std::string c_picture =
    "<w:drawing><wp:inline><wp:extent cx=\"9144\" cy=\"9144\"/><wp:docPr id=\"1\" name=\"p\"/><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill>"
    "<a:blip r:embed=\"rId4\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";

// The fields after relationships are the outcome. The reports are compared as a whole list, so an
// additional report fails a case as surely as a missing one.
struct LimitCase {
    const char* name;
    // Changes a default set of limits in place; whatever it leaves alone keeps its real value.
    std::function<void(DocX::CLimits&)> tighten;
    std::string body;
    CPackageParts parts;
    std::vector<CRelationship> relationships;
    // In this table the exception goes with a main document that cannot be read. Styles, pictures,
    // tables, frames and notes past a bound only give a report, and the rest of the document is
    // imported.
    bool thrown;
    std::vector<LONG> reports;
    int paragraphs;
    // What the host was asked for.
    int images;
    int frames;
};

std::vector<LimitCase> Cases() {
    // 300 styles of three items make 900, which fit into 1000 after a document of one paragraph (4
    // items). After fifty paragraphs (200 items) they do not: the items are counted over the whole
    // import, not for each part.
    const std::string styles = StylesXml(Repeat("<w:style w:type=\"paragraph\" w:styleId=\"s\"/>", 300));
    return {
        {"a part over the part size", [](DocX::CLimits& l) { l.partBytes = 4000; },
         Text("x" + std::string(5000, ' ')), {}, {}, true, {c_tooLarge}, 0, 0, 0},
        {"a picture past the extraction total", [](DocX::CLimits& l) { l.extractedBytes = 20'000; },
         RunParagraph("<w:t>a</w:t>" + c_picture), {{"word/media/image1.png", std::string(30'000, 'p')}}, {c_image},
         false, {c_tooLarge}, 1, 0, 0},
        {"a picture within it", [](DocX::CLimits& l) { l.extractedBytes = 60'000; },
         RunParagraph("<w:t>a</w:t>" + c_picture), {{"word/media/image1.png", std::string(30'000, 'p')}}, {c_image},
         false, {}, 1, 1, 0},
        {"elements deeper than the depth", [](DocX::CLimits& l) { l.xmlDepth = 12; },
         Nested("<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", Text("deep"), 8), {}, {}, true,
         {ZKCompressionArchive::errDamaged}, 0, 0, 0},
        // The document is read first: fifty paragraphs of four items each, then 300 styles of an
        // element and two attributes each.
        {"a document that spends the items the styles need", [](DocX::CLimits& l) { l.xmlItems = 1000; },
         Repeat(Text("b"), 50), {{"word/styles.xml", styles}}, {}, false, {ZKCompressionArchive::errDamaged}, 50, 0, 0},
        {"the same styles after a short document", [](DocX::CLimits& l) { l.xmlItems = 1000; }, Text("b"),
         {{"word/styles.xml", styles}}, {}, false, {}, 1, 0, 0},
        {"containers deeper than the depth keep their outer text",
         [](DocX::CLimits& l) { l.containerDepth = 2; },
         "<w:p>" + Nested("<w:customXml>", "</w:customXml>", "<w:r><w:t>x</w:t></w:r>", 2) +
             Nested("<w:customXml>", "</w:customXml>", "<w:r><w:t>y</w:t></w:r>", 3) + "</w:p>",
         {}, {}, false, {}, 1, 0, 0},
        {"a table wider than the columns", [](DocX::CLimits& l) { l.tableColumns = 2; },
         Text("a") + TableOf(3, 1) + Text("b"), {}, {}, false, {c_tooLarge}, 2, 0, 0},
        {"a table of more cells", [](DocX::CLimits& l) { l.tableCells = 4; },
         Text("a") + TableOf(2, 3) + Text("b"), {}, {}, false, {c_tooLarge}, 2, 0, 0},
        {"an import of more cells", [](DocX::CLimits& l) { l.importTableCells = 5; },
         TableOf(2, 2) + TableOf(2, 2) + Text("b"), {}, {}, false, {c_tooLarge}, 1, 0, 0},
        {"text boxes beyond the frames", [](DocX::CLimits& l) { l.frames = 3; },
         RunParagraph(Repeat(TextBox(Text("t")), 5)), {}, {}, false, {c_tooLarge}, 1, 0, 3},
        {"text boxes deeper than the nesting", [](DocX::CLimits& l) { l.frameNesting = 2; },
         RunParagraph(TextBox(RunParagraph(TextBox(RunParagraph(TextBox(Text("t"))))))), {}, {}, false,
         {c_tooLarge}, 1, 0, 2},
        {"notes beyond the count", [](DocX::CLimits& l) { l.notes = 2; },
         "<w:p>" + Repeat(c_reference, 3) + "</w:p>", {{"word/footnotes.xml", Footnotes(1)}}, {}, false,
         {c_tooLarge}, 1, 0, 0},
        {"notes beyond the paragraphs", [](DocX::CLimits& l) { l.noteParagraphs = 3; },
         "<w:p>" + Repeat(c_reference, 2) + "</w:p>", {{"word/footnotes.xml", Footnotes(2)}}, {}, false,
         {c_tooLarge}, 1, 0, 0},
    };
}

TEST(DocXLimitsTest, EachBoundEndsInItsReport) {
    for (const LimitCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Reports, import and limits are made anew for each case, so counts and codes do not carry
        // over from the case before.
        const CReports reports;
        CObjectImport import;
        DocX::CLimits limits;
        c.tighten(limits);
        import.m_format.SetLimits(limits);
        if (c.thrown)
            EXPECT_THROW(import.Import(c.body, c.relationships, c.parts), CArchiveException);
        else
            EXPECT_NO_THROW(import.Import(c.body, c.relationships, c.parts));
        EXPECT_EQ(reports.Codes(), c.reports);
        // Checked after an exception too: a document that fails leaves no imported paragraph
        // behind.
        EXPECT_EQ(import.Imported(), c.paragraphs);
        EXPECT_EQ(int(import.m_factory.m_images.size()), c.images);
        EXPECT_EQ(int(import.m_factory.m_frames.size()), c.frames);
    }
}

// What the trimming bounds leave: the outer containers' text, and the note bodies made.
TEST(DocXLimitsTest, TrimmingBoundsKeepWhatLiesWithin) {
    // The same body as in the table, where only the paragraph count is checked. The x lies in two
    // containers and is kept; the y lies in three, one more than the bound, and is left out
    // without a report.
    CObjectImport containers;
    DocX::CLimits limits;
    limits.containerDepth = 2;
    containers.m_format.SetLimits(limits);
    containers.Import("<w:p>" + Nested("<w:customXml>", "</w:customXml>", "<w:r><w:t>x</w:t></w:r>", 2) +
                      Nested("<w:customXml>", "</w:customXml>", "<w:r><w:t>y</w:t></w:r>", 3) + "</w:p>");
    EXPECT_EQ(containers.Text(0), u"x");
}

// The package's own bounds refuse it before anything is read.
TEST(DocXLimitsTest, APackageOverItsBoundsDoesNotOpen) {
    // One package serves both cases, so only the tightened bound decides the refusal. Its single
    // named part still makes a package of more than two entries and more than 100 bytes.
    const std::vector<BYTE> package = MakeDocXPackage({{"word/document.xml", DocumentXml(Text("x"))}});
    const struct {
        const char* name;
        std::function<void(DocX::CLimits&)> tighten;
        LONG report;
    } cases[] = {
        {"more entries", [](DocX::CLimits& l) { l.entries = 2; }, ZKCompressionArchive::errTooManyEntries},
        {"more bytes", [](DocX::CLimits& l) { l.packageBytes = 100; }, c_tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CReports reports;
        DocX::CLimits limits;
        c.tighten(limits);
        CImportFormatDocX format;
        format.SetLimits(limits);
        CMemFile file(const_cast<BYTE*>(package.data()), UINT(package.size()));
        EXPECT_FALSE(format.SetFile(&file));
        // Compared before the copy tries the same file, so the list covers the first refusal
        // alone.
        EXPECT_EQ(reports.Codes(), std::vector<LONG>{c.report});
        // A copy of the format keeps the bounds.
        const Kernel::CPtr<CImportFormat> copy = format.Clone();
        // SetLimits was never called on the copy, so only bounds taken over by Clone can make it
        // refuse.
        EXPECT_FALSE(copy->SetFile(&file));
    }
}

} // namespace
