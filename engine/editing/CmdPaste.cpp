/*
 * Supplies the two things a paste adds to the import command it derives from: the undo text and
 * the import format.
 */
#include "editing/CmdPaste.h"

#include "formats/ClipboardTransfer.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdPaste::s_runtimeClass =
    MakeRuntimeClass<CCmdPaste, CCmdBaseImport>("CCmdPaste", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_pasteDescription = 9;
constexpr UINT c_pasteSpecialDescription = 10;

} // namespace

CString CCmdPaste::GetDescription(int) const {
    return LoadResourceString(m_format != nullptr ? c_pasteSpecialDescription : c_pasteDescription);
}

// A null m_format goes through as it is, leaving the choice of format to NewPasteFormat.
Kernel::CPtr<CImportFormat> CCmdPaste::NewImportFormat(CSelection* selection) {
    return NewPasteFormat(selection->GetRoot(), m_data, m_format.get());
}

} // namespace Vantri
