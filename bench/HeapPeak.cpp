/*
 * Replaces the C allocator, where allowed, and the global operator new and delete, so that the
 * heap's size can be followed while a CHeapPeak lives. Counted runs after an allocation, adding
 * the block's usable size to a shared total and raising the peak; Uncounted runs before a release,
 * while that size can still be read. Where malloc is replaced, operator new is counted through it;
 * elsewhere operator new counts for itself. The constructor clears the totals and turns counting
 * on, the destructor turns it off.
 */
#include "HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// The C allocator is counted too where the program may replace it: the zip and XML libraries,
// memory files and the C++ allocator all end in malloc. Under a sanitizer, whose runtime owns
// malloc, only operator new is counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTRI_BENCH_COUNTS_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTRI_BENCH_COUNTS_MALLOC 0
#endif
#endif
#ifndef VANTRI_BENCH_COUNTS_MALLOC
// Reached with the macro unset when no sanitizer was found, also by a compiler that has
// __has_feature but answers no to each question.
#define VANTRI_BENCH_COUNTS_MALLOC 1
#endif

namespace {

// Constant-initialized, so allocations made before main can already read it; they find it off and
// go uncounted.
std::atomic<bool> g_counting{false};
// A net change, not a sum of live blocks: freeing a block made before counting began subtracts its
// size, so this can fall below zero while the peak stays at 0 or more.
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void Counted(void* block) {
    if (block == nullptr || !g_counting.load(std::memory_order_relaxed))
        return;
    const long long held = static_cast<long long>(malloc_usable_size(block));
    const long long now = g_current.fetch_add(held, std::memory_order_relaxed) + held;
    long long peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. With a peak of 100 and now at 150, another thread storing
    // 200 first makes the exchange fail, and the loop ends with 200 kept.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Uncounted(void* block) {
    if (block != nullptr && g_counting.load(std::memory_order_relaxed))
        g_current.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

} // namespace

#if VANTRI_BENCH_COUNTS_MALLOC

// glibc's own allocator under its exported names; the program's definitions replace malloc for
// every library it loads.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    // Calling the allocator by its plain name here would call this function again without end.
    void* block = __libc_malloc(size);
    Counted(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    Counted(block);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // The old size comes off before the call, since afterwards the block may be freed and its size
    // unreadable.
    Uncounted(block);
    void* moved = __libc_realloc(block, size);
    // A failed growth leaves the block where it was; a realloc to 0 frees it.
    Counted(moved != nullptr ? moved : size != 0 ? block : nullptr);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    Counted(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // Counted inside memalign, so not again here. On failure the error is the return value and
    // *out is left alone.
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *out = block;
    return 0;
}

void free(void* block) {
    Uncounted(block);
    __libc_free(block);
}
}

namespace {
void* Allocate(std::size_t size) {
    // One byte for an empty request: malloc(0) may return null, which the next line would take for
    // failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
void Free(void* block) { std::free(block); }
} // namespace

#else

namespace {
void* Allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    // In this branch std::malloc is not the counting one, so the block is counted here.
    Counted(block);
    return block;
}
void Free(void* block) {
    Uncounted(block);
    std::free(block);
}
} // namespace

#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure becomes null.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace Bench {

CHeapPeak::CHeapPeak() {
    // Both totals are cleared before counting goes on, so this thread's next allocation is added
    // to 0.
    g_current.store(0, std::memory_order_relaxed);
    g_peak.store(0, std::memory_order_relaxed);
    g_counting.store(true, std::memory_order_relaxed);
}

CHeapPeak::~CHeapPeak() { g_counting.store(false, std::memory_order_relaxed); }

long long CHeapPeak::GetPeak() const { return g_peak.load(std::memory_order_relaxed); }

long long CHeapPeak::GetCurrent() const { return g_current.load(std::memory_order_relaxed); }

} // namespace Bench
