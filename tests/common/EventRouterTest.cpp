/*
 * Checks how the router delivers events: by id, in registration order, and with listeners added or
 * removed while a delivery is still running. The named listeners bind a member function through a
 * callback object and append their name and the event's value to one shared log. Comparing that
 * log with an expected list therefore checks who was called, in what order and with which event,
 * all at once. A probe callback reports its own destruction through flags held by the test, which
 * shows when the router lets go of it.
 */
#include "common/EventRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Platform {
namespace {

struct Event {
    int value;
};

using Log = std::vector<std::string>;

// A listener owner whose handler logs its name and may run an action inside the delivery.
struct Listener {
    Listener(std::string name, Log& log) : name(std::move(name)), log(log) {}

    void OnEvent(const Event* event) {
        log.push_back(name + ":" + std::to_string(event->value));
        // The entry is written before the action runs, so it stands ahead of whatever the action
        // causes: a:1 comes before b:5 in the nested test.
        if (action)
            action();
    }
    void Listen(ZKEventRouter& router, int id) {
        // The listener's address serves as the owner that RemoveListeners and IsListening are
        // asked about, so the listener must not move while it is registered. The router takes over
        // the new callback.
        router.AddListener(id, new ZKCallbackR1<Listener, const Event*>(this, &Listener::OnEvent));
    }

    std::string name;
    // A reference, so the entries of several listeners interleave in one log in the order of the
    // calls.
    Log& log;
    std::function<void()> action;
};

void Raise(ZKEventRouter& router, int id, int value) {
    // The event lives on this stack frame and only its address is passed on, so it must be handled
    // before OnEventBase returns.
    const Event event{value};
    router.OnEventBase(id, ZKArgWrapper1<const Event*>(&event));
}

// A callback that knows when it is destroyed, to catch a callback freed while it runs.
class ProbeCallback : public ZKCallback {
public:
    ProbeCallback(const void* owner, std::function<void()> action, bool& destroyed, bool& destroyedWhileRunning)
        : ZKCallback(owner), m_action(std::move(action)), m_destroyed(destroyed), m_destroyedWhileRunning(destroyedWhileRunning) {}
    ~ProbeCallback() override { m_destroyed = true; }

    void Invoke(const ZKArgWrapper&) override {
        m_action();
        m_destroyedWhileRunning = m_destroyed;
    }

private:
    std::function<void()> m_action;
    // These refer to variables of the test, which can still be read once the callback is gone.
    bool& m_destroyed;
    bool& m_destroyedWhileRunning;
};

class ZKEventRouterTest : public testing::Test {
protected:
    ZKEventRouter router;
    Log log;
    // Declared after the log, because the listeners bind to it by reference.
    Listener a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(ZKEventRouterTest, CallsTheIdsListenersInRegistrationOrder) {
    b.Listen(router, 1);
    a.Listen(router, 1);
    c.Listen(router, 2);
    a.Listen(router, 1);  // a second registration is a second call
    Raise(router, 1, 7);
    EXPECT_EQ(log, (Log{"b:7", "a:7", "a:7"}));
    log.clear();
    Raise(router, 2, 8);
    Raise(router, 3, 9);
    EXPECT_EQ(log, (Log{"c:8"}));
}

// Ids at and beyond the edges of the small ids the router counts, and a negative one: an id is
// heard exactly while some listener of it remains, however its listeners came and went.
TEST_F(ZKEventRouterTest, AnIdIsHeardExactlyWhileItHasListeners) {
    // With -1 the neighbour c listens on 0, and with 15 on 16, so both edges are also tried with a
    // listener on either side.
    for (const int id : {-1, 0, 15, 16, 1000}) {
        SCOPED_TRACE(id);
        log.clear();
        a.Listen(router, id);
        b.Listen(router, id);
        c.Listen(router, id + 1);
        Raise(router, id, 1);
        router.RemoveListeners(&a);
        Raise(router, id, 2);
        router.RemoveListeners(&b);
        Raise(router, id, 3);  // only the neighbouring id is still listened to
        a.Listen(router, id);
        Raise(router, id, 4);
        // This also clears c for the next round: left on 0 after the round for -1, it would add
        // entries to the round for 0.
        router.RemoveAllListeners();
        Raise(router, id, 5);
        Raise(router, id + 1, 6);
        EXPECT_EQ(log, (Log{"a:1", "b:1", "b:2", "a:4"}));
    }
}

TEST_F(ZKEventRouterTest, ListenerRemovedDuringDeliveryIsNotCalledAgain) {
    a.Listen(router, 1);
    b.Listen(router, 1);
    c.Listen(router, 1);
    // The removal happens before b's turn, and c, registered after b, must still be reached.
    a.action = [&] { router.RemoveListeners(&b); };
    Raise(router, 1, 1);
    EXPECT_EQ(log, (Log{"a:1", "c:1"}));
    EXPECT_FALSE(router.IsListening(1, &b));
}

TEST_F(ZKEventRouterTest, ListenerRemovingItselfLivesUntilItReturns) {
    // The second flag starts as true, so finding it false later also proves that Invoke ran to its
    // end.
    bool destroyed = false, destroyedWhileRunning = true;
    int owner = 0;
    router.AddListener(1, new ProbeCallback(&owner, [&] { router.RemoveListeners(&owner); }, destroyed, destroyedWhileRunning));
    b.Listen(router, 1);
    Raise(router, 1, 1);
    EXPECT_FALSE(destroyedWhileRunning);
    EXPECT_TRUE(destroyed);  // released once the delivery let go of it
    EXPECT_EQ(log, (Log{"b:1"}));
    log.clear();
    Raise(router, 1, 2);
    EXPECT_EQ(log, (Log{"b:2"}));
}

TEST_F(ZKEventRouterTest, RemovingEveryListenerDuringDeliveryStopsIt) {
    a.Listen(router, 1);
    b.Listen(router, 1);
    a.action = [&] { router.RemoveAllListeners(); };
    Raise(router, 1, 1);
    EXPECT_EQ(log, (Log{"a:1"}));
}

TEST_F(ZKEventRouterTest, ListenerAddedDuringDeliveryHearsOnlyLaterEvents) {
    a.Listen(router, 1);
    a.action = [&] {
        b.Listen(router, 1);
        a.action = nullptr;
    };
    Raise(router, 1, 1);
    EXPECT_EQ(log, (Log{"a:1"}));
    Raise(router, 1, 2);
    EXPECT_EQ(log, (Log{"a:1", "a:2", "b:2"}));
}

TEST_F(ZKEventRouterTest, NestedEventsReachTheirOwnListeners) {
    a.Listen(router, 1);
    b.Listen(router, 2);
    // This enters the router again before the outer delivery has finished.
    a.action = [&] { Raise(router, 2, 5); };
    Raise(router, 1, 1);
    EXPECT_EQ(log, (Log{"a:1", "b:5"}));
}

TEST_F(ZKEventRouterTest, IsListeningByIdAndOwner) {
    a.Listen(router, 5);
    b.Listen(router, 0);
    EXPECT_TRUE(router.IsListening(5, &a));
    EXPECT_FALSE(router.IsListening(0, &a));
    EXPECT_FALSE(router.IsListening(5, &b));
    EXPECT_TRUE(router.IsListening(0, &b));
    router.RemoveListeners(&a);
    EXPECT_FALSE(router.IsListening(5, &a));
    EXPECT_TRUE(router.IsListening(0, &b));
    router.RemoveAllListeners();
    EXPECT_FALSE(router.IsListening(0, &b));
}

TEST_F(ZKEventRouterTest, RouterOwnsItsCallbacks) {
    bool destroyed = false, unused = false;
    int owner = 0;
    {
        ZKEventRouter local;
        local.AddListener(1, new ProbeCallback(&owner, [] {}, destroyed, unused));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(ZKEventRouterTest, ArgumentIsUnwrappedByType) {
    a.Listen(router, 1);
    Event event{3};
    router.OnEventBase(1, ZKArgWrapper1<Event*>(&event));  // a plain pointer reaches a const listener
    router.OnEventBase(1, ZKArgWrapper1<int>(4));          // another type does not reach it
    // The int adds no entry, so a mismatched argument is dropped and not misread as a pointer.
    EXPECT_EQ(log, (Log{"a:3"}));
}

TEST_F(ZKEventRouterTest, ConstMemberFunctionsBind) {
    struct Counter {
        void Count(int value) const { total += value; }
        mutable int total = 0;
    } counter;
    router.AddListener(1, new ZKCallbackR1<Counter, int>(&counter, &Counter::Count));
    router.OnEventBase(1, ZKArgWrapper1<int>(4));
    EXPECT_EQ(counter.total, 4);
}

TEST_F(ZKEventRouterTest, CallbacksWithoutArgumentTakeAnyWrapper) {
    struct Counter {
        void Count() { ++count; }
        void CountConst() const { ++count; }
        mutable int count = 0;
    } counter;
    router.AddListener(1, new ZKCallbackR0<Counter>(&counter, &Counter::Count));
    router.AddListener(1, new ZKCallbackR0<Counter>(&counter, &Counter::CountConst));
    router.OnEventBase(1, ZKArgWrapper());
    router.OnEventBase(1, ZKArgWrapper1<int>(4));
    // Two callbacks times two events make 4 calls.
    EXPECT_EQ(counter.count, 4);
    // Both registrations have the same owner, so one call removes them both and the count stays at
    // 4.
    router.RemoveListeners(&counter);
    router.OnEventBase(1, ZKArgWrapper());
    EXPECT_EQ(counter.count, 4);
}

} // namespace
} // namespace Platform
