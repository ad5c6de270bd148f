// CCmdNoteAtts: replaces the document-wide settings of one kind of note, which the root's style
// sheet holds per kind, and keeps the settings it replaced for undo. Settings equal to the
// current ones change nothing and send no notice. The command refers to the root of the
// selection it ran on without owning it; before Do, or without settings, it does nothing.
#pragma once

#include "attributes/NoteAtts.h"
#include "editing/Cmd.h"

namespace Vantri {

class CRoot;

class CCmdNoteAtts : public CCmd {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CCmdNoteAtts(CNoteAtts* atts) : m_newAtts(atts) {}

    CString GetDescription(int maxLen) const override;
    bool CanUndo() const override { return true; }
    void Undo() override;
    void Redo() override;
    // A clone of the new settings; nothing replaced, no root.
    CCmdNoteAtts* BaseClone() const override;
    void Do(CSelection* selection) override;

    const CNoteAtts* GetOldAtts() const { return m_oldAtts.get(); }

private:
    void SetAtts(const CNoteAtts* atts, Kernel::CPtr<CNoteAtts>* place);

    Kernel::CPtr<CNoteAtts> m_newAtts;
    Kernel::CPtr<CNoteAtts> m_oldAtts;
    CRoot* m_root = nullptr;
};

} // namespace Vantri
