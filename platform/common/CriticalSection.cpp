/*
 * Wraps a recursive mutex: each successful Lock, nested ones included, needs its own Unlock on the
 * same thread.
 */
#include "common/CriticalSection.h"

namespace Platform {

bool ZKCriticalSection::Lock(DWORD timeout) {
    if (timeout == 0)
        return m_mutex.try_lock();
    m_mutex.lock();
    return true;
}

bool ZKCriticalSection::Unlock() {
    m_mutex.unlock();
    return true;
}

DWORD ZKCriticalSection::SetSpinCount(DWORD spinCount) {
    const DWORD previous = m_spinCount;
    m_spinCount = spinCount;
    return previous;
}

} // namespace Platform
