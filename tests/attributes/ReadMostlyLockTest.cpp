/*
 * Puts a reader-writer lock and its thread slots under real contention. Writers and readers share
 * two plain counters that agree whenever no write is in progress, so a reader that sees them
 * differ has overlapped a writer. The slot test starts groups of threads and compares the numbers
 * they were given while alive with those given after they ended.
 */
#include "attributes/ReadMostlyLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace {

using Vantri::CReadMostlyLock;

TEST(ReadMostlyLock, ReadersNeverSeeAHalfDoneWrite) {
    constexpr int c_writers = 2;
    constexpr int c_readers = 4;
    constexpr int c_writes = 2000;
    CReadMostlyLock lock;
    int first = 0;
    int second = 0;
    std::atomic<int> torn{0};
    std::atomic<int> writersLeft{c_writers};
    std::vector<std::thread> threads;
    for (int w = 0; w < c_writers; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < c_writes; ++i) {
                const std::lock_guard write(lock);
                // The counters are plain ints, so the lock alone orders access to them. Yielding
                // between the two steps gives readers a chance to run while first is one ahead of
                // second.
                ++first;
                std::this_thread::yield();
                ++second;
            }
            --writersLeft;
        });
    for (int r = 0; r < c_readers; ++r)
        threads.emplace_back([&] {
            // Readers run until the last writer is done, so they contend with the writes
            // throughout.
            while (writersLeft.load() > 0) {
                const std::shared_lock read(lock);
                if (first != second)
                    ++torn;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    // 2 writers times 2000 writes is 4000; a lower total would mean two writers had overlapped and
    // lost an increment.
    EXPECT_EQ(first, c_writers * c_writes);
}

// The slots of threads alive together, taken while all of them live.
std::vector<std::size_t> SlotsOfLiveThreads(int count) {
    std::vector<std::size_t> slots(std::size_t(count), 0);
    std::latch allAlive(count);
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            slots[std::size_t(t)] = Vantri::ThreadSlot();
            // Holds each thread until all have taken a slot. Without it an early thread could end
            // and its slot be given out again, making duplicates legitimate.
            allAlive.arrive_and_wait();
        });
    for (std::thread& thread : threads)
        thread.join();
    std::sort(slots.begin(), slots.end());
    return slots;
}

TEST(ReadMostlyLock, LiveThreadsHoldDistinctSlotsAndEndedThreadsHandThemBack) {
    const std::size_t mine = Vantri::ThreadSlot();
    const std::vector<std::size_t> first = SlotsOfLiveThreads(6);
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end());
    // The calling thread is alive too and keeps its slot, so none of the six may share it.
    EXPECT_EQ(std::count(first.begin(), first.end(), mine), 0);
    EXPECT_LT(first.back(), Vantri::c_threadSlots);
    EXPECT_LE(first.back() + 1, Vantri::UsedThreadSlots());
    // The first six threads have been joined, so their slots are free; six new ones must get the
    // same set, which sorting makes comparable.
    EXPECT_EQ(SlotsOfLiveThreads(6), first);
    EXPECT_EQ(Vantri::ThreadSlot(), mine);
}

} // namespace
