// CReadMostlyLock: a reader-writer lock for data that is read far more often than it changes.
// Each thread counts itself in on a line of its own, so readers on different threads never write
// to a common cache line; a writer shuts new readers out and waits for the counts to drain.
//
// Neither side nests: a reader must not take the write side, nor a writer the read side, and a
// writer must not take the write side again.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace Vantri {

// Threads that hold a slot of their own at once; further threads share slots, which stays
// correct and only costs them contention.
inline constexpr std::size_t c_threadSlots = 32;

// The calling thread's slot, below c_threadSlots. A slot is handed back when its thread ends and
// then goes to the next new thread, so the slots of live threads stay few and distinct.
std::size_t ThreadSlot();
// One more than the highest slot ever handed out: the slots a writer has to look at.
std::size_t UsedThreadSlots();

// Taken through std::shared_lock (read) and std::lock_guard (write).
class CReadMostlyLock {
public:
    CReadMostlyLock() = default;
    CReadMostlyLock(const CReadMostlyLock&) = delete;
    CReadMostlyLock& operator=(const CReadMostlyLock&) = delete;

    void lock_shared();
    void unlock_shared();
    void lock();
    void unlock();

private:
    struct alignas(64) Readers {
        std::atomic<int> count{0};
    };
    std::array<Readers, c_threadSlots> m_readers;
    alignas(64) std::atomic<bool> m_writing{false};
    std::mutex m_writer;
};

} // namespace Vantri
