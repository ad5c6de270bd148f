// Kernel::CCachedHash: keeps the value of the class's GetUncachedHash until a change resets it.
// 0 means "not computed yet"; a value whose hash is 0 is simply computed on every call.
#pragma once

#include "win/WinTypes.h"

#include <atomic>

namespace Platform {
class CArchive;
class IClassProperty;
} // namespace Platform

namespace Kernel {

class CCachedHash {
public:
    Platform::DWORD GetHash() const {
        Platform::DWORD hash = m_hash.load(std::memory_order_relaxed);
        if (hash == 0) {
            // Racing threads compute the same value of the same immutable object.
            hash = GetUncachedHash();
            m_hash.store(hash, std::memory_order_relaxed);
        }
        return hash;
    }
    // Every change of the value calls this.
    void ResetHash() const noexcept { m_hash.store(0, std::memory_order_relaxed); }

    // The cache is never stored: a reloaded object computes its hash afresh. These parts write
    // and read nothing.
    // Loading resets the cache.
    void Serialize(Platform::CArchive& ar);
    bool GetProperties(Platform::IClassProperty*) const { return true; }
    bool SetProperties(Platform::IClassProperty*) {
        ResetHash();
        return true;
    }

protected:
    CCachedHash() noexcept = default;
    // Copies and assignments start with no cached hash.
    CCachedHash(const CCachedHash&) noexcept {}
    CCachedHash& operator=(const CCachedHash&) noexcept {
        ResetHash();
        return *this;
    }
    virtual ~CCachedHash() = default;

    virtual Platform::DWORD GetUncachedHash() const = 0;

private:
    mutable std::atomic<Platform::DWORD> m_hash{0};
};

} // namespace Kernel
