#include "common/RecursiveLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace Platform {
namespace {

// Whether another thread could take the section right now.
bool FreeForOtherThread(ZKCriticalSection& section) {
    bool taken = false;
    std::thread other([&] {
        taken = section.Lock(0);
        if (taken)
            section.Unlock();
    });
    other.join();
    return taken;
}

TEST(ZKRecursiveLockTest, ReentersOnOneThreadAndExcludesAnother) {
    ZKCriticalSection section(4000);
    {
        ZKRecursiveLock outer(&section, true);
        EXPECT_TRUE(outer.IsLocked());
        {
            ZKRecursiveLock inner(&section, true);  // would deadlock on a plain mutex
            EXPECT_TRUE(inner.IsLocked());
            EXPECT_FALSE(FreeForOtherThread(section));
        }
        // The inner scope gave back only its own hold.
        EXPECT_FALSE(FreeForOtherThread(section));
    }
    EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(ZKRecursiveLockTest, WaitingThreadGetsTheLockOnRelease) {
    ZKCriticalSection section;
    int shared = 0;
    std::thread other;
    {
        ZKRecursiveLock lock(&section, true);
        other = std::thread([&] {
            ZKRecursiveLock waiting(&section, true);
            shared += 1;
        });
        shared = 10;  // the other thread cannot have run its increment yet
    }
    other.join();
    EXPECT_EQ(shared, 11);
}

TEST(ZKRecursiveLockTest, ScopeLocksOnlyWhenAskedAndReleasesOnce) {
    ZKCriticalSection section;
    ZKRecursiveLock lock(&section, false);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(FreeForOtherThread(section));
    lock.Lock();
    lock.Lock();  // the same scope does not stack its holds
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(ZKRecursiveLockTest, NullLockDoesNothing) {
    ZKRecursiveLock lock(nullptr, true);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.Lock());
    EXPECT_TRUE(lock.Unlock());
}

TEST(ZKCriticalSectionTest, SpinCountIsKeptButChangesNothing) {
    ZKCriticalSection section;
    EXPECT_EQ(section.SetSpinCount(4000), 0u);
    EXPECT_EQ(section.GetSpinCount(), 4000u);
    ZKRecursiveLock lock(&section, true);
    EXPECT_TRUE(lock.IsLocked());
}

} // namespace
} // namespace Platform
