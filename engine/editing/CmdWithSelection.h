// CCmdWithSelection: the base of every command that changes or reads text under a selection. Do
// hides the selection, records it and runs Apply; Undo and Redo put the recorded selection back
// on the live one (or on a selection of their own when it is gone) and run Unapply or Reapply.
// A subclass keeps the record current: after each step it stores the selection as it left it.
#pragma once

#include "editing/Cmd.h"
#include "editing/UndoSelection.h"

namespace Vantri {

class CCmdWithSelection : public CCmd {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // A selection with a root.
    bool CanRepeat(CObject* target) const override;
    void Undo() override;
    void Redo() override;
    void Do(CSelection* selection) override;

    virtual void Apply(CSelection* selection) = 0;
    virtual void Unapply(CSelection* selection) = 0;
    virtual void Reapply(CSelection* selection) { Apply(selection); }

protected:
    CCmdWithSelection() = default;
    // A copy has not run: it starts without a recorded selection.
    CCmdWithSelection(const CCmdWithSelection& other) : CCmd(other) {}

    const CUndoSelection& GetOldSelection() const { return m_oldSelection; }
    void SetOldSelection(const CUndoSelection& selection) {
        m_oldSelection = selection;
        m_recordedBeforeApply = false;
    }
    void SetOldSelection(const CSelection* selection) {
        m_oldSelection.Set(selection);
        m_recordedBeforeApply = false;
    }
    // While Do runs Apply and Apply has stored no selection yet: Do's record of the selection as
    // Apply received it, which an Apply that has not changed the selection may copy instead of
    // recording it again. Null otherwise.
    const CUndoSelection* GetRecordBeforeApply() const { return m_recordedBeforeApply ? &m_oldSelection : nullptr; }
    // Asked by Do before it records the selection: true when this run will merge into the
    // command the manager named (GetMergeCandidate). Do then records nothing, and the run itself
    // records what it needs should the merge be refused after all.
    virtual bool ExpectMerge(const CSelection*) { return false; }
    // The recorded column selection, when there is one, goes back on the selection.
    void RestoreColumnSelection(CSelection* selection) const;

private:
    // Undo and Redo: the step runs on the live selection with the record applied.
    template <class Step>
    void Replay(Step step);

    CUndoSelection m_oldSelection;
    bool m_recordedBeforeApply = false;
};

// Hides a selection for the length of a command's scope and shows it again on every exit.
class CHiddenSelection {
public:
    explicit CHiddenSelection(CSelection* selection);
    CHiddenSelection(const CHiddenSelection&) = delete;
    CHiddenSelection& operator=(const CHiddenSelection&) = delete;
    ~CHiddenSelection();

private:
    CSelection* m_selection;
};

} // namespace Vantri
