// CImportFormat: one format that text can be imported from, out of a file or the clipboard. A
// registered format is a prototype: each import works on a Clone, gives it its source (a file
// name, an open file or a data object) and calls ImportAt once per part while HasMore says so.
#pragma once

#include "base/Clipboard.h"
#include "base/DataObjects.h"
#include "base/Files.h"
#include "base/Objects.h"
#include "base/Strings.h"
#include "base/Types.h"

#include <memory>

namespace Platform {
class COlePasteSpecialDialog;
}

namespace Vantri {
using Platform::COlePasteSpecialDialog;

class CGlyphSink;
class CRoot;
class ObjectFactory;

class CImportFormat : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The bonus that a file name with the format's extension adds to the confidence of its head.
    static constexpr int c_extensionBonus = 5;

    CImportFormat() = default;
    CImportFormat& operator=(const CImportFormat&) = delete;
    ~CImportFormat() override;

    Kernel::CPtr<CImportFormat> Clone() const { return BaseClone(); }

    ObjectFactory* GetObjectFactory() const { return m_objectFactory; }
    void SetObjectFactory(ObjectFactory* factory) { m_objectFactory = factory; }
    bool IsSkipSoftLineBreaks() const { return m_skipSoftLineBreaks; }
    bool IsRetainFormatting() const { return m_retainFormatting; }

    // Whether the name ends with the extension pattern without its first character ("*.rtf":
    // ".rtf"), case-sensitively; false without a pattern or a name.
    bool MatchesFileExtension(const WCHAR* fileName) const;

    // ---- virtual operations, in slot order ------------------------------------------------------
    virtual bool IsOle() const { return GetClipboardFormat() != 0; }
    virtual bool IsFile() const;
    virtual const WCHAR* GetDescription() const { return u""; }
    // A pattern such as "*.rtf"; empty for a format that files are not read in.
    virtual const WCHAR* GetFileExtensions() const { return u""; }
    // Empty unless a file format.
    virtual CString GetFileFilter() const;
    // 0 for a format that is not read from the clipboard.
    virtual CLIPFORMAT GetClipboardFormat() const { return 0; }
    // Whether the data object offers the format's data in some medium.
    virtual bool CanImport(COleDataObject* dataObject) const;
    // Whether the source holds a further part for another ImportAt.
    virtual bool HasMore() const { return false; }
    // The confidence of the head plus the extension bonus when the name matches.
    virtual int ImportConfidenceFile(const WCHAR* fileName, const char* head, int length) const;
    // How sure the format is that the head starts data of its own; 0: not at all.
    virtual int ImportConfidence(const char* head, int length) const { return 0; }
    // Reads from a copy of the data object's data of the format.
    virtual bool SetData(COleDataObject* dataObject);
    // Opens the file for reading; a file that cannot be opened is told in a message box and
    // answers false.
    virtual bool SetFilename(const WCHAR* fileName);
    // Prepares to read the open file, which the format does not own.
    virtual bool SetFile(CFile* file) = 0;
    // Takes the file over, then prepares to read it; the file held before goes only after the
    // format has let go of it.
    virtual bool SetFile(std::unique_ptr<CFile> file);
    // Offers the format in the paste-special dialog.
    virtual void AddTo(COlePasteSpecialDialog* dialog) const;
    virtual void PrepareArchive(CRoot* root) {}
    virtual void ImportAt(CGlyphSink* sink) = 0;
    virtual void SetRetainFormatting(bool retain) { m_retainFormatting = retain; }
    virtual void SetSkipSoftLineBreaks(bool skip) { m_skipSoftLineBreaks = skip; }

protected:
    // The settings and the object factory; the copy has no file.
    CImportFormat(const CImportFormat& other);

    virtual CImportFormat* BaseClone() const = 0;

private:
    std::unique_ptr<CFile> m_file;
    ObjectFactory* m_objectFactory = nullptr;
    bool m_skipSoftLineBreaks = false;
    bool m_retainFormatting = true;
};

} // namespace Vantri
