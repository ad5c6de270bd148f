// CCmdToggleOvertype: the Insert key's command. It flips the process-wide overtype flag through
// its controller, hiding the caret of the root's current selection meanwhile so that the host
// redraws it in the new mode. It changes no text and has no undo. It has no run-time class of its
// own.
#pragma once

#include "base/Strings.h"
#include "editing/Cmd.h"

namespace Vantri {

class CControllerKey;

class CCmdToggleOvertype : public CCmd {
public:
    // One reference on the controller.
    explicit CCmdToggleOvertype(CControllerKey* controller);

    // A fixed text, not a string resource.
    CString GetDescription(int maxLen) const override { return CString(u"No description"); }
    bool IsEdit() const override { return false; }
    bool IsSelectOnly() const override { return true; }
    CCmdToggleOvertype* BaseClone() const override { return new CCmdToggleOvertype(*this); }

    // On a target without a root only the flag flips.
    void Do(CSelection* selection) override;

protected:
    CCmdToggleOvertype(const CCmdToggleOvertype& other);
    ~CCmdToggleOvertype() override;

private:
    Kernel::CPtr<CControllerKey> m_controller;
};

} // namespace Vantri
