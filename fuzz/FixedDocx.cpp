/*
 * Holds five hand-written XML parts of a word-processing package and builds whole packages from
 * them in memory. The parts sit in one static array, made on first use, which DocxPart and
 * DocxPackage both read, so an index below the part count means the same part in both. DocxPackage
 * writes them in array order through a compression archive into a memory file, with the caller's
 * text in place of one, and returns the finished bytes. The array is const, so a replacement made
 * for one input never reaches the next.
 */
#include "FixedDocx.h"

#include "base/Types.h"
#include "common/CompressionArchive.h"
#include "win/MemFile.h"

#include <array>

namespace Fuzz {

namespace {

using Platform::WCHAR;

// The leading space lets this follow an element name directly, as in "<w:document" and then ">". A
// root element whose part uses these prefixes must carry it, since a namespace-aware parser
// rejects an undeclared prefix. The relationships part declares its own default namespace instead.
constexpr const char* c_namespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:v=\"urn:vml\"";

struct Part {
    const WCHAR* name;
    std::string xml;
};

// The parts refer to one another by id, so a change to one may need a change to another: the
// document's first paragraph names style H1, its list item goes through numId 1 to abstractNum 0
// and level 1 there, and its footnote reference needs footnote 1. The order fixes the indexes,
// from 0 for the document to 4 for the footnotes.
const std::array<Part, c_docxParts>& Parts() {
    static const std::array<Part, c_docxParts> parts = {{
        {u"word/document.xml",
         std::string("<w:document") + c_namespaces +
             "><w:body><w:p><w:pPr><w:pStyle w:val=\"H1\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:framePr w:hAnchor=\"page\" w:wrap=\"around\"/></w:pPr><w:r><w:t>framed</w:t></w:r></w:p>"
             "<w:p><w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t xml:space=\"preserve\">a </w:t>"
             "<w:tab/><w:br/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>"
             "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"
             "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
             "<w:r><w:t>item</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>HYPERLINK \"http://x.example/\"</w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>link</w:t></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkStart w:id=\"0\" w:name=\"here\"/>"
             "<w:hyperlink r:id=\"rId2\"><w:r><w:t>web</w:t></w:r></w:hyperlink></w:p>"
             "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
             "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/></w:tcPr>"
             "<w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>"
             "<w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr><w:p/></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr>"
             "</w:tbl>"
             "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData>"
             "<pic:pic><pic:blipFill><a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
             "<pic:spPr><a:xfrm flipH=\"1\"/><a:prstGeom prst=\"ellipse\"/></pic:spPr></pic:pic>"
             "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
             "<w:r><w:pict><v:shape style=\"position:absolute;margin-left:10pt;width:2in;height:1cm\" fillcolor=\"red\">"
             "<v:textbox><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox>"
             "</v:shape></w:pict></w:r></w:p>"
             "<w:sectPr><w:footnotePr><w:numFmt w:val=\"lowerRoman\"/></w:footnotePr></w:sectPr></w:body></w:document>"},
        {u"word/styles.xml",
         std::string("<w:styles") + c_namespaces +
             "><w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
             "<w:style w:type=\"paragraph\" w:styleId=\"H1\"><w:name w:val=\"heading 1\"/>"
             "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/>"
             "<w:spacing w:before=\"240\" w:line=\"360\" w:lineRule=\"auto\"/><w:ind w:left=\"720\" w:hanging=\"360\"/>"
             "<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9000\"/></w:tabs>"
             "<w:pBdr><w:top w:val=\"single\" w:sz=\"4\" w:color=\"auto\"/></w:pBdr></w:pPr>"
             "<w:rPr><w:b/><w:sz w:val=\"32\"/><w:u w:val=\"wave\"/><w:shd w:val=\"pct25\" w:fill=\"FFFF00\"/>"
             "</w:rPr></w:style><w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/>"
             "<w:rPr><w:b/></w:rPr></w:style></w:styles>"},
        {u"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId2\" Target=\"http://example.com/\" TargetMode=\"External\"/></Relationships>"},
        {u"word/numbering.xml",
         std::string("<w:numbering") + c_namespaces +
             "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:suff w:val=\"space\"/><w:lvlText w:val=\"%1.%2)\"/>"
             "<w:rPr><w:rStyle w:val=\"Strong\"/><w:i/></w:rPr></w:lvl></w:abstractNum>"
             "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>"},
        {u"word/footnotes.xml",
         std::string("<w:footnotes") + c_namespaces +
             "><w:footnote w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
             "<w:footnote w:id=\"1\"><w:p><w:r><w:t>note</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
             "</w:footnote></w:footnotes>"},
    }};
    return parts;
}

} // namespace

// An index past the end wraps round: 7 gives 7 % 5 = 2, the relationships. The reference is into
// the static array, so it outlives the call.
const std::string& DocxPart(std::size_t index) { return Parts()[index % c_docxParts].xml; }

std::vector<Platform::BYTE> DocxPackage(std::size_t replaced, std::string replacement) {
    Platform::CMemFile file;
    Platform::ZKCompressionArchive archive;
    archive.NewArchive(&file);
    const auto& parts = Parts();
    // The index is not wrapped here, unlike in DocxPart. It can match at most one part, so the
    // replacement is moved from at most once; the other parts are copied from the array.
    for (std::size_t i = 0; i < parts.size(); ++i)
        archive.AddPart(parts[i].name, i == replaced ? std::move(replacement) : parts[i].xml, false);
    // A ZIP file's directory follows its entries, so the archive has to be closed before the bytes
    // are taken.
    archive.CloseArchive(false);
    const std::span<const Platform::BYTE> data = file.GetData();
    // Copied out because the file is local and ends with this call.
    return {data.begin(), data.end()};
}

} // namespace Fuzz
