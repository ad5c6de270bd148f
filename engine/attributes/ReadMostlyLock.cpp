#include "attributes/ReadMostlyLock.h"

#include <bit>
#include <cstdint>
#include <thread>

namespace Vantri {
namespace {

static_assert(c_threadSlots <= 32, "the slots in use are one 32-bit mask");

constexpr std::size_t c_noSlot = ~std::size_t(0);

constinit std::atomic<std::uint32_t> s_taken{0};
constinit std::atomic<std::size_t> s_used{0};
constinit std::atomic<std::size_t> s_overflow{0};

// Trivially destructible, so that the slot stays readable while the thread's other
// thread-local objects are destroyed (their destructors may still release attribute sets).
constinit thread_local std::size_t t_slot = c_noSlot;

// Hands the slot back when the thread ends; the thread keeps using the number for what little
// it still does, now shared with whichever thread takes the slot next.
struct SlotReturn {
    std::uint32_t bit = 0;
    ~SlotReturn() { s_taken.fetch_and(~bit, std::memory_order_release); }
};

void NoteUsed(std::size_t slot) {
    std::size_t used = s_used.load();
    while (used <= slot && !s_used.compare_exchange_weak(used, slot + 1)) {
    }
}

std::size_t ClaimSlot() {
    std::uint32_t taken = s_taken.load(std::memory_order_relaxed);
    while (taken != ~std::uint32_t(0)) {
        const std::uint32_t bit = ~taken & (taken + 1);
        if (s_taken.compare_exchange_weak(taken, taken | bit, std::memory_order_acquire)) {
            thread_local SlotReturn slotReturn;
            slotReturn.bit = bit;
            const auto slot = std::size_t(std::countr_zero(bit));
            NoteUsed(slot);
            return slot;
        }
    }
    const std::size_t shared = s_overflow.fetch_add(1, std::memory_order_relaxed) % c_threadSlots;
    NoteUsed(shared);
    return shared;
}

} // namespace

std::size_t ThreadSlot() {
    if (t_slot == c_noSlot)
        t_slot = ClaimSlot();
    return t_slot;
}

std::size_t UsedThreadSlots() { return s_used.load(); }

// A reader counts itself in and then looks for a writer; a writer announces itself and then
// looks at the counts. Both orders are sequentially consistent, so at least one side sees the
// other: either the reader backs off, or the writer waits for it.
void CReadMostlyLock::lock_shared() {
    std::atomic<int>& count = m_readers[ThreadSlot()].count;
    for (;;) {
        count.fetch_add(1);
        if (!m_writing.load())
            return;
        count.fetch_sub(1, std::memory_order_release);
        m_writing.wait(true);
    }
}

void CReadMostlyLock::unlock_shared() { m_readers[ThreadSlot()].count.fetch_sub(1, std::memory_order_release); }

void CReadMostlyLock::lock() {
    m_writer.lock();
    m_writing.store(true);
    const std::size_t used = UsedThreadSlots();
    for (std::size_t slot = 0; slot < used; ++slot) {
        // Readers hold the lock for a lookup only.
        while (m_readers[slot].count.load() != 0)
            std::this_thread::yield();
    }
}

void CReadMostlyLock::unlock() {
    m_writing.store(false);
    m_writing.notify_all();
    m_writer.unlock();
}

} // namespace Vantri
