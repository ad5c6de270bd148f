// CCmdDeleteText: deletes the selection and, as often as its count asks, the unit its selecter
// moves over (a character, a word); a selection counts as one unit. Undo gives every deleted glyph
// back with its attributes and selects what was selected before.
#pragma once

#include "editing/CmdWithSelection.h"
#include "editing/Selecter.h"
#include "editing/UndoText.h"

#include <memory>

namespace Vantri {

class CCmdDeleteText : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // With the shared character-right mover.
    explicit CCmdDeleteText(unsigned count = 1);
    // One reference on the selecter; a null one deletes the selection only.
    CCmdDeleteText(CSelecter* selecter, unsigned count);

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    CCmdDeleteText* BaseClone() const override { return new CCmdDeleteText(*this); }

    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    unsigned GetCount() const { return m_count; }
    const CUndoText& GetDeletedText() const { return *m_deletedText; }

protected:
    // The selecter and the count; a new empty record and no recorded selections.
    CCmdDeleteText(const CCmdDeleteText& other);
    ~CCmdDeleteText() override;

    const CUndoSelection& GetDeletedRange() const { return m_deletedRange; }
    CUndoText& GetDeletedTextRecord() { return *m_deletedText; }
    void AddCount(unsigned count) { m_count += count; }

private:
    Kernel::CPtr<CSelecter> m_selecter;
    std::unique_ptr<CUndoText> m_deletedText;
    CUndoSelection m_deletedRange;
    unsigned m_count;
};

} // namespace Vantri
