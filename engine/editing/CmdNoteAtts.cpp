/*
 * Swaps the settings for one kind of note in the root's style sheet. Do remembers the root,
 * because Undo and Redo get no selection to find it by. All three go through SetAtts, with the new
 * and old settings trading places as source and as keeper of what was replaced.
 */
#include "editing/CmdNoteAtts.h"

#include "attributes/StyleSheet.h"
#include "composition/NotePlacer.h"
#include "model/ChangeSession.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdNoteAtts::s_runtimeClass =
    MakeRuntimeClass<CCmdNoteAtts, CCmd>("CCmdNoteAtts", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 63;

} // namespace

CString CCmdNoteAtts::GetDescription(int) const { return LoadResourceString(c_description); }

CCmdNoteAtts* CCmdNoteAtts::BaseClone() const {
    return new CCmdNoteAtts(m_newAtts != nullptr ? m_newAtts->Clone() : nullptr);
}

void CCmdNoteAtts::Do(CSelection* selection) {
    m_root = selection != nullptr ? selection->GetRoot() : nullptr;
    SetAtts(m_newAtts.get(), &m_oldAtts);
}

void CCmdNoteAtts::Undo() { SetAtts(m_oldAtts.get(), &m_newAtts); }

void CCmdNoteAtts::Redo() { SetAtts(m_newAtts.get(), &m_oldAtts); }

void CCmdNoteAtts::SetAtts(const CNoteAtts* atts, Kernel::CPtr<CNoteAtts>* place) {
    if (m_root == nullptr || atts == nullptr)
        return;
    CStyleSheet* sheet = m_root->GetStyleSheet();
    CNoteAtts* current = sheet->GetNoteAtts(atts->GetType());
    if (current == nullptr)
        return;
    // The sheet takes a clone below, so the object it held stays as it is.
    *place = Kernel::CPtr<CNoteAtts>(current);
    // The place is filled before this test, so even a Do that changes nothing leaves Undo with
    // settings, which then compare equal and again change nothing.
    if (*current == *atts)
        return;
    sheet->SetNoteAtts(atts);
    CNotePlacer::Uncompose(m_root);
    CChangeSession session(m_root->GetRootSelection(), Change::Styles);
    session.Complete();
}

} // namespace Vantri
