// Kernel::CValuePtr: a counted pointer to a value that is shared and therefore read only. To
// change the value, MakeMutable puts a private mutable copy in its place first, unless this
// pointer is already the value's only holder and the value is still mutable.
#pragma once

#include "kernel/IsImmutable.h"
#include "kernel/Ptr.h"

#include <cstddef>
#include <type_traits>

namespace Kernel {

template <class T>
class CValuePtr {
public:
    using element_type = T;

    CValuePtr() noexcept = default;
    CValuePtr(std::nullptr_t) noexcept {}
    CValuePtr(const T* p) noexcept : m_p(p) {}
    template <class U>
        requires std::is_convertible_v<const U*, const T*>
    CValuePtr(const CValuePtr<U>& other) noexcept : m_p(other.get()) {}
    template <class U>
        requires std::is_convertible_v<U*, const T*>
    CValuePtr(const CPtr<U>& other) noexcept : m_p(other.get()) {}

    CValuePtr& operator=(const T* p) {
        m_p = p;
        return *this;
    }
    CValuePtr& operator=(std::nullptr_t) {
        m_p = nullptr;
        return *this;
    }

    const T* get() const noexcept { return m_p.get(); }
    const T* operator->() const noexcept { return m_p.get(); }
    const T& operator*() const noexcept { return *m_p; }
    operator const T*() const noexcept { return m_p.get(); }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() { m_p = nullptr; }

    // The value, ready to be changed: copied first (BaseGetMutable) when it is immutable or
    // held elsewhere too. Null stays null.
    T* MakeMutable() {
        const T* p = m_p.get();
        if (p == nullptr)
            return nullptr;
        if (p->IsImmutable() || p->GetRefCount() > 1) {
            T* copy = dynamic_cast<T*>(p->BaseGetMutable());
            m_p = copy;
            return copy;
        }
        return const_cast<T*>(p);
    }

    void swap(CValuePtr& other) noexcept { m_p.swap(other.m_p); }

private:
    CPtr<const T> m_p;
};

template <class T, class U>
bool operator==(const CValuePtr<T>& a, const CValuePtr<U>& b) noexcept { return a.get() == b.get(); }
template <class T>
bool operator==(const CValuePtr<T>& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

} // namespace Kernel
