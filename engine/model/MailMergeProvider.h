// CMailMergeProvider: the base of the host's mail-merge data sources. The engine keeps the name
// of the data source's file and the page bookkeeping; every data operation answers "nothing"
// here, and the host's subclass opens the file and supplies the records. Merge-field glyphs reach
// the provider through their layout and its root, whose base answers none.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class CMailMergeProvider : public ZKObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // No file; record, page and record on page -1.
    CMailMergeProvider() = default;
    ~CMailMergeProvider() override;

    virtual bool Init(bool);
    // A new base provider with this one's file name, initialised; it takes this one's current
    // record only when it reports being open. The caller owns it.
    virtual CMailMergeProvider* BaseClone() const;
    virtual bool IsOpen() const;
    virtual LONG GetNumberOfRecords() const;
    virtual LONG GetNumberOfFields();
    virtual LONG GetCurrentRecord() const;
    // The field's text in the current record.
    virtual CString GetField(const WCHAR* name);
    virtual ULONG GetFieldSize(const WCHAR* name) const;
    virtual const void* GetFieldData(const WCHAR* name) const;
    virtual USHORT GetFieldType(const WCHAR* name) const;
    virtual CString GetFieldName(LONG index);
    virtual int GetAllNames(CStringArray& names);
    virtual bool BeginMerge();
    virtual bool EndMerge();
    virtual bool HasEditorMethod();
    virtual bool Preview();
    virtual void SetFilename(const WCHAR* filename);
    // The base keeps its record: it has none to go to.
    virtual bool SetCurrentRecord(LONG record);
    virtual bool Editor(int);

    // The host keeps these up to date while it merges page by page; the engine does not read them.
    void SetPageIndex(LONG page, LONG recordOnPage);
    LONG GetCurrentPageIndex() const { return m_currentPageIndex; }
    LONG GetCurrentRecordOnPage() const { return m_currentRecordOnPage; }
    const CString& GetFilename() const { return m_filename; }

    // The file name alone, no schema.
    void Serialize(CArchive& ar) override;
    // "Filename"; an empty name is left out unless the node asks for every value.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CString m_filename;
    LONG m_currentRecord = -1;
    LONG m_currentPageIndex = -1;
    LONG m_currentRecordOnPage = -1;
};

} // namespace Vantri
