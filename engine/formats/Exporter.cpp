/*
 * Keeps the export formats in the order they were registered and answers from that order: which
 * format a file dialog index means, and which one renders a clipboard id. AddFormat drops null
 * formats, so the loops dereference each entry unchecked. Rendering runs on a clone, which keeps
 * the registered format free of the state of one export; CacheData renders at once, ToStgMedium on
 * request.
 */
#include "formats/Exporter.h"

#include "base/CodePages.h"
#include "formats/ExportFormatNative.h"
#include "formats/ExportFormatPlain.h"
#include "formats/FormatList.h"
#include "formats/Reports.h"
#include "formats/rtf/ExportFormatRtf.h"

#include <set>

namespace Vantri {

namespace {

// The plain-text formats of the default list, in their order: each encoding without soft
// returns, then each with them, so that copying puts the text without soft returns on the
// clipboard.
struct PlainDefault {
    int codePage;
    bool wantSoftLineBreaks;
};

constexpr PlainDefault c_plainDefaults[] = {
    {CExportFormatPlain::c_utf16, false}, {int(CP_UTF8), false}, {int(CP_UTF7), false}, {int(CP_ACP), false},
    {CExportFormatPlain::c_utf16, true},  {int(CP_UTF8), true},  {int(CP_UTF7), true},  {int(CP_ACP), true},
};

} // namespace

constinit const CRuntimeClass CExporter::s_runtimeClass =
    MakeRuntimeClass<CExporter, CObject>("Vantri::CExporter", NO_SCHEMA, nullptr);

CExporter::CExporter(CRoot*) {}

CExporter::~CExporter() = default;

CExporter::const_iterator CExporter::FromFile(int index) const {
    // Only file formats count: in a list of file, clipboard-only, file, index 1 finds the third
    // entry. A negative index comes back as end() without the report below.
    const const_iterator found = FindNthFormat(m_formats, index, c_isFileFormat);
    if (found == m_formats.end() && index >= 0)
        Verify(false, c_exporterNoFileFormat);
    return found;
}

CString CExporter::GetFileFilters() const { return JoinFileFilters(m_formats); }

void CExporter::AddDefaultFormats(bool withNative) {
    // Order is precedence here: a clipboard id shared by two formats goes to the one added
    // earlier.
    if (withNative)
        AddFormat(new CExportFormatNative());
    AddFormat(new CExportFormatRtf());
    for (const PlainDefault& plain : c_plainDefaults)
        AddFormat(new CExportFormatPlain(plain.codePage, plain.wantSoftLineBreaks, true));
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
        // An id counts as served once its first format was asked, whatever came of it; later
        // formats of that id are no fallback here, as they are in ToStgMedium.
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
        // The id is compared before cloning, so only matching formats are copied.
        if (format->IsOle() && format->GetClipboardFormat() == formatEtc->cfFormat &&
            format->Clone()->ToStgMedium(medium, formatEtc, selection))
            return true;
    }
    return false;
}

} // namespace Vantri
