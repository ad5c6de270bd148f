// CExportFormat: one format that a selection or a range can be written in, to a file or the
// clipboard. A registered format is a prototype: each export works on a Clone, binds it to an
// output file (SetFile), writes (Export, ExportRange) and finishes by binding no file.
#pragma once

#include "base/Clipboard.h"
#include "base/DataObjects.h"
#include "base/Files.h"
#include "base/Objects.h"
#include "base/Strings.h"
#include "model/LogPos.h"

namespace Vantri {

class CLayout;
class CRoot;
class CSelection;

class CExportFormat : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CExportFormat() = default;
    CExportFormat& operator=(const CExportFormat&) = delete;
    ~CExportFormat() override;

    Kernel::CPtr<CExportFormat> Clone() const { return BaseClone(); }

    // ---- virtual operations, in slot order ------------------------------------------------------
    virtual bool IsOle() const { return GetClipboardFormat() != 0; }
    virtual bool IsFile() const { return !GetFileExtensions().IsEmpty(); }
    virtual CString GetDescription() const { return CString(); }
    // A pattern such as "*.rtf"; empty for a format that files are not written in.
    virtual CString GetFileExtensions() const { return CString(); }
    // Empty unless a file format.
    virtual CString GetFileFilter() const;
    // 0 for a format that is not put on the clipboard.
    virtual CLIPFORMAT GetClipboardFormat() const { return 0; }
    // Binds the format to an open output file (true: rendering for the clipboard); a null file
    // finishes the output, written and flushed whole, and unbinds it.
    virtual void SetFile(CFile* file, bool forClipboard) = 0;
    virtual void PrepareArchive(CRoot* root) {}
    // Renders the selection now and hands the block to the source under the format's id.
    virtual void CacheData(COleDataSource* source, CSelection* selection);
    // Offers the format's id for rendering when asked for (ToStgMedium).
    virtual void DelayRenderData(COleDataSource* source);
    // Renders the selection into global memory in the empty medium. False, the medium as it was,
    // when global memory is not among the media asked for, the medium already holds a block, or
    // nothing was rendered.
    virtual bool ToStgMedium(STGMEDIUM* medium, const FORMATETC* formatEtc, CSelection* selection);
    virtual void Export(CSelection* selection) = 0;
    // The layout may be null for formats that walk the logical model.
    virtual void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) = 0;

protected:
    CExportFormat(const CExportFormat& other) : CObject(other), Kernel::CRefCount(other) {}

    virtual CExportFormat* BaseClone() const = 0;

    // The selection rendered into a new block; null when nothing was written.
    HGLOBAL RenderHGlobal(CSelection* selection);
};

} // namespace Vantri
