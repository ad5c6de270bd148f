/*
 * Replaces one style name by another in the style sheet and, when asked, in the text. Apply clones
 * the whole sheet before touching it; Unapply assigns the clone back and then restores the
 * retagged text. A saved sheet also serves as the sign that the last Apply went through.
 */
#include "editing/CmdReplaceStyle.h"

#include "model/ChangeSession.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdReplaceStyle::s_runtimeClass =
    MakeRuntimeClass<CCmdReplaceStyle, CCmdWithSelection>("CCmdReplaceStyle", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_deleteDescription = 4;
constexpr UINT c_renameDescription = 17;

} // namespace

CString CCmdReplaceStyle::GetDescription(int) const {
    return LoadResourceString(m_deleteOld ? c_deleteDescription : c_renameDescription);
}

void CCmdReplaceStyle::Apply(CSelection* selection) {
    m_retagger.Clear();
    // Cleared before the checks, so that after a refused Apply the Unapply finds no sheet and
    // restores only the column selection.
    m_savedSheet = nullptr;
    CRoot* root = selection->GetRoot();
    if (root == nullptr || !root->GetStyleSheet()->CanReplace(m_oldName, m_newName, m_deleteOld))
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    ApplyStyleSheet(sheet);
    UpdateAllVantris(root);
    sheet->RefreshAllAtts();
    session.Complete();
}

void CCmdReplaceStyle::ApplyStyleSheet(CStyleSheet* sheet) {
    // The clone has to come before Remove and Replace, as both change the sheet.
    m_savedSheet = Kernel::CPtr<CStyleSheet>(sheet->Clone());
    if (m_deleteOld)
        sheet->Remove(m_oldName);
    sheet->Replace(m_oldName, m_newName, CString());
}

void CCmdReplaceStyle::UpdateAllVantris(CRoot* root) {
    if (m_updateText)
        m_retagger.Retag(root, m_oldName, m_newName);
}

void CCmdReplaceStyle::Unapply(CSelection* selection) {
    CRoot* root = selection->GetRoot();
    if (root == nullptr || m_savedSheet == nullptr) {
        RestoreColumnSelection(selection);
        return;
    }
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    UnapplyStyleSheet(root->GetStyleSheet());
    m_retagger.Restore();
    RestoreColumnSelection(selection);
    session.Complete();
}

// Assigns into the sheet object the root already holds, so pointers to that sheet stay valid.
void CCmdReplaceStyle::UnapplyStyleSheet(CStyleSheet* sheet) { *sheet = *m_savedSheet; }

} // namespace Vantri
