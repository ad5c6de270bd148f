// CCmdBackSpace: the delete command of the Backspace key, moving over the character before the
// caret. Backspaces pressed one after another at a caret merge into one undo step, which gives
// back every deleted character and puts the caret where the first backspace was pressed.
#pragma once

#include "editing/CmdDeleteText.h"

namespace Vantri {

class CCmdBackSpace : public CCmdDeleteText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // With the shared character-left mover.
    explicit CCmdBackSpace(unsigned count = 1);

    bool CanMerge(const ZKCmd* next) const override;
    void Merge(ZKCmd* next) override;
    CCmdBackSpace* BaseClone() const override { return new CCmdBackSpace(GetCount()); }
};

} // namespace Vantri
