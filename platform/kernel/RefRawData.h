// Kernel::RefRawData: a counted block of raw bytes, such as the bytes of an imported picture.
#pragma once

#include "kernel/RefCount.h"
#include "win/WinTypes.h"

#include <cstddef>

namespace Kernel {

class RefRawData : public CRefCount {
public:
    RefRawData() = default;
    // copy true: the bytes are copied. copy false: the block takes over the buffer, which must
    // come from std::malloc (null with size 0 is allowed), and frees it with std::free.
    RefRawData(Platform::BYTE* bytes, std::size_t size, bool copy);
    RefRawData(const Platform::BYTE* bytes, std::size_t size);
    RefRawData(const RefRawData&) = delete;
    RefRawData& operator=(const RefRawData&) = delete;
    ~RefRawData() override;

    const Platform::BYTE* GetData() const { return m_bytes; }
    std::size_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

private:
    Platform::BYTE* m_bytes = nullptr;
    std::size_t m_size = 0;
};

} // namespace Kernel
