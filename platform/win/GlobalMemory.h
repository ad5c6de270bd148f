// Global-memory blocks, the clipboard's currency. A handle names a block of exactly the bytes
// asked for (GlobalSize never rounds up). Every call checks its handle against the blocks that
// are alive, and no handle is given out twice, so a stale or foreign handle fails as on the
// original system instead of touching freed memory or another block.
#pragma once

#include "win/WinTypes.h"

#include <optional>
#include <vector>

namespace Platform {

// Allocation flags, accepted for the call shape: every block is movable and starts zeroed.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

// A new zeroed block; null (last error ENOMEM) when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's first byte; null for a block of 0 bytes, and (last error EBADF) for a handle that
// names no block. Each lock counts until GlobalUnlock.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE when this was its last lock, and FALSE (last error
// EPERM) when it was not locked or is no block.
BOOL GlobalUnlock(HGLOBAL block);
// The block's length in bytes; 0 (last error EBADF) for a handle that names no block.
SIZE_T GlobalSize(HGLOBAL block);
// Null once the block is freed, locked or not; the handle itself (last error EBADF) when it
// names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// This platform's own moves into and out of blocks, which spare a copy: a new block that takes
// the bytes over (null when they are longer than a block can be), and the bytes of a block,
// which is freed (nothing for a handle that names no block).
HGLOBAL GlobalFromBytes(std::vector<BYTE> bytes);
std::optional<std::vector<BYTE>> GlobalToBytes(HGLOBAL block);
// A new block with a copy of the block's bytes; null for a handle that names no block.
HGLOBAL GlobalDuplicate(HGLOBAL block);

} // namespace Platform
