// DOCX packages built in memory from hand-written XML, for tests that import a whole package.
// The package holds "[Content_Types].xml" and "_rels/.rels" first, then the given parts in their
// order, each deflated; a given part of the same name replaces one of those two in its place.
// Open the bytes as a file with CMemFile(bytes.data(), UINT(bytes.size())), which reads them in
// place: they must outlive the file.
#pragma once

#include "common/CompressionArchive.h"
#include "win/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantri {
class CImportFormatDocX;
class CVantri;
class ObjectFactory;
} // namespace Vantri

namespace DocXTest {

// Part names as the package spells them ("word/document.xml"), with their XML.
using CPackageParts = std::vector<std::pair<std::string, std::string>>;

std::vector<Platform::BYTE> MakeDocXPackage(const CPackageParts& parts);

// A WordprocessingML part: the root element, which declares the prefixes the reader knows (w, r,
// mc, v, o, w10, wp, a, pic), around the content.
std::string WordPartXml(const std::string& root, const std::string& content);
// "w:document" with one "w:body" around the body's content.
std::string DocumentXml(const std::string& bodyContent);
// "w:styles" around the style declarations.
std::string StylesXml(const std::string& styles);

struct CRelationship {
    std::string id;
    std::string target;
    // The last segment of the relationship type's URI; the reader never looks at it.
    std::string type = "hyperlink";
    bool external = false;
};
// Ids and targets are written as given: escape '&', '<' and '"' in them yourself.
std::string RelationshipsXml(const std::vector<CRelationship>& relationships);

// Reads the package built of the parts into the end of the text through the format, the factory
// standing for the host's; a failure when the package does not open.
void ImportPackage(Vantri::CImportFormatDocX& format, const CPackageParts& parts, Vantri::CVantri& text,
                   Vantri::ObjectFactory* factory = nullptr);

// What the archive reports while the recorder lives.
class CReports {
public:
    CReports();
    ~CReports();
    CReports(const CReports&) = delete;
    CReports& operator=(const CReports&) = delete;
    struct CReport {
        Platform::LONG code;
        std::string text;
    };
    const std::vector<CReport>& Get() const { return m_reports; }
    std::vector<Platform::LONG> Codes() const;

private:
    Platform::ZKCompressionArchive::ReportHook m_previous;
    std::vector<CReport> m_reports;
};

} // namespace DocXTest
