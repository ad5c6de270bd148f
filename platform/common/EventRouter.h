// ZKEventRouter: listeners by event id, called at once on the raising thread.
//
// An event is delivered over a snapshot of the id's listeners taken when it is raised, so a
// listener may add or remove listeners (itself included) while it runs: one added is called from
// the next event on, one removed is not called again, and none is destroyed while it runs.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Platform {

class ZKArgWrapper {
public:
    virtual ~ZKArgWrapper() = default;
};

// Wraps one argument for the length of one event.
template <class T>
class ZKArgWrapper1 : public ZKArgWrapper {
public:
    explicit ZKArgWrapper1(T arg) : m_arg(arg) {}
    const T& Get() const { return m_arg; }

private:
    T m_arg;
};

class ZKCallback {
public:
    explicit ZKCallback(const void* owner) : m_owner(owner) {}
    ZKCallback(const ZKCallback&) = delete;
    ZKCallback& operator=(const ZKCallback&) = delete;
    virtual ~ZKCallback() = default;

    const void* GetOwner() const { return m_owner; }
    virtual void Invoke(const ZKArgWrapper& arg) = 0;

private:
    const void* m_owner;
};

// Calls a member function of its owner with the unwrapped argument. An event whose argument is
// of another type does not reach it.
template <class Owner, class Arg>
class ZKCallbackR1 : public ZKCallback {
public:
    template <class R>
    ZKCallbackR1(Owner* owner, R (Owner::*method)(Arg))
        : ZKCallback(owner), m_call([owner, method](Arg arg) { (owner->*method)(arg); }) {}
    template <class R>
    ZKCallbackR1(const Owner* owner, R (Owner::*method)(Arg) const)
        : ZKCallback(owner), m_call([owner, method](Arg arg) { (owner->*method)(arg); }) {}

    // A raiser may wrap a plain pointer where the listener takes a pointer to const.
    void Invoke(const ZKArgWrapper& wrapper) override {
        using Value = std::remove_cvref_t<Arg>;
        if (auto* exact = dynamic_cast<const ZKArgWrapper1<Value>*>(&wrapper)) {
            m_call(exact->Get());
        } else if constexpr (std::is_pointer_v<Value> && std::is_const_v<std::remove_pointer_t<Value>>) {
            using Plain = std::remove_const_t<std::remove_pointer_t<Value>>*;
            if (auto* plain = dynamic_cast<const ZKArgWrapper1<Plain>*>(&wrapper))
                m_call(plain->Get());
        }
    }

private:
    std::function<void(Arg)> m_call;
};

// Calls a member function of its owner that takes no argument, whatever the event carries:
// for events raised with an empty wrapper.
template <class Owner>
class ZKCallbackR0 : public ZKCallback {
public:
    template <class R>
    ZKCallbackR0(Owner* owner, R (Owner::*method)()) : ZKCallback(owner), m_call([owner, method] { (owner->*method)(); }) {}
    template <class R>
    ZKCallbackR0(const Owner* owner, R (Owner::*method)() const)
        : ZKCallback(owner), m_call([owner, method] { (owner->*method)(); }) {}

    void Invoke(const ZKArgWrapper&) override { m_call(); }

private:
    std::function<void()> m_call;
};

class ZKEventRouter {
public:
    ZKEventRouter() = default;
    ZKEventRouter(const ZKEventRouter&) = delete;
    ZKEventRouter& operator=(const ZKEventRouter&) = delete;
    virtual ~ZKEventRouter();

    // The router owns the callback from here on; a null callback is ignored.
    void AddListener(int id, ZKCallback* callback);
    // Every listener of that owner, for every id.
    void RemoveListeners(const void* owner);
    void RemoveAllListeners();
    bool IsListening(int id, const void* owner) const;

    // Calls the id's listeners in the order they were added. What a listener throws goes to the
    // caller; the listeners after it miss that event.
    void OnEventBase(int id, const ZKArgWrapper& wrapper);

private:
    struct Listener {
        Listener(int id, std::unique_ptr<ZKCallback> callback) : id(id), callback(std::move(callback)) {}
        int id;
        std::unique_ptr<ZKCallback> callback;
        std::atomic<bool> removed{false};
    };
    using ListenerPtr = std::shared_ptr<Listener>;

    template <class Predicate>
    void RemoveIf(Predicate predicate);
    // The count of the id's listeners, for the small ids that are counted; null for any other.
    std::atomic<int>* CountOf(int id);

    // Most events find no listener of their id: those ids are counted, so that raising such an
    // event takes no lock. A count changes under the lock, with the list.
    static constexpr int c_countedIds = 16;

    mutable std::mutex m_mutex;
    std::vector<ListenerPtr> m_listeners;
    std::array<std::atomic<int>, c_countedIds> m_counts{};
};

} // namespace Platform
