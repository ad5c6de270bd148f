/*
 * Answers key-state queries through a callback the host installs, and passes on or counts requests
 * to switch caps lock. One process-wide record, guarded by one mutex, holds both callbacks and the
 * counter. Each setter swaps its callback in and hands the old one back, which is how a scoped
 * state restores what it replaced.
 */
#include "win/KeyState.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Platform {

namespace {

struct Provider {
    std::mutex mutex;
    KeyStateProvider provider;
    CapsLockHandler capsLock;
    int capsLockRequests = 0;
};

// Built on first use, so calls made while other statics are being initialised find it ready.
Provider& GetProvider() {
    static Provider provider;
    return provider;
}

} // namespace

// The provider is copied under the lock and asked outside it, so that it may read or replace
// the state itself.
SHORT GetKeyState(int virtualKey) {
    KeyStateProvider provider;
    {
        Provider& current = GetProvider();
        std::lock_guard lock(current.mutex);
        provider = current.provider;
    }
    return provider ? provider(virtualKey) : SHORT(0);
}

KeyStateProvider SetKeyStateProvider(KeyStateProvider provider) {
    Provider& current = GetProvider();
    std::lock_guard lock(current.mutex);
    std::swap(current.provider, provider);
    return provider;
}

void GetKeyboardState(BYTE (&state)[256]) {
    for (int key = 0; key < 256; ++key) {
        // The lock is taken anew for each key, so a provider swapped in meanwhile answers for the
        // remaining keys.
        const SHORT value = GetKeyState(key);
        // A value of 0x8001, down and toggled, becomes 0x81.
        state[key] = BYTE(((value & c_keyDown) != 0 ? 0x80 : 0) | ((value & c_keyToggled) != 0 ? 0x01 : 0));
    }
}

// Like the provider, the handler is called outside the lock.
void RequestCapsLockToggle() {
    CapsLockHandler handler;
    {
        Provider& current = GetProvider();
        std::lock_guard lock(current.mutex);
        if (!current.capsLock) {
            ++current.capsLockRequests;
            return;
        }
        handler = current.capsLock;
    }
    handler();
}

CapsLockHandler SetCapsLockHandler(CapsLockHandler handler) {
    Provider& current = GetProvider();
    std::lock_guard lock(current.mutex);
    std::swap(current.capsLock, handler);
    return handler;
}

int GetCapsLockToggleRequests() {
    Provider& current = GetProvider();
    std::lock_guard lock(current.mutex);
    return current.capsLockRequests;
}

CScopedKeyState::CScopedKeyState(std::vector<int> down)
    : m_previous(SetKeyStateProvider([down = std::move(down)](int key) {
          return std::find(down.begin(), down.end(), key) != down.end() ? c_keyDown : SHORT(0);
      })) {}

// Nested scopes must end in reverse order of their start, or an older provider comes back too
// early.
CScopedKeyState::~CScopedKeyState() { SetKeyStateProvider(std::move(m_previous)); }

} // namespace Platform
