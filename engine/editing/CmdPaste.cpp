#include "editing/CmdPaste.h"

#include "formats/Importer.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdPaste::s_runtimeClass =
    MakeRuntimeClass<CCmdPaste, CCmdBaseImport>("CCmdPaste", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_pasteDescription = 9;
constexpr UINT c_pasteSpecialDescription = 10;

// Lets go of the clipboard's data on every exit.
struct CReleasedData {
    COleDataObject data;
    ~CReleasedData() { data.Release(); }
};

} // namespace

CString CCmdPaste::GetDescription(int) const {
    return LoadResourceString(m_format != nullptr ? c_pasteSpecialDescription : c_pasteDescription);
}

Kernel::CPtr<CImportFormat> CCmdPaste::NewImportFormat(CSelection* selection) {
    CReleasedData clipboard;
    COleDataObject* data = m_data;
    if (data == nullptr) {
        if (!clipboard.data.AttachClipboard())
            ThrowFormatUnavailable();
        data = &clipboard.data;
    }
    Kernel::CPtr<CImportFormat> format = m_format;
    if (format == nullptr && selection->GetImporter() != nullptr)
        format = selection->GetImporter()->FindFormat(data);
    if (format == nullptr)
        ThrowFormatUnavailable();
    Kernel::CPtr<CImportFormat> clone = format->Clone();
    if (!clone->SetData(data))
        ThrowFormatUnavailable();
    clone->PrepareArchive(selection->GetRoot());
    return clone;
}

} // namespace Vantri
