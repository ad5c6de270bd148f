/*
 * Moves a memory file's content out to a global-memory block and back in, passing through a byte
 * vector both ways.
 */
#include "win/SharedFile.h"

#include "win/Exception.h"

#include <utility>

namespace Platform {

constinit const CRuntimeClass CSharedFile::s_runtimeClass =
    MakeRuntimeClass<CSharedFile, CMemFile>("CSharedFile", NO_SCHEMA, nullptr);

HGLOBAL CSharedFile::Detach() {
    std::vector<BYTE> content = TakeData();
    if (content.empty())
        return nullptr;
    const HGLOBAL block = GlobalFromBytes(std::move(content));
    if (block == nullptr)
        AfxThrowMemoryException();
    return block;
}

void CSharedFile::SetHandle(HGLOBAL block, bool allowGrow) {
    std::optional<std::vector<BYTE>> content = GlobalToBytes(block);
    // A growth step of 0 forbids growth, so a file built with step 0 gets 4096 when allowGrow is
    // set.
    Adopt(content ? std::move(*content) : std::vector<BYTE>(), allowGrow ? (m_growBytes != 0 ? m_growBytes : 4096) : 0);
}

} // namespace Platform
