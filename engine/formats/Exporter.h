// CExporter: a root's registry of export formats, in registration order. It answers which
// formats a file dialog offers and puts a selection on the clipboard, each clipboard format id
// rendered by the first format registered with it. Every use works on a clone.
#pragma once

#include "formats/ExportFormat.h"

#include <vector>

namespace Vantri {

class CRoot;
class CSelection;

class CExporter : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using Formats = std::vector<Kernel::CPtr<CExportFormat>>;
    using const_iterator = Formats::const_iterator;

    // The root is not kept.
    explicit CExporter(CRoot* root);
    CExporter(const CExporter&) = delete;
    CExporter& operator=(const CExporter&) = delete;
    ~CExporter() override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // The format at the file format index; end() for a negative index and, reported, one past
    // the last.
    virtual const_iterator FromFile(int index) const;
    virtual CString GetFileFilters() const;
    virtual void AddDefaultFormats(bool withNative);
    virtual void AddFormat(Kernel::CPtr<CExportFormat> format);
    // A clone of the format there; null for end().
    virtual Kernel::CPtr<CExportFormat> NewFormat(const_iterator at) const;
    // Renders the selection now in every clipboard format id, once each.
    virtual void CacheData(COleDataSource* source, CSelection* selection);
    // Offers every clipboard format for rendering when asked for.
    virtual void DelayRenderData(COleDataSource* source);
    // Renders the requested id, by the first format of that id that succeeds.
    virtual bool ToStgMedium(STGMEDIUM* medium, const FORMATETC* formatEtc, CSelection* selection);

    bool empty() const { return m_formats.empty(); }
    const_iterator begin() const { return m_formats.begin(); }
    const_iterator end() const { return m_formats.end(); }

private:
    Formats m_formats;
};

} // namespace Vantri
