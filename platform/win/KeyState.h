// The keyboard's state as the engine reads it at the time of a call: whether Ctrl or Shift is down
// while a key message is turned into a command, whether caps lock is on. There is no message
// queue to ask, so the host installs a provider; without one no key is down. A provider answers
// for every thread. The engine never synthesises input: switching caps lock is a request the host
// may carry out, which by default is only counted.
#pragma once

#include "win/WinTypes.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace Platform {

// The virtual-key codes the engine names.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;

// GetKeyState's answer: the high bit (a negative value) while the key is down, the low bit while a
// toggle key (caps lock) is on.
inline constexpr SHORT c_keyDown = SHORT(0x8000);
inline constexpr SHORT c_keyToggled = SHORT(0x0001);

using KeyStateProvider = std::function<SHORT(int virtualKey)>;

// 0 for every key without a provider.
SHORT GetKeyState(int virtualKey);
// An empty provider restores the default; answers the one it replaces.
KeyStateProvider SetKeyStateProvider(KeyStateProvider provider);

// The state of all 256 virtual keys, each 0x80 while down and 0x01 while toggled on, from the
// provider.
void GetKeyboardState(BYTE (&state)[256]);

// Asks the host to switch caps lock; without a handler the request is counted.
using CapsLockHandler = std::function<void()>;
void RequestCapsLockToggle();
// An empty handler restores the counting default; answers the one it replaces.
CapsLockHandler SetCapsLockHandler(CapsLockHandler handler);
// The requests the counting default has taken since the process started.
int GetCapsLockToggleRequests();

// For a scope, exactly the given keys are down (and no toggle is on); the previous provider comes
// back when it ends. Scopes nest.
class CScopedKeyState {
public:
    explicit CScopedKeyState(std::initializer_list<int> down) : CScopedKeyState(std::vector<int>(down)) {}
    explicit CScopedKeyState(std::vector<int> down);
    CScopedKeyState(const CScopedKeyState&) = delete;
    CScopedKeyState& operator=(const CScopedKeyState&) = delete;
    ~CScopedKeyState();

private:
    KeyStateProvider m_previous;
};

} // namespace Platform
