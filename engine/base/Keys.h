// The virtual keys and the keyboard's state as the host provides it: which keys are down, caps
// lock, and a scope with given keys down.
#pragma once

#include "win/KeyState.h"

namespace Vantri {
using Platform::CScopedKeyState;
using Platform::GetKeyState;
using Platform::GetKeyboardState;
using Platform::RequestCapsLockToggle;
using Platform::VK_BACK;
using Platform::VK_CAPITAL;
using Platform::VK_CONTROL;
using Platform::VK_DELETE;
using Platform::VK_DOWN;
using Platform::VK_END;
using Platform::VK_ESCAPE;
using Platform::VK_HOME;
using Platform::VK_INSERT;
using Platform::VK_LEFT;
using Platform::VK_NEXT;
using Platform::VK_PRIOR;
using Platform::VK_RETURN;
using Platform::VK_RIGHT;
using Platform::VK_SHIFT;
using Platform::VK_TAB;
using Platform::VK_UP;
using Platform::c_keyDown;
} // namespace Vantri
