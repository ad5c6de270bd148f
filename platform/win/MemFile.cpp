/*
 * Reads and writes a byte sequence in memory through the CFile interface, held either in the
 * file's own vector or in a block the caller attached. Block() picks the storage in use: the
 * attached block when there is one, otherwise the vector. Write and an extending SetLength go
 * through Reserve, which checks the limits, zero-fills new bytes and may move attached content
 * into the vector. While the content is owned, m_length must equal m_owned.size().
 */
#include "win/MemFile.h"

#include "win/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Platform {

constinit const CRuntimeClass CMemFile::s_runtimeClass =
    MakeRuntimeClass<CMemFile, CFile>("CMemFile", NO_SCHEMA, nullptr);

namespace {

// Memory files hold 32-bit lengths, as MFC's do.
constexpr std::size_t c_maxLength = std::numeric_limits<UINT>::max();

std::size_t RoundUp(std::size_t n, std::size_t step) {
    // The step must not be 0; Reserve rules that out first. With step 1024, 1500 leaves 476 and
    // gains 548, giving 2048.
    return n % step == 0 ? n : n + (step - n % step);
}

} // namespace

CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_growBytes(growBytes) {
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() = default;

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
    Reset();
    m_external = buffer;
    m_externalSize = buffer != nullptr ? bufferSize : 0;
    m_growBytes = growBytes;
    m_length = growBytes == 0 ? m_externalSize : 0;
}

BYTE* CMemFile::Detach() {
    BYTE* result = m_external;
    // The vector cannot give up its storage, so owned content is copied to a malloc block. A
    // failed allocation throws before Reset, leaving the file intact.
    if (result == nullptr && m_length > 0) {
        result = static_cast<BYTE*>(std::malloc(m_length));
        if (result == nullptr)
            AfxThrowMemoryException();
        std::memcpy(result, m_owned.data(), m_length);
    }
    Reset();
    return result;
}

std::span<const BYTE> CMemFile::GetData() const {
    return {Block(), m_length};
}

UINT CMemFile::Read(void* buffer, UINT count) {
    if (m_position >= m_length)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, m_length - m_position);
    std::memcpy(buffer, Block() + m_position, n);
    m_position += n;
    return UINT(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    // Returning before Reserve keeps an empty write past the end from extending the file.
    if (count == 0)
        return;
    Reserve(m_position + count);
    std::memcpy(Block() + m_position, buffer, count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    const LONGLONG base = from == begin ? 0 : from == current ? LONGLONG(m_position) : LONGLONG(m_length);
    // The offset is compared with the room left above base, so the sum cannot overflow. With
    // length 10, -3 from the end gives 7 and -11 throws.
    if (from > end || (offset < 0 && base + offset < 0) || (offset > 0 && offset > LONGLONG(c_maxLength) - base))
        AfxThrowFileException(CFileException::badSeek, EINVAL, GetFilePath());
    m_position = std::size_t(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG newLength) {
    if (newLength > c_maxLength)
        AfxThrowMemoryException();
    const auto length = std::size_t(newLength);
    if (length > m_length) {
        Reserve(length);
        return;
    }
    m_length = length;
    if (m_external == nullptr)
        m_owned.resize(length);
    m_position = std::min(m_position, length);
}

void CMemFile::Close() {
    Reset();
}

std::vector<BYTE> CMemFile::TakeData() {
    std::vector<BYTE> data;
    if (m_external != nullptr)
        data.assign(m_external, m_external + m_length);
    else
        data = std::move(m_owned);
    Reset();
    return data;
}

void CMemFile::Adopt(std::vector<BYTE> data, UINT growBytes) {
    // Checked before Reset, so refused data leaves the current content in place.
    if (data.size() > c_maxLength)
        AfxThrowMemoryException();
    Reset();
    m_owned = std::move(data);
    m_length = m_owned.size();
    m_growBytes = growBytes;
}

BYTE* CMemFile::Block() {
    return m_external != nullptr ? m_external : m_owned.data();
}

const BYTE* CMemFile::Block() const {
    return m_external != nullptr ? m_external : m_owned.data();
}

void CMemFile::Reserve(std::size_t newEnd) {
    if (newEnd <= m_length)
        return;
    if (newEnd > c_maxLength)
        AfxThrowMemoryException();
    if (m_external != nullptr) {
        if (newEnd <= m_externalSize) {
            // The caller's block may hold old bytes here, also after a truncation, so they are
            // cleared before they count as content.
            std::fill(m_external + m_length, m_external + newEnd, BYTE(0));
            m_length = newEnd;
            return;
        }
        if (m_growBytes == 0)
            AfxThrowMemoryException();
        // The content outgrew the block: copy it out first, then drop the pointer so that Block()
        // switches to the vector.
        m_owned.assign(m_external, m_external + m_length);
        m_external = nullptr;
        m_externalSize = 0;
    }
    if (m_growBytes == 0)
        AfxThrowMemoryException();
    // At least doubling keeps repeated small writes from reallocating each time. With steps of
    // 1024 and a capacity of 1024, needing 1025 bytes reserves 2048.
    if (newEnd > m_owned.capacity())
        m_owned.reserve(std::min(c_maxLength, RoundUp(std::max(newEnd, 2 * m_owned.capacity()), m_growBytes)));
    m_owned.resize(newEnd);
    m_length = newEnd;
}

// Leaves m_growBytes alone, so the growth rule outlasts the content.
void CMemFile::Reset() {
    m_owned = {};
    m_external = nullptr;
    m_externalSize = 0;
    m_length = 0;
    m_position = 0;
}

} // namespace Platform
