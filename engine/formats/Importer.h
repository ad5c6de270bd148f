// CImporter: a root's registry of import formats, in registration order. It answers which
// formats a file dialog or the paste-special dialog offers, and which format fits a file (by its
// head and extension) or a clipboard data object. What it answers is the registered prototype:
// callers Clone it before they give it a source.
#pragma once

#include "formats/ImportFormat.h"

#include <vector>

namespace Vantri {

class CRoot;
class ObjectFactory;

class CImporter : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using Formats = std::vector<Kernel::CPtr<CImportFormat>>;
    using const_iterator = Formats::const_iterator;

    // Bytes of a file's head that detection reads; plain-text detection reads up to the bound.
    static constexpr int c_headLength = 48;
    static constexpr int c_plainContentBound = 64 * 1024;

    // The root is not kept; every format added gets the object factory.
    CImporter(CRoot* root, ObjectFactory* objectFactory);
    CImporter(const CImporter&) = delete;
    CImporter& operator=(const CImporter&) = delete;
    ~CImporter() override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // The filters of the file formats for a file dialog; a filter's position is its file index.
    virtual CString GetFileFilters() const;
    // For a negative index, whether any format can import the data object; otherwise whether
    // the clipboard format at that index can.
    virtual bool CanImport(COleDataObject* dataObject, int index) const;
    // The formats of the engine, the native binary run format among them when asked for.
    virtual void AddDefaultFormats(bool withNative);
    virtual void AddFormat(Kernel::CPtr<CImportFormat> format);
    virtual void AddOleFormatsTo(COlePasteSpecialDialog* dialog) const;

    // By file (clipboard) format index; null for a negative index or, reported for files, one
    // past the last.
    Kernel::CPtr<CImportFormat> FromFile(int index) const;
    Kernel::CPtr<CImportFormat> FromOle(int index) const;
    // The first format of the highest confidence, at least the minimum, for the file's head and
    // name: read from the open file when one is given (left where it stood), else from the named
    // file. Null for a refused head.
    Kernel::CPtr<CImportFormat> FindFormat(const WCHAR* fileName, int minConfidence, CFile* file) const;
    // The first clipboard format of the id.
    Kernel::CPtr<CImportFormat> FindFormat(CLIPFORMAT format) const;
    // The first format that can import the data object.
    Kernel::CPtr<CImportFormat> FindFormat(COleDataObject* dataObject) const;
    // As FindFormat, over the file's content up to the bound and with positive confidences only.
    Kernel::CPtr<CImportFormat> FindPlainFormat(const WCHAR* fileName) const;

    bool empty() const { return m_formats.empty(); }
    const_iterator begin() const { return m_formats.begin(); }
    const_iterator end() const { return m_formats.end(); }

private:
    // Each answers the new format's file (clipboard) format index.
    int AddFileFormat(Kernel::CPtr<CImportFormat> format);
    int AddOleFormat(Kernel::CPtr<CImportFormat> format);
    // Heads of documents that are text in no format here.
    static bool IsExcludedFormat(const char* head, int length);
    // The first format whose confidence exceeds the threshold and every later one's.
    Kernel::CPtr<CImportFormat> MostConfident(const WCHAR* fileName, const char* head, int length,
                                              long long threshold) const;

    Formats m_formats;
    ObjectFactory* m_objectFactory;
};

} // namespace Vantri
