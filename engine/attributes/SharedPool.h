// CSharedPool: the process-wide interning pool of one class of immutable attribute values. Equal
// values share one instance, kept sorted by cached hash so a lookup is a binary search plus a scan
// of equal hashes. Unheld instances are swept now and then; a few discarded objects are kept for
// reuse because the attribute sets are large.
//
// Lock order: an attribute-set pool's lock may be held while a delta pool's lock or the font
// metrics locks are taken, never the reverse.
#pragma once

#include "common/CriticalSection.h"
#include "common/RecursiveLock.h"
#include "kernel/Ptr.h"
#include "kernel/ValuePtr.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;
class CParaAtts;
class CParaAttsDelta;
class CStyleSheet;

template <class T>
class CSharedPool {
public:
    static constexpr std::size_t c_maxFree = 5;
    static constexpr std::size_t c_firstThreshold = 64;

    // The flag outlives the pool: Free reads it after the pool is gone.
    explicit CSharedPool(bool* shuttingDown) : m_shuttingDown(shuttingDown) {}
    CSharedPool(const CSharedPool&) = delete;
    CSharedPool& operator=(const CSharedPool&) = delete;

    ~CSharedPool() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        *m_shuttingDown = true;
        // Releasing may destroy instances whose destructors reach other pools; move out first.
        std::vector<const T*> shared;
        shared.swap(m_shared);
        std::vector<T*> free;
        free.swap(m_free);
        for (const T* p : shared)
            p->Release();
        for (T* p : free)
            p->Release();
    }

    // The shared instance equal to the candidate, referenced before the lock is released so that
    // no other thread's sweep can take it.
    Kernel::CValuePtr<T> GetShared(const T* candidate) {
        if (candidate == nullptr)
            return nullptr;
        Platform::ZKRecursiveLock lock(&m_lock, true);
        if (const T* found = Find(candidate))
            return Kernel::CValuePtr<T>(found);
        const Kernel::CPtr<const T> hold(candidate);
        Sweep();
        const T* immutable = static_cast<const T*>(candidate->BaseGetImmutable());
        immutable->AddRef();
        const auto hash = immutable->GetHash();
        m_shared.insert(LowerBound(hash), immutable);
        return Kernel::CValuePtr<T>(immutable);
    }

    // A recycled object with count 0, reset to an empty mutable value; null when none is kept.
    T* TakeFree() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        if (m_free.empty())
            return nullptr;
        T* p = m_free.back();
        m_free.pop_back();
        p->RecycleToMutable();
        p->ReleaseNoDel();
        return p;
    }

    // A recycled object, else a new one from make().
    template <class New>
    T* TakeFreeOr(New make) {
        if (T* recycled = TakeFree())
            return recycled;
        return make();
    }
    // Keeps the object for reuse when nobody else holds it and there is room; clears *p.
    void Recycle(Kernel::CPtr<T>* p) {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        T* object = p->get();
        if (object != nullptr && object->GetRefCount() <= 1 && m_free.size() < c_maxFree) {
            object->AddRef();
            m_free.push_back(object);
        }
        *p = nullptr;
    }

    template <class Sheet>
    void FlushCacheAll(const Sheet* sheet) {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        const std::vector<const T*> snapshot = m_shared;
        for (const T* p : snapshot)
            if (p->GetStyleSheet() == sheet)
                p->FlushCache();
    }

    template <class Sheet>
    void OnDeleteStyleSheet(const Sheet* sheet) {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        for (const T* p : m_shared)
            if (p->GetStyleSheet() == sheet)
                p->ClearStyleSheet();
    }

    // The threshold after a sweep that left the given number of instances: 1.25 n + 32, half up.
    static constexpr std::size_t NextThreshold(std::size_t survivors) { return (5 * survivors + 2) / 4 + 32; }

    std::size_t GetSharedCount() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        return m_shared.size();
    }
    std::size_t GetFreeCount() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        return m_free.size();
    }
    std::size_t GetThreshold() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        return m_threshold;
    }
    bool IsShuttingDown() const { return *m_shuttingDown; }

private:
    typename std::vector<const T*>::iterator LowerBound(Platform::DWORD hash) {
        return std::lower_bound(m_shared.begin(), m_shared.end(), hash,
                                [](const T* p, Platform::DWORD h) { return p->GetHash() < h; });
    }

    const T* Find(const T* candidate) {
        const auto hash = candidate->GetHash();
        for (auto it = LowerBound(hash); it != m_shared.end() && (*it)->GetHash() == hash; ++it)
            if (*it == candidate || **it == *candidate)
                return *it;
        return nullptr;
    }

    void Sweep() {
        if (m_shared.size() < m_threshold)
            return;
        std::vector<const T*> doomed;
        std::size_t kept = 0;
        for (const T* p : m_shared) {
            if (p->GetRefCount() > 1)
                m_shared[kept++] = p;
            else if (m_free.size() < c_maxFree)
                m_free.push_back(const_cast<T*>(p));
            else
                doomed.push_back(p);
        }
        m_shared.resize(kept);
        m_threshold = NextThreshold(kept);
        // Destroyed once the vector is consistent again: a destructor may come back to a pool.
        for (const T* p : doomed)
            p->Release();
    }

    std::vector<const T*> m_shared;
    std::vector<T*> m_free;
    std::size_t m_threshold = c_firstThreshold;
    bool* m_shuttingDown;
    Platform::ZKCriticalSection m_lock{4000};
};

// The four pools, made in the order character sets, character deltas, paragraph sets, paragraph
// deltas, and destroyed in the reverse order, so an attribute set destroyed by its pool finds its
// delta pool already shut down.
CSharedPool<CGlyphAtts>& GlyphAttsPool();
CSharedPool<CGlyphAttsDelta>& GlyphAttsDeltaPool();
CSharedPool<CParaAtts>& ParaAttsPool();
CSharedPool<CParaAttsDelta>& ParaAttsDeltaPool();

// Readable at any time, before and after the pools exist.
bool IsGlyphAttsPoolShuttingDown();
bool IsGlyphAttsDeltaPoolShuttingDown();
bool IsParaAttsPoolShuttingDown();
bool IsParaAttsDeltaPoolShuttingDown();

// Free of the pooled classes: after the pool has shut down (or before it exists) the pointer keeps
// its reference and drops it the ordinary way, so the pool itself is never touched then.
template <class T>
void FreeToPool(CSharedPool<T>& (*pool)(), bool (*shuttingDown)(), Kernel::CPtr<T>* p) {
    if (p == nullptr || shuttingDown())
        return;
    pool().Recycle(p);
}

// Registers the shared sets and the ranges by class name; run once at module start.
void RegisterSharedAttributeClasses();

} // namespace Vantri
