// Kernel::CRefCount: the intrusive, atomic reference count of every shared object.
//
// A new object starts at 0 and travels as a plain pointer until a counted pointer adopts it; the
// Release that brings the count to 0 destroys it through the virtual destructor. Counted objects
// are never deleted directly.
#pragma once

#include <atomic>

namespace Platform {
class CArchive;
class IClassProperty;
} // namespace Platform

namespace Kernel {

class CRefCount {
public:
    CRefCount() noexcept = default;
    // A copy is a new object: it starts uncounted.
    CRefCount(const CRefCount&) noexcept {}
    CRefCount& operator=(const CRefCount&) noexcept { return *this; }
    virtual ~CRefCount();

    void AddRef() const noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
    // Adds n references at once, for a holder that takes n (n <= 0 adds nothing).
    void AddRef(int n) const noexcept {
        if (n > 0)
            m_count.fetch_add(n, std::memory_order_relaxed);
    }
    // Destroys the object when the count reaches 0.
    void Release() const { Release(1); }
    // Drops n references at once (n <= 0 does nothing); destroys the object when the count reaches
    // exactly 0. Dropping more references than are held is a fault and destroys nothing.
    void Release(int n) const;
    // Drops one reference and never destroys, for an owner that hands the object on uncounted.
    void ReleaseNoDel() const noexcept { m_count.fetch_sub(1, std::memory_order_acq_rel); }

    // A snapshot: exact only while no other thread holds or drops references.
    int GetRefCount() const noexcept { return m_count.load(std::memory_order_acquire); }

    // The base part of a record. Counts are state of the running process, so the base part
    // writes and reads nothing, in archives and in property trees alike.
    void Serialize(Platform::CArchive&) {}
    bool GetProperties(Platform::IClassProperty*) const { return true; }
    bool SetProperties(Platform::IClassProperty*) { return true; }

private:
    mutable std::atomic<int> m_count{0};
};

// Adds a reference to p, when p is not null; answers p.
template <class T>
T* AddRefOf(T* p) noexcept {
    if (p != nullptr)
        p->AddRef();
    return p;
}

} // namespace Kernel
