// CCmdImportFile: replaces the selection with the content of a named file, read by the given
// import format or by the registered format that recognises the file.
#pragma once

#include "editing/CmdBaseImport.h"

namespace Vantri {

class CCmdImportFile : public CCmdBaseImport {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdImportFile(const CString& fileName, Kernel::CPtr<CImportFormat> format = nullptr)
        : m_format(std::move(format)), m_fileName(fileName) {}

    CString GetDescription(int maxLen) const override;
    CCmdImportFile* BaseClone() const override { return new CCmdImportFile(*this); }

protected:
    CCmdImportFile(const CCmdImportFile& other)
        : CCmdBaseImport(other), m_format(other.m_format), m_fileName(other.m_fileName) {}

    Kernel::CPtr<CImportFormat> NewImportFormat(CSelection* selection) override;

private:
    Kernel::CPtr<CImportFormat> m_format;
    CString m_fileName;
};

} // namespace Vantri
