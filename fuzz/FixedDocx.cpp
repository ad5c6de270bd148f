#include "FixedDocx.h"

#include "common/CompressionArchive.h"
#include "win/MemFile.h"

#include <array>

namespace Fuzz {

namespace {

using Platform::WCHAR;

constexpr const char* c_namespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

struct Part {
    const WCHAR* name;
    std::string xml;
};

const std::array<Part, c_docxParts>& Parts() {
    static const std::array<Part, c_docxParts> parts = {{
        {u"word/document.xml",
         std::string("<w:document") + c_namespaces +
             "><w:body><w:p><w:pPr><w:pStyle w:val=\"H1\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:framePr w:hAnchor=\"page\" w:wrap=\"around\"/></w:pPr><w:r><w:t>framed</w:t></w:r></w:p>"
             "<w:p><w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t xml:space=\"preserve\">a </w:t>"
             "<w:tab/><w:br/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>"
             "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p></w:body></w:document>"},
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
    }};
    return parts;
}

} // namespace

const std::string& DocxPart(std::size_t index) { return Parts()[index % c_docxParts].xml; }

std::vector<Platform::BYTE> DocxPackage(std::size_t replaced, std::string replacement) {
    Platform::CMemFile file;
    Platform::ZKCompressionArchive archive;
    archive.NewArchive(&file);
    const auto& parts = Parts();
    for (std::size_t i = 0; i < parts.size(); ++i)
        archive.AddPart(parts[i].name, i == replaced ? std::move(replacement) : parts[i].xml, false);
    archive.CloseArchive(false);
    const std::span<const Platform::BYTE> data = file.GetData();
    return {data.begin(), data.end()};
}

} // namespace Fuzz
