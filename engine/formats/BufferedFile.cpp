/*
 * Moves bytes between a file and a small buffer, refilling on input when it is used up and writing
 * out when it is full. Output reaches the file for certain only after Flush.
 */
#include "formats/BufferedFile.h"

#include "base/Checks.h"
#include "base/Strings.h"
#include "formats/Reports.h"
#include "win/LastError.h"

#include <cerrno>

namespace Vantri {
using Platform::GetLastError;

namespace {

[[noreturn]] void ThrowEndOfFile(const CFile* file) {
    AfxThrowFileException(CFileException::endOfFile, LONG(GetLastError()), file != nullptr ? file->GetFilePath() : CString());
}

} // namespace

// CBufferedInFile

void CBufferedInFile::UnGetChar() {
    if (!Verify(m_canUnGet && m_position > 0, c_bufferedFileCannotUnGet))
        return;
    --m_position;
    m_canUnGet = false;
}

WCHAR CBufferedInFile::GetWChar(bool bigEndian) {
    // Near the end of the buffer the unit is read byte by byte, so it may straddle a refill. The
    // bytes 41 00 give 0x4100 when bigEndian, else 0x0041.
    if (m_end - m_position <= 2)
        return FillW(bigEndian);
    const auto first = BYTE(m_buffer[m_position]);
    const auto second = BYTE(m_buffer[m_position + 1]);
    m_position += 2;
    m_canUnGet = true;
    return bigEndian ? WCHAR(first << 8 | second) : WCHAR(second << 8 | first);
}

WCHAR CBufferedInFile::FillW(bool bigEndian) {
    const auto first = BYTE(GetChar());
    const auto second = BYTE(GetChar());
    return bigEndian ? WCHAR(first << 8 | second) : WCHAR(second << 8 | first);
}

char CBufferedInFile::Fill() {
    Refill();
    if (m_end == c_begin)
        ThrowEndOfFile(m_file);
    m_canUnGet = true;
    return m_buffer[m_position++];
}

bool CBufferedInFile::IsEofFill() {
    Refill();
    return m_end == c_begin;
}

void CBufferedInFile::Refill() {
    // The last byte returned moves to index 0, just before the new data, where UnGetChar can step
    // back to it.
    if (m_canUnGet)
        m_buffer[0] = m_buffer[m_position - 1];
    // Emptied before the read, so a read that throws leaves no stale bytes to return.
    m_position = m_end = c_begin;
    if (m_file != nullptr)
        m_end += int(m_file->Read(&m_buffer[c_begin], c_bufferSize));
}

// CBufferedOutFile

void CBufferedOutFile::Write(const char* text) {
    if (text == nullptr)
        return;
    while (*text != '\0')
        Write(*text++);
}

void CBufferedOutFile::Write(const char* bytes, int count) {
    for (int i = 0; i < count; ++i)
        Write(bytes[i]);
}

void CBufferedOutFile::Flush() {
    WriteBuffer();
    m_file->Flush();
}

void CBufferedOutFile::Flush(char c) {
    WriteBuffer();
    m_buffer[m_position++] = c;
}

void CBufferedOutFile::WriteBuffer() {
    if (m_file == nullptr)
        AfxThrowFileException(CFileException::invalidFile, EBADF);
    m_file->Write(&m_buffer[c_begin], UINT(m_position - c_begin));
    // Reached only when the write succeeded; otherwise the bytes stay collected.
    m_position = c_begin;
}

} // namespace Vantri
