// Kernel::CIsImmutable: base of counted values that are built mutable, made immutable once
// complete, shared while immutable and never changed again; a change is made on a mutable copy.
#pragma once

#include "kernel/RefCount.h"

#include <atomic>
#include <cstddef>

namespace Kernel {

class CIsImmutable : public CRefCount {
public:
    CIsImmutable() noexcept = default;
    // A copy is a new, mutable, uncounted object.
    CIsImmutable(const CIsImmutable& other) noexcept : CRefCount(other) {}
    // The count and the flag are the object's own, never the source's.
    CIsImmutable& operator=(const CIsImmutable&) noexcept { return *this; }

    // The bytes the object holds beyond its own size; 0 when the class does not say.
    virtual std::size_t Measure() const { return 0; }
    ~CIsImmutable() override;
    // Seals the value. Overrides complete the value first and then call this one.
    virtual void MakeImmutable() { m_immutable.store(true, std::memory_order_release); }
    // A new mutable copy of the value, uncounted.
    virtual CIsImmutable* BaseGetMutable() const = 0;
    // Makes a recycled object mutable again; overrides reset their value and call this one.
    virtual void RecycleToMutable() { m_immutable.store(false, std::memory_order_release); }

    // The object itself in immutable form: MakeImmutable runs when it is not immutable yet.
    // No reference is added for the caller. Sharing equal values is the pools' work.
    const CIsImmutable* BaseGetImmutable() const;

    bool IsImmutable() const noexcept { return m_immutable.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_immutable{false};
};

} // namespace Kernel
