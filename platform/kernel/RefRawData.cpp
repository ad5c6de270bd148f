/*
 * Holds a malloc buffer, copied or taken over, that the destructor frees.
 */
#include "kernel/RefRawData.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Kernel {

namespace {

// The copy uses malloc because the destructor calls free for both kinds of buffer.
Platform::BYTE* CopyOf(const Platform::BYTE* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0)
        return nullptr;
    auto* copy = static_cast<Platform::BYTE*>(std::malloc(size));
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, bytes, size);
    return copy;
}

} // namespace

// Null bytes force the size to 0, so GetSize never counts bytes that are not there.
RefRawData::RefRawData(Platform::BYTE* bytes, std::size_t size, bool copy)
    : m_bytes(copy ? CopyOf(bytes, size) : bytes), m_size(bytes != nullptr ? size : 0) {}

RefRawData::RefRawData(const Platform::BYTE* bytes, std::size_t size)
    : m_bytes(CopyOf(bytes, size)), m_size(bytes != nullptr ? size : 0) {}

RefRawData::~RefRawData() { std::free(m_bytes); }

} // namespace Kernel
