/*
 * Builds a DOCX package as bytes in memory and feeds it to the importer. The XML helpers wrap
 * hand-written snippets in the roots and namespace declarations a part needs, MakeDocXPackage zips
 * the resulting parts behind generated content types and package relationships, and ImportPackage
 * opens those bytes and reads them into a text through a sink. CReports stands apart from that
 * path: it takes over the archive's report hook for as long as it lives.
 */
#include "DocXPackage.h"

#include "common/CompressionArchive.h"
#include "formats/docx/ImportFormatDocX.h"
#include "model/GlyphSink.h"
#include "model/Vantri.h"
#include "win/MemFile.h"
#include "win/String.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace DocXTest {

namespace {

using Platform::CString;

const char* const c_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// Ends in a slash so that a type's last segment can be appended directly, as in "officeDocument"
// or a relationship's "image".
const char* const c_relationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Content types of the parts the importer reads; other parts fall under the XML default.
const std::map<std::string, std::string>& KnownContentTypes() {
    static const std::map<std::string, std::string> types = {
        {"word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"},
        {"word/footnotes.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"},
        {"word/endnotes.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"},
    };
    return types;
}

// The "rels" and "xml" defaults cover parts by their extension, and an override is written just
// for the given parts found in the known table. A package with "word/document.xml" and
// "word/theme.xml" therefore gets one override, for the document. Part names in the map have no
// leading slash, so it is added here.
std::string ContentTypesXml(const CPackageParts& parts) {
    std::string xml = std::string(c_declaration) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\""
                      " ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const auto& [name, content] : parts) {
        const auto known = KnownContentTypes().find(name);
        if (known != KnownContentTypes().end())
            xml += "<Override PartName=\"/" + name + "\" ContentType=\"" + known->second + "\"/>";
    }
    return xml + "</Types>";
}

std::string PackageRelationshipsXml() {
    return std::string(c_declaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" + c_relationshipTypes + "officeDocument\" Target=\"word/document.xml\"/>"
           "</Relationships>";
}

} // namespace

// A failed step is recorded by EXPECT_TRUE and the build goes on, so the caller still gets bytes
// back, possibly of a broken package, and the test is marked failed.
std::vector<Platform::BYTE> MakeDocXPackage(const CPackageParts& parts) {
    Platform::CMemFile file;
    Platform::ZKCompressionArchive archive;
    EXPECT_TRUE(archive.NewArchive(&file));
    EXPECT_TRUE(archive.AddPart(u"[Content_Types].xml", ContentTypesXml(parts)));
    EXPECT_TRUE(archive.AddPart(u"_rels/.rels", PackageRelationshipsXml()));
    for (const auto& [name, content] : parts)
        EXPECT_TRUE(archive.AddPart(CString::FromUtf8(name).GetString(), content)) << name;
    // Closing must come before the bytes are taken: a zip's central directory stands at its end,
    // and a reader finds the parts through it.
    EXPECT_TRUE(archive.CloseArchive(false));
    const auto data = file.GetData();
    // The bytes are copied out because the memory file is local and ends with this function.
    return std::vector<Platform::BYTE>(data.begin(), data.end());
}

std::string WordPartXml(const std::string& root, const std::string& content) {
    return std::string(c_declaration) + "<" + root +
           " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
           " xmlns:v=\"urn:vml\""
           " xmlns:o=\"urn:vml:office\""
           " xmlns:w10=\"urn:vml:word\""
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">" +
           content + "</" + root + ">";
}

std::string DocumentXml(const std::string& bodyContent) {
    return WordPartXml("w:document", "<w:body>" + bodyContent + "</w:body>");
}

std::string StylesXml(const std::string& styles) { return WordPartXml("w:styles", styles); }

std::string RelationshipsXml(const std::vector<CRelationship>& relationships) {
    std::string xml = std::string(c_declaration) +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const CRelationship& relationship : relationships) {
        xml += "<Relationship Id=\"" + relationship.id + "\" Type=\"" + c_relationshipTypes + relationship.type +
               "\" Target=\"" + relationship.target + "\"";
        if (relationship.external)
            xml += " TargetMode=\"External\"";
        xml += "/>";
    }
    return xml + "</Relationships>";
}

// The factory is set on every call, so the default null also takes away a factory that an earlier
// import left on the same format.
void ImportPackage(Vantri::CImportFormatDocX& format, const CPackageParts& parts, Vantri::CVantri& text,
                   Vantri::ObjectFactory* factory) {
    // Declared before the file, so the vector is destroyed after it and the bytes read in place
    // stay valid through the import.
    std::vector<Platform::BYTE> bytes = MakeDocXPackage(parts);
    Platform::CMemFile file(bytes.data(), Platform::UINT(bytes.size()));
    if (!format.SetFile(&file)) {
        ADD_FAILURE() << "the package does not open";
        return;
    }
    format.SetObjectFactory(factory);
    const std::unique_ptr<Vantri::CGlyphSink> sink(text.NewSink());
    format.ImportAt(sink.get());
}

// The hook captures this recorder's address, which is why copying is deleted. Recorders may nest
// when they end in reverse order of creation, since each one puts back the hook it found.
CReports::CReports()
    : m_previous(Platform::ZKCompressionArchive::SetReportHook(
          [this](Platform::LONG code, const Platform::CString& text) { m_reports.push_back({code, text.ToUtf8()}); })) {}

CReports::~CReports() { Platform::ZKCompressionArchive::SetReportHook(m_previous); }

// The codes stand in the order of the reports, repeated ones included, so a test can compare the
// whole sequence at once.
std::vector<Platform::LONG> CReports::Codes() const {
    std::vector<Platform::LONG> codes;
    for (const CReport& report : m_reports)
        codes.push_back(report.code);
    return codes;
}

} // namespace DocXTest
