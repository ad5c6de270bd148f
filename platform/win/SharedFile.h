// CSharedFile: a memory file whose content leaves as a global-memory block (the clipboard's
// data) and that can read from such a block.
#pragma once

#include "win/GlobalMemory.h"
#include "win/MemFile.h"

namespace Platform {

class CSharedFile : public CMemFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096)
        : CMemFile(growBytes), m_growBytes(growBytes) {}

    // A block exactly as long as the file, which the caller frees; null when the file is empty.
    // The file is empty again.
    HGLOBAL Detach();
    // Takes the block over (it is freed here) and reads from and writes into its bytes from the
    // start; without allowGrow the file cannot grow past the block's length. A handle that names
    // no block leaves the file empty.
    void SetHandle(HGLOBAL block, bool allowGrow = true);

private:
    UINT m_growBytes;
};

} // namespace Platform
