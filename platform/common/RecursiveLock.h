// ZKRecursiveLock: a scoped lock on a CSyncObject. A null object makes every operation a no-op,
// so callers whose chain to a lock is broken need no second code path.
#pragma once

#include "common/CriticalSection.h"

namespace Platform {

class ZKRecursiveLock {
public:
    explicit ZKRecursiveLock(CSyncObject* object, bool lockNow = false) : m_object(object) {
        if (lockNow)
            Lock();
    }
    ZKRecursiveLock(const ZKRecursiveLock&) = delete;
    ZKRecursiveLock& operator=(const ZKRecursiveLock&) = delete;
    ~ZKRecursiveLock() { Unlock(); }

    // Taking the lock again through the same scope is a no-op, so one Unlock always releases it;
    // nested scopes on one thread re-enter the underlying section instead.
    bool Lock() {
        if (m_object && !m_locked)
            m_locked = m_object->Lock();
        return m_locked;
    }
    bool Unlock() {
        if (m_object && m_locked) {
            m_object->Unlock();
            m_locked = false;
        }
        return true;
    }
    bool IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    bool m_locked = false;
};

} // namespace Platform
