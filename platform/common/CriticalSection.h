// CSyncObject and ZKCriticalSection: the synchronisation objects the engine locks through
// ZKRecursiveLock. A critical section may be taken again by the thread that holds it.
#pragma once

#include "win/WinTypes.h"

#include <mutex>

namespace Platform {

class CSyncObject {
public:
    CSyncObject() = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
    virtual ~CSyncObject() = default;

    static constexpr DWORD WaitForever = 0xFFFFFFFFu;

    // Any timeout other than 0 waits without limit; 0 only tries.
    virtual bool Lock(DWORD timeout = WaitForever) = 0;
    virtual bool Unlock() = 0;
};

class ZKCriticalSection : public CSyncObject {
public:
    ZKCriticalSection() = default;
    // Spinning only pays on the original platform's kernel waits; the count is kept for callers
    // that read it back and otherwise ignored.
    explicit ZKCriticalSection(DWORD spinCount) : m_spinCount(spinCount) {}

    bool Lock(DWORD timeout = WaitForever) override;
    bool Unlock() override;

    DWORD SetSpinCount(DWORD spinCount);
    DWORD GetSpinCount() const { return m_spinCount; }

private:
    std::recursive_mutex m_mutex;
    DWORD m_spinCount = 0;
};

} // namespace Platform
