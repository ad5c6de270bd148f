/*
 * Synchronizes the root's style sheet with m_source and can take that back. Apply clones the sheet
 * before changing it, and Unapply assigns the clone's content to the same sheet object. Both
 * refresh the attributes after the change and before the session completes.
 */
#include "editing/CmdSyncStyleSheet.h"

#include "model/ChangeSession.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdSyncStyleSheet::s_runtimeClass =
    MakeRuntimeClass<CCmdSyncStyleSheet, CCmdWithSelection>("CCmdSyncStyleSheet", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 16;

} // namespace

CString CCmdSyncStyleSheet::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdSyncStyleSheet::Apply(CSelection* selection) {
    // Cleared first, so that an Apply that stops early leaves Unapply nothing to restore, even if
    // an earlier run had saved a sheet.
    m_savedSheet = nullptr;
    CRoot* root = selection->GetRoot();
    if (root == nullptr || !Verify(m_source != nullptr, c_syncStyleSheetNoSource))
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    // Must come before Synchronize, which alters the sheet in place.
    m_savedSheet = Kernel::CPtr<CStyleSheet>(sheet->Clone());
    sheet->Synchronize(*m_source);
    sheet->RefreshAllAtts();
    session.Complete();
}

void CCmdSyncStyleSheet::Unapply(CSelection* selection) {
    CRoot* root = selection->GetRoot();
    if (root == nullptr || m_savedSheet == nullptr)
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    *sheet = *m_savedSheet;
    sheet->RefreshAllAtts();
    RestoreColumnSelection(selection);
    session.Complete();
}

} // namespace Vantri
