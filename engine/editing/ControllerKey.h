// CControllerKey: turns the host's key-down and character messages into commands: characters
// into typing or overtyping, Backspace and Delete into deletions, the caret keys into select
// commands, Insert into the command that switches overtype mode. It runs nothing itself: it
// answers a new command (count 0, for the host's counted pointer and command manager) or null
// when the message means nothing to it. Ctrl and Shift are read at the time of the call through
// the platform's keyboard state (win/KeyState.h).
//
// Each root owns one controller, made by its factory; overtype mode is one flag for the whole
// process. The selecters it hands out are shared by every controller, except the line up and line
// down ones, which it makes anew for each key because each remembers its own column.
#pragma once

#include "base/Objects.h"
#include "base/Report.h"
#include "win/KeyState.h"

namespace Vantri {

class CCmd;
class CSelecter;

// The report of a key that GetSelecter has no mover for.
inline constexpr CReport c_controllerKeyUnknownKey{"ControllerKey", 139};

class CControllerKey : public CObject, public Kernel::CRefCount {
public:
    CControllerKey() = default;
    ~CControllerKey() override;

    // The process-wide overtype flag, false at start.
    virtual bool IsOvertype() const;
    virtual void SetIsOvertype(bool overtype);
    // The message's arguments: the virtual-key code or character, the repeat count and the
    // message flags, which no operation reads.
    virtual CCmd* OnKeyDown(unsigned vk, unsigned repeat, unsigned flags);
    // 8, 27 and 127 give nothing (the Backspace and Delete keys come as key-downs); 13 types a
    // paragraph end.
    virtual CCmd* OnChar(unsigned ch, unsigned repeat, unsigned flags);

protected:
    virtual CCmd* OnDelete(unsigned vk, unsigned repeat);
    virtual CCmd* OnCaretMove(unsigned vk, unsigned repeat);
    // A key outside the caret and delete keys is reported and moves nothing.
    virtual Kernel::CPtr<CSelecter> GetSelecter(unsigned vk, bool ctrl);
};

} // namespace Vantri
