/*
 * Builds the default clipboard operations of an export format on its virtual SetFile,
 * PrepareArchive and Export. CacheData and ToStgMedium both go through RenderHGlobal, which binds
 * the format to a file in memory, exports, unbinds and gives the memory block to the caller.
 * DelayRenderData only announces the format and renders nothing.
 */
#include "formats/ExportFormat.h"

#include "base/DataObjects.h"
#include "base/MemFiles.h"
#include "formats/FormatList.h"
#include "model/Selection.h"

namespace Vantri {

namespace {

constexpr UINT c_clipboardGrowBytes = 4096;

FORMATETC GlobalMemoryFormat(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

constinit const CRuntimeClass CExportFormat::s_runtimeClass =
    MakeRuntimeClass<CExportFormat, CObject>("Vantri::CExportFormat", NO_SCHEMA, nullptr);

CExportFormat::~CExportFormat() = default;

CString CExportFormat::GetFileFilter() const {
    return IsFile() ? MakeFileFilter(GetDescription(), GetFileExtensions()) : CString();
}

void CExportFormat::CacheData(COleDataSource* source, CSelection* selection) {
    if (source == nullptr)
        return;
    if (const HGLOBAL block = RenderHGlobal(selection))
        source->CacheGlobalData(GetClipboardFormat(), block);
}

void CExportFormat::DelayRenderData(COleDataSource* source) {
    if (source == nullptr)
        return;
    const FORMATETC formatEtc = GlobalMemoryFormat(GetClipboardFormat());
    source->DelayRenderData(GetClipboardFormat(), &formatEtc);
}

bool CExportFormat::ToStgMedium(STGMEDIUM* medium, const FORMATETC* formatEtc, CSelection* selection) {
    if (medium == nullptr || formatEtc == nullptr || (formatEtc->tymed & TYMED_HGLOBAL) == 0 ||
        medium->hGlobal != nullptr)
        return false;
    const HGLOBAL block = RenderHGlobal(selection);
    if (block == nullptr)
        return false;
    // Filled in only once a block exists, so a failed rendering leaves the medium untouched. The
    // null pUnkForRelease means that whoever releases the medium frees the block.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return true;
}

HGLOBAL CExportFormat::RenderHGlobal(CSelection* selection) {
    CSharedFile file(GMEM_MOVEABLE, c_clipboardGrowBytes);
    SetFile(&file, true);
    try {
        PrepareArchive(selection != nullptr ? selection->GetRoot() : nullptr);
        Export(selection);
    } catch (...) {
        // The file goes with this frame: the format must not stay bound to it.
        try {
            // A second failure while unbinding is swallowed, so that the caller gets the exception
            // that stopped the export.
            SetFile(nullptr, false);
        } catch (...) {
        }
        throw;
    }
    // Must precede Detach: unbinding finishes the output, and bytes still held back would
    // otherwise miss the block.
    SetFile(nullptr, false);
    return file.Detach();
}

} // namespace Vantri
