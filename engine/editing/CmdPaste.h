// CCmdPaste: replaces the selection with the data of the clipboard, or of a given data object, in
// the given import format or in the first registered format that takes the data. A copy reads
// the clipboard, so a repeated paste pastes what the clipboard holds then.
#pragma once

#include "editing/CmdBaseImport.h"

namespace Vantri {

class CCmdPaste : public CCmdBaseImport {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The data object is not owned; null reads the clipboard.
    explicit CCmdPaste(Kernel::CPtr<CImportFormat> format = nullptr, COleDataObject* data = nullptr)
        : m_format(std::move(format)), m_data(data) {}

    // "Paste Special" when a format was given.
    CString GetDescription(int maxLen) const override;
    CCmdPaste* BaseClone() const override { return new CCmdPaste(*this); }

protected:
    CCmdPaste(const CCmdPaste& other) : CCmdBaseImport(other), m_format(other.m_format) {}

    Kernel::CPtr<CImportFormat> NewImportFormat(CSelection* selection) override;

private:
    Kernel::CPtr<CImportFormat> m_format;
    COleDataObject* m_data = nullptr;
};

} // namespace Vantri
