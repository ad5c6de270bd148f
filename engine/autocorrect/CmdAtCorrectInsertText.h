// CmdAtCorrectInsertText: the typing command for a plain correction. It inserts its characters
// in place of the selection and merges only with corrections of its own class, never with the
// user's typing. Its undo leaves the selection where it was before the undo rather than where
// the corrected word was.
#pragma once

#include "editing/CmdInsertText.h"

#include <functional>

namespace Vantri {

class CUndoSelection;

class CmdAtCorrectInsertText : public CCmdInsertText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CmdAtCorrectInsertText(const WCHAR* text) : CCmdInsertText(text) {}

    // "Auto Correct".
    CString GetDescription(int maxLen) const override;
    void Undo() override;
    CmdAtCorrectInsertText* BaseClone() const override { return new CmdAtCorrectInsertText(*this); }

protected:
    CmdAtCorrectInsertText(const CmdAtCorrectInsertText& other) : CCmdInsertText(other) {}
};

// The undo of both correction commands: the base undo runs, then the live selection that the
// record belongs to gets back the place it had before.
void UndoCorrection(const CUndoSelection& record, const std::function<void()>& baseUndo);

} // namespace Vantri
