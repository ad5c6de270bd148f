/*
 * Keeps blocks as byte vectors in one process-wide map, keyed by counter values cast to pointers,
 * with a single mutex around each lookup and change. Blocks enter through GlobalFromBytes and
 * leave through GlobalToBytes; allocating, freeing and duplicating are built on those two. The
 * lock count only shapes what GlobalUnlock answers and does not hold off freeing.
 */
#include "win/GlobalMemory.h"

#include "win/LastError.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Platform {

namespace {

struct Block {
    std::vector<BYTE> bytes;
    UINT locks = 0;
};

// Handles are numbers that are never given out twice, so a stale handle can never name a later
// block; they are never dereferenced.
struct LiveBlocks {
    std::mutex lock;
    std::uintptr_t lastHandle = 0;
    std::unordered_map<HGLOBAL, Block> blocks;
};

LiveBlocks& Live() {
    static LiveBlocks live;
    return live;
}

// Runs use(block) under the table's lock when the handle names a live block; otherwise sets
// the last error and answers fallback.
template <class Result, class Use>
Result WithBlock(HGLOBAL handle, Result fallback, Use use) {
    LiveBlocks& live = Live();
    std::lock_guard guard(live.lock);
    const auto it = live.blocks.find(handle);
    if (it == live.blocks.end()) {
        SetLastError(EBADF);
        return fallback;
    }
    // The table's lock is still held here and is not recursive, so use must not call anything that
    // takes it again.
    return use(it->second);
}

} // namespace

HGLOBAL GlobalFromBytes(std::vector<BYTE> bytes) {
    if (bytes.size() > std::numeric_limits<SIZE_T>::max()) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    LiveBlocks& live = Live();
    std::lock_guard guard(live.lock);
    try {
        // The counter moves on only after the insert succeeds, so a failed emplace uses up no
        // number. The first handle is 1, which keeps null free to mean failure.
        const auto handle = reinterpret_cast<HGLOBAL>(live.lastHandle + 1);
        live.blocks.emplace(handle, Block{std::move(bytes)});
        ++live.lastHandle;
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ENOMEM);
        return nullptr;
    }
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    try {
        return GlobalFromBytes(std::vector<BYTE>(bytes));
    } catch (const std::bad_alloc&) {
        SetLastError(ENOMEM);
        return nullptr;
    }
}

void* GlobalLock(HGLOBAL handle) {
    return WithBlock(handle, static_cast<void*>(nullptr), [](Block& block) -> void* {
        // An empty block is counted as locked too, although the answer is null.
        ++block.locks;
        return block.bytes.empty() ? nullptr : block.bytes.data();
    });
}

BOOL GlobalUnlock(HGLOBAL handle) {
    return WithBlock(handle, FALSE, [](Block& block) -> BOOL {
        if (block.locks == 0) {
            SetLastError(EPERM);
            return FALSE;
        }
        --block.locks;
        // After two locks the first unlock answers TRUE and the second FALSE with the last error
        // untouched; a third finds 0 and sets EPERM.
        return block.locks != 0 ? TRUE : FALSE;
    });
}

SIZE_T GlobalSize(HGLOBAL handle) {
    return WithBlock(handle, SIZE_T(0), [](Block& block) { return SIZE_T(block.bytes.size()); });
}

std::optional<std::vector<BYTE>> GlobalToBytes(HGLOBAL handle) {
    LiveBlocks& live = Live();
    std::lock_guard guard(live.lock);
    const auto it = live.blocks.find(handle);
    if (it == live.blocks.end()) {
        SetLastError(EBADF);
        return std::nullopt;
    }
    std::vector<BYTE> bytes = std::move(it->second.bytes);
    live.blocks.erase(it);
    return bytes;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    return GlobalToBytes(handle) ? nullptr : handle;
}

HGLOBAL GlobalDuplicate(HGLOBAL handle) {
    std::optional<std::vector<BYTE>> copy;
    try {
        copy = WithBlock(handle, std::optional<std::vector<BYTE>>(), [](Block& block) { return std::optional(block.bytes); });
    } catch (const std::bad_alloc&) {
        SetLastError(ENOMEM);
        return nullptr;
    }
    // GlobalFromBytes takes the lock itself, so it runs after WithBlock has released it. The new
    // block starts with no locks.
    return copy ? GlobalFromBytes(std::move(*copy)) : nullptr;
}

} // namespace Platform
