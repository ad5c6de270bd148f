// CSharedPool: the process-wide interning pool of one class of immutable attribute values. Equal
// values share one instance, kept sorted by cached hash so a lookup is a binary search plus a scan
// of equal hashes. Unheld instances are swept now and then; a few discarded objects are kept for
// reuse because the attribute sets are large.
//
// Threads: lookups that find their instance run together under the read side of m_access; only
// an insertion (with its sweep) and the detaching of a style sheet take the write side, briefly.
// Everything that needs no pool state - hashing, comparing, making the candidate immutable, which
// resolves styles, measures fonts and reaches other pools - runs outside the pool's locks, so a
// candidate is looked up again under the write side before it is inserted. Each thread recycles
// through a free list of its own of at most five objects. m_lock serialises the refreshes, the
// detaching of style sheets and the shutdown.
//
// Lock order inside a pool: m_lock, then m_access, then a free list's lock, which is a leaf. No
// other pool's lock is taken under m_access or a free list's lock; under m_lock the order of the
// pools holds: an attribute-set pool, then a delta pool or the font metrics, never the reverse.
#pragma once

#include "attributes/ReadMostlyLock.h"
#include "common/CriticalSection.h"
#include "common/RecursiveLock.h"
#include "kernel/Ptr.h"
#include "kernel/ValuePtr.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;
class CParaAtts;
class CParaAttsDelta;
class CStyleSheet;

// The discarded objects of one pool, at most c_max a thread, each list holding one reference on
// each of its objects; a thread takes back the last it gave.
template <class T>
class CSharedPoolFreeLists {
public:
    static constexpr std::size_t c_max = 5;

    // The calling thread's last object, still referenced by the list's reference; null when none.
    T* Take() {
        List& list = Mine();
        const std::lock_guard lock(list.lock);
        return list.count == 0 ? nullptr : list.objects[--list.count];
    }
    // Keeps the object with the reference the caller hands over; answers false, leaving the
    // reference to the caller, when the calling thread's list is full.
    bool Adopt(T* object) {
        List& list = Mine();
        const std::lock_guard lock(list.lock);
        if (list.count == c_max)
            return false;
        list.objects[list.count++] = object;
        return true;
    }
    std::size_t GetCount() {
        std::size_t count = 0;
        for (List& list : m_lists) {
            const std::lock_guard lock(list.lock);
            count += list.count;
        }
        return count;
    }
    // Every object with its reference, the lists left empty.
    std::vector<T*> TakeAll() {
        std::vector<T*> all;
        for (List& list : m_lists) {
            const std::lock_guard lock(list.lock);
            all.insert(all.end(), list.objects.begin(), list.objects.begin() + std::ptrdiff_t(list.count));
            list.count = 0;
        }
        return all;
    }

private:
    struct alignas(64) List {
        std::mutex lock;
        std::array<T*, c_max> objects{};
        std::size_t count = 0;
    };
    List& Mine() { return m_lists[ThreadSlot()]; }

    std::array<List, c_threadSlots> m_lists;
};

template <class T>
class CSharedPool {
public:
    static constexpr std::size_t c_maxFree = CSharedPoolFreeLists<T>::c_max;
    static constexpr std::size_t c_firstThreshold = 64;

    // The flag outlives the pool: Free reads it after the pool is gone.
    explicit CSharedPool(bool* shuttingDown) : m_shuttingDown(shuttingDown) {}
    CSharedPool(const CSharedPool&) = delete;
    CSharedPool& operator=(const CSharedPool&) = delete;

    ~CSharedPool() {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        *m_shuttingDown = true;
        // Releasing may destroy instances whose destructors reach other pools; move out first.
        std::vector<Entry> shared;
        {
            const std::lock_guard write(m_access);
            shared.swap(m_shared);
        }
        const std::vector<T*> free = m_free.TakeAll();
        for (const Entry& entry : shared)
            entry.instance->Release();
        for (T* p : free)
            p->Release();
    }

    // The shared instance equal to the candidate, referenced before the pool lets it go so that
    // no other thread's sweep can take it.
    Kernel::CValuePtr<T> GetShared(const T* candidate) {
        if (candidate == nullptr)
            return nullptr;
        if (Kernel::CValuePtr<T> found = FindShared(candidate))
            return found;
        const Kernel::CPtr<const T> hold(candidate);
        return Insert(static_cast<const T*>(candidate->BaseGetImmutable()));
    }

    // A recycled object with count 0, reset to an empty mutable value; null when none is kept.
    T* TakeFree() {
        T* p = m_free.Take();
        if (p == nullptr)
            return nullptr;
        // The object is this thread's alone now, so it is reset outside every lock.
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
        if (*p == nullptr || (*p)->GetRefCount() > 1) {
            *p = nullptr;
            return;
        }
        // The caller's reference becomes the list's.
        T* object = p->Detach();
        if (!m_free.Adopt(object))
            object->Release();
    }

    // Refreshes the sheet's instances; a refresh that shares further values re-enters the pool.
    template <class Sheet>
    void FlushCacheAll(const Sheet* sheet) {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        for (const Kernel::CValuePtr<T>& p : InstancesOf(sheet))
            p->FlushCache();
    }

    template <class Sheet>
    void OnDeleteStyleSheet(const Sheet* sheet) {
        Platform::ZKRecursiveLock lock(&m_lock, true);
        // Lookups compare style sheets, so they must not run meanwhile; ClearStyleSheet only
        // forgets the pointer and never comes back to the pool.
        const std::lock_guard write(m_access);
        for (const Entry& entry : m_shared)
            if (entry.instance->GetStyleSheet() == sheet)
                entry.instance->ClearStyleSheet();
    }

    // The threshold after a sweep that left the given number of instances: 1.25 n + 32, half up.
    static constexpr std::size_t NextThreshold(std::size_t survivors) { return (5 * survivors + 2) / 4 + 32; }

    std::size_t GetSharedCount() {
        const std::shared_lock read(m_access);
        return m_shared.size();
    }
    std::size_t GetFreeCount() { return m_free.GetCount(); }
    std::size_t GetThreshold() {
        const std::shared_lock read(m_access);
        return m_threshold;
    }
    bool IsShuttingDown() const { return *m_shuttingDown; }

private:
    struct Entry {
        Platform::DWORD hash;
        const T* instance; // one reference
    };

    // The first entry whose hash is not below the given one. Written so that the comparison
    // picks a pointer instead of a branch, which a lookup among many hashes mispredicts often.
    typename std::vector<Entry>::iterator LowerBound(Platform::DWORD hash) {
        std::size_t count = m_shared.size();
        if (count == 0)
            return m_shared.end();
        const Entry* first = m_shared.data();
        while (count > 1) {
            const std::size_t half = count / 2;
            first = first[half - 1].hash < hash ? first + half : first;
            count -= half;
        }
        first += first->hash < hash ? 1 : 0;
        return m_shared.begin() + (first - m_shared.data());
    }

    // Under either side of m_access.
    const T* Find(const T* candidate, Platform::DWORD hash) {
        for (auto it = LowerBound(hash); it != m_shared.end() && it->hash == hash; ++it)
            if (it->instance == candidate || *it->instance == *candidate)
                return it->instance;
        return nullptr;
    }

    Kernel::CValuePtr<T> FindShared(const T* candidate) {
        // The candidate is the caller's: its hash is computed before the lock is taken.
        const Platform::DWORD hash = candidate->GetHash();
        const std::shared_lock read(m_access);
        return Find(candidate, hash);
    }

    // Inserts the immutable candidate unless another thread shared an equal value meanwhile.
    Kernel::CValuePtr<T> Insert(const T* immutable) {
        const Platform::DWORD hash = immutable->GetHash();
        std::vector<const T*> doomed;
        Kernel::CValuePtr<T> shared;
        {
            const std::lock_guard write(m_access);
            shared = Find(immutable, hash);
            if (!shared) {
                Sweep(doomed);
                immutable->AddRef();
                m_shared.insert(LowerBound(hash), Entry{hash, immutable});
                shared = immutable;
            }
        }
        // Destroyed outside the pool's locks: a destructor frees its delta into another pool.
        for (const T* p : doomed)
            p->Release();
        return shared;
    }

    // Under the write side of m_access.
    void Sweep(std::vector<const T*>& doomed) {
        if (m_shared.size() < m_threshold)
            return;
        std::size_t kept = 0;
        for (const Entry& entry : m_shared) {
            if (entry.instance->GetRefCount() > 1)
                m_shared[kept++] = entry;
            else if (!m_free.Adopt(const_cast<T*>(entry.instance)))
                doomed.push_back(entry.instance);
        }
        m_shared.resize(kept);
        m_threshold = NextThreshold(kept);
    }

    // The sheet's instances, referenced, so that no sweep takes one while the caller works on it.
    template <class Sheet>
    std::vector<Kernel::CValuePtr<T>> InstancesOf(const Sheet* sheet) {
        std::vector<Kernel::CValuePtr<T>> instances;
        const std::shared_lock read(m_access);
        for (const Entry& entry : m_shared)
            if (entry.instance->GetStyleSheet() == sheet)
                instances.emplace_back(entry.instance);
        return instances;
    }

    CReadMostlyLock m_access;
    std::vector<Entry> m_shared; // under m_access
    std::size_t m_threshold = c_firstThreshold; // under m_access
    CSharedPoolFreeLists<T> m_free;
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
