#include "autocorrect/CmdAtCorrectInsertText.h"

#include "editing/UndoSelection.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

#include <optional>

namespace Vantri {

namespace {
constexpr UINT c_description = 136;  // "Auto Correct"
} // namespace

constinit const CRuntimeClass CmdAtCorrectInsertText::s_runtimeClass =
    MakeRuntimeClass<CmdAtCorrectInsertText, CCmdInsertText>("CmdAtCorrectInsertText", NO_SCHEMA, nullptr);

CString CmdAtCorrectInsertText::GetDescription(int) const { return LoadResourceString(c_description); }

void CmdAtCorrectInsertText::Undo() {
    UndoCorrection(GetOldSelection(), [this] { CCmdInsertText::Undo(); });
}

void UndoCorrection(const CUndoSelection& record, const std::function<void()>& baseUndo) {
    // The base undo moves the selection onto the corrected word; the user stays where he was.
    CSelection* live = record.GetSelection();
    std::optional<CSelection> before;
    if (live != nullptr)
        before.emplace(*live);
    baseUndo();
    if (live != nullptr)
        *live = *before;
}

} // namespace Vantri
