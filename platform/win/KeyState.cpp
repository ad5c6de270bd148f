#include "win/KeyState.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Platform {

namespace {

struct Provider {
    std::mutex mutex;
    KeyStateProvider provider;
};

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

CScopedKeyState::CScopedKeyState(std::vector<int> down)
    : m_previous(SetKeyStateProvider([down = std::move(down)](int key) {
          return std::find(down.begin(), down.end(), key) != down.end() ? c_keyDown : SHORT(0);
      })) {}

CScopedKeyState::~CScopedKeyState() { SetKeyStateProvider(std::move(m_previous)); }

} // namespace Platform
