// Byte-at-a-time access to an open file through a buffer of 256 bytes, for the readers and
// writers of the byte-oriented formats. The file is never owned. Positions are indexes into the
// buffer, so a copy of a buffered file reads or writes on where the original stood.
#pragma once

#include "base/Files.h"
#include "base/Types.h"

#include <array>

namespace Vantri {

class CBufferedFile {
public:
    static constexpr int c_bufferSize = 256;

    CBufferedFile() = default;
    explicit CBufferedFile(CFile* file) : m_file(file) {}

    CFile* get() const { return m_file; }
    // Changes nothing else: what is buffered stays.
    void SetFile(CFile* file) { m_file = file; }

protected:
    // The bytes live after one spare byte at the front, where input keeps the byte it returned
    // last across a refill, so that one step back is always possible.
    static constexpr int c_begin = 1;
    static constexpr int c_limit = c_begin + c_bufferSize;

    CFile* m_file = nullptr;
    std::array<char, c_limit> m_buffer{};
    int m_position = c_begin;
};

class CBufferedInFile : public CBufferedFile {
public:
    CBufferedInFile() = default;
    explicit CBufferedInFile(CFile* file) : CBufferedFile(file) {}

    // The next byte. Past the end of the file: CFileException (endOfFile).
    char GetChar() {
        if (m_position < m_end) {
            m_canUnGet = true;
            return m_buffer[m_position++];
        }
        return Fill();
    }
    // Returns the byte that GetChar returned last once more, even when a refill came between.
    // One step back per byte read; a step back without a byte to step over is reported and
    // does nothing.
    void UnGetChar();
    // The next two bytes as one UTF-16 unit, the first as its high byte when bigEndian.
    WCHAR GetWChar(bool bigEndian);
    // Whether the file has no byte left; refills when the buffer is used up. Never throws for the
    // end of the file.
    bool IsEof() { return m_position < m_end ? false : IsEofFill(); }

private:
    char Fill();
    WCHAR FillW(bool bigEndian);
    bool IsEofFill();
    // Reads up to a buffer of bytes after keeping the last byte returned in the spare byte.
    void Refill();

    int m_end = c_begin;
    bool m_canUnGet = false;
};

class CBufferedOutFile : public CBufferedFile {
public:
    CBufferedOutFile() = default;
    explicit CBufferedOutFile(CFile* file) : CBufferedFile(file) {}

    void Write(char c) {
        if (m_position == c_limit)
            Flush(c);
        else
            m_buffer[m_position++] = c;
    }
    // The bytes of a zero-terminated string, without the terminator (nothing for null).
    void Write(const char* text);
    // Nothing for a count of 0 or less.
    void Write(const char* bytes, int count);
    // Hands what is collected to the file and flushes the file. Without a file: CFileException
    // (invalidFile), and the bytes stay collected.
    void Flush();

private:
    // Writes the full buffer, then starts it again with c.
    void Flush(char c);
    void WriteBuffer();
};

} // namespace Vantri
