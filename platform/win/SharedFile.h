// CSharedFile: a memory file whose content leaves as an owned block (the clipboard's data) and
// that can read from such a block.
#pragma once

#include "win/MemFile.h"

#include <vector>

namespace Platform {

// Global-memory allocation flags, accepted for the MFC call shape and otherwise ignored.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;

class CSharedFile : public CMemFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096)
        : CMemFile(growBytes), m_growBytes(growBytes) {}

    // The content, exactly as long as the file, and the file is empty again.
    std::vector<BYTE> Detach() { return TakeData(); }
    // Reads from (and writes into) the block from its start; without allowGrow the file
    // cannot grow past the block's length.
    void SetHandle(std::vector<BYTE> block, bool allowGrow = true) {
        Adopt(std::move(block), allowGrow ? (m_growBytes != 0 ? m_growBytes : 4096) : 0);
    }

private:
    UINT m_growBytes;
};

} // namespace Platform
