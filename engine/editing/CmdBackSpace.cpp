/*
 * Makes a backward delete out of the delete-text command by giving it the shared character-left
 * mover, and folds a following backspace's deleted text and count into the earlier command.
 */
#include "editing/CmdBackSpace.h"

#include "editing/SelecterChars.h"

namespace Vantri {

constinit const CRuntimeClass CCmdBackSpace::s_runtimeClass =
    MakeRuntimeClass<CCmdBackSpace, CCmdDeleteText>("CCmdBackSpace", NO_SCHEMA, nullptr);

CCmdBackSpace::CCmdBackSpace(unsigned count) : CCmdDeleteText(CSelecterCharLeft::GetShared(), count) {}

bool CCmdBackSpace::CanMerge(const ZKCmd* next) const {
    if (next == nullptr || next->GetRuntimeClass() != &s_runtimeClass)
        return false;
    const auto* other = static_cast<const CCmdBackSpace*>(next);
    // A backspace that deleted nothing (at the start of the text) starts no merged step.
    if (GetDeletedRange().IsContiguous(other->GetDeletedRange()))
        return false;
    if (!GetDeletedRange().empty() || !other->GetDeletedRange().empty())
        return false;
    return GetOldSelection() == other->GetDeletedRange();
}

// The cast relies on CanMerge having compared the exact class. Counts add up, 1 and 1 giving 2,
// because BaseClone builds its copy from the count.
void CCmdBackSpace::Merge(ZKCmd* next) {
    auto* other = static_cast<CCmdBackSpace*>(next);
    GetDeletedTextRecord().Merge(other->GetDeletedText());
    AddCount(other->GetCount());
    SetOldSelection(other->GetOldSelection());
}

} // namespace Vantri
