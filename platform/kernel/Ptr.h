// Kernel::CPtr: the intrusive counted pointer. It holds one reference on its object; assigning a
// plain pointer adopts the object (a new object's count goes from 0 to 1).
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace Kernel {

template <class T>
class CPtr {
public:
    using element_type = T;

    CPtr() noexcept = default;
    CPtr(std::nullptr_t) noexcept {}
    CPtr(T* p) noexcept : m_p(p) { AddRef(); }
    CPtr(const CPtr& other) noexcept : m_p(other.m_p) { AddRef(); }
    CPtr(CPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CPtr(const CPtr<U>& other) noexcept : m_p(other.get()) { AddRef(); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CPtr(CPtr<U>&& other) noexcept : m_p(other.Detach()) {}
    ~CPtr() { ReleaseHeld(); }

    CPtr& operator=(const CPtr& other) { return *this = other.m_p; }
    CPtr& operator=(CPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_p, std::exchange(other.m_p, nullptr));
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    // The new object gains its reference before the old one loses its own, so assigning an
    // object that only this pointer holds is safe.
    CPtr& operator=(T* p) {
        if (p != nullptr)
            p->AddRef();
        T* old = std::exchange(m_p, p);
        if (old != nullptr)
            old->Release();
        return *this;
    }
    CPtr& operator=(std::nullptr_t) {
        ReleaseHeld();
        return *this;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    operator T*() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset() { ReleaseHeld(); }
    // Lets go of the object without dropping the reference; the caller now owns that reference.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(m_p, nullptr); }
    // Takes over a reference that the caller already owns.
    void Attach(T* p) {
        T* old = std::exchange(m_p, p);
        if (old != nullptr)
            old->Release();
    }

    void swap(CPtr& other) noexcept { std::swap(m_p, other.m_p); }

private:
    void AddRef() const noexcept {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    void ReleaseHeld() {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }

    T* m_p = nullptr;
};

template <class T, class U>
bool operator==(const CPtr<T>& a, const CPtr<U>& b) noexcept { return a.get() == b.get(); }
template <class T>
bool operator==(const CPtr<T>& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

} // namespace Kernel

template <class T>
struct std::hash<Kernel::CPtr<T>> {
    std::size_t operator()(const Kernel::CPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
