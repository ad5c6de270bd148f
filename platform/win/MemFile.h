// CMemFile: a file in memory, either growing in its own storage or over a caller's block.
#pragma once

#include "win/File.h"

#include <span>
#include <vector>

namespace Platform {

class CMemFile : public CFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // An empty file that grows in steps of growBytes (0: it cannot grow).
    explicit CMemFile(UINT growBytes = 1024);
    // As Attach.
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // Works on the caller's block, which the file never frees. With growBytes 0 the block is the
    // file's content and its fixed room: writing past its end throws CMemoryException, as MFC's
    // does. With growBytes > 0 the file starts empty and, once it outgrows the block, moves its
    // content to storage of its own (the caller's block is then left alone).
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    // The block holding the content (null when empty), and the file is empty again: the
    // caller's attached block, or a block from malloc that the caller frees with std::free.
    BYTE* Detach();

    // The content, valid until the next change.
    std::span<const BYTE> GetData() const;

    UINT Read(void* buffer, UINT count) override;
    // Past the room of a file that cannot grow: CMemoryException.
    void Write(const void* buffer, UINT count) override;
    // Positions past the end are allowed; a write there fills the gap with zeros.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_length; }
    // Truncates or extends with zeros; the position moves only when it lay past the new end.
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    // Frees the file's own storage, lets go of an attached block, and empties the file.
    void Close() override;
    void Abort() override { Close(); }
    // A memory file is always usable.
    bool IsOpen() const override { return true; }

protected:
    // The content in storage of the file's own, leaving the file empty.
    std::vector<BYTE> TakeData();
    // Owned content to read from and write into (growing when growBytes > 0).
    void Adopt(std::vector<BYTE> data, UINT growBytes);

private:
    BYTE* Block();
    const BYTE* Block() const;
    // Room for the content up to `newEnd`, zero-filled past the old length.
    void Reserve(std::size_t newEnd);
    void Reset();

    std::vector<BYTE> m_owned;     // the content when not attached; its size is the length
    BYTE* m_external = nullptr;    // an attached block
    std::size_t m_externalSize = 0;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    UINT m_growBytes;
};

} // namespace Platform
