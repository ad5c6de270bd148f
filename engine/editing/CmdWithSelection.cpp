/*
 * Gives commands on a selection their common frame. Do hides the selection, records it unless a
 * merge is expected, and calls the subclass's Apply. Undo and Redo share Replay, which puts the
 * record back on a selection before the subclass's step works on it.
 */
#include "editing/CmdWithSelection.h"

#include "editing/Cmd.h"
#include "model/Selection.h"

#include <optional>

namespace Vantri {

constinit const CRuntimeClass CCmdWithSelection::s_runtimeClass =
    MakeRuntimeClass<CCmdWithSelection, CCmd>("CCmdWithSelection", NO_SCHEMA, nullptr);

// Null is accepted because Do sets up the guard before it checks its selection.
CHiddenSelection::CHiddenSelection(CSelection* selection) : m_selection(selection) {
    if (m_selection != nullptr)
        m_selection->HideForCommand();
}

CHiddenSelection::~CHiddenSelection() {
    if (m_selection != nullptr)
        m_selection->Show(true);
}

bool CCmdWithSelection::CanRepeat(CObject* target) const {
    const CSelection* selection = DynamicDownCast<CSelection>(target);
    return selection != nullptr && selection->GetRoot() != nullptr;
}

void CCmdWithSelection::Do(CSelection* selection) {
    const CHiddenSelection hidden(selection);
    // The merge drops the record of a run that merges: such a run records only when it must.
    const bool merging = ExpectMerge(selection);
    if (!merging)
        m_oldSelection.Set(selection);
    if (!Verify(selection != nullptr && selection->GetRoot() != nullptr, c_cmdNoSelection))
        return;
    // Resetting in a destructor covers an Apply that throws; a flag left true would make
    // GetRecordBeforeApply hand out the record outside the run.
    struct CRecordBeforeApply {
        bool& recorded;
        ~CRecordBeforeApply() { recorded = false; }
    };
    // A merging run has recorded nothing, so GetRecordBeforeApply must answer null for it.
    m_recordedBeforeApply = !merging;
    const CRecordBeforeApply scope{m_recordedBeforeApply};
    Apply(selection);
}

template <class Step>
void CCmdWithSelection::Replay(Step step) {
    // Without a recorded position there is nowhere to work, so the step is not run.
    if (!m_oldSelection.HasPosition())
        return;
    // The text is restored even when the live selection is gone.
    std::optional<CSelection> local;
    CSelection* selection = m_oldSelection.GetSelection();
    if (selection == nullptr)
        selection = &local.emplace();
    // Declared after local, so it is destroyed first: its destructor still calls Show on the
    // selection that local may hold.
    const CHiddenSelection hidden(selection);
    m_oldSelection.Apply(selection);
    step(selection);
}

void CCmdWithSelection::Undo() {
    Replay([this](CSelection* selection) { Unapply(selection); });
}

void CCmdWithSelection::Redo() {
    Replay([this](CSelection* selection) { Reapply(selection); });
}

void CCmdWithSelection::RestoreColumnSelection(CSelection* selection) const {
    if (m_oldSelection.IsColumnSelection())
        m_oldSelection.Apply(selection);
}

} // namespace Vantri
