#include "formats/Exporter.h"

#include "formats/ExportFormatNative.h"
#include "formats/FormatList.h"

#include <set>

namespace Vantri {

constinit const CRuntimeClass CExporter::s_runtimeClass =
    MakeRuntimeClass<CExporter, CObject>("Vantri::CExporter", NO_SCHEMA, nullptr);

CExporter::CExporter(CRoot*) {}

CExporter::~CExporter() = default;

CExporter::const_iterator CExporter::FromFile(int index) const {
    const const_iterator found = FindNthFormat(m_formats, index, c_isFileFormat);
    if (found == m_formats.end() && index >= 0)
        Verify(false, "Exporter", 102);
    return found;
}

CString CExporter::GetFileFilters() const { return JoinFileFilters(m_formats); }

void CExporter::AddDefaultFormats(bool withNative) {
    // RTF and the eight plain-text variants follow, in that order, once they can write composed
    // text.
    if (withNative)
        AddFormat(new CExportFormatNative());
}

void CExporter::AddFormat(Kernel::CPtr<CExportFormat> format) {
    if (format)
        m_formats.push_back(std::move(format));
}

Kernel::CPtr<CExportFormat> CExporter::NewFormat(const_iterator at) const {
    return at != m_formats.end() ? (*at)->Clone() : nullptr;
}

void CExporter::CacheData(COleDataSource* source, CSelection* selection) {
    std::set<CLIPFORMAT> served;
    for (const auto& format : m_formats) {
        if (!format->IsOle() || served.contains(format->GetClipboardFormat()))
            continue;
        format->Clone()->CacheData(source, selection);
        served.insert(format->GetClipboardFormat());
    }
}

void CExporter::DelayRenderData(COleDataSource* source) {
    for (const auto& format : m_formats) {
        if (format->IsOle())
            format->DelayRenderData(source);
    }
}

bool CExporter::ToStgMedium(STGMEDIUM* medium, const FORMATETC* formatEtc, CSelection* selection) {
    if (formatEtc == nullptr)
        return false;
    for (const auto& format : m_formats) {
        if (format->IsOle() && format->GetClipboardFormat() == formatEtc->cfFormat &&
            format->Clone()->ToStgMedium(medium, formatEtc, selection))
            return true;
    }
    return false;
}

} // namespace Vantri
