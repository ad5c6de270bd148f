// CPlainTextOutput: the encoding half of plain-text export. Characters are collected in a buffer
// of 256 UTF-16 units; a full buffer is converted and written on its own. UTF-16 (c_utf16) goes
// out little-endian as it is; every other code page through one stateful converter per export,
// so a surrogate pair or a UTF-7 run cut by the buffer's end converts whole. Line ends are CR LF,
// or LF alone. For the clipboard the text ends in a NUL character.
#pragma once

#include "base/CodePages.h"
#include "base/Files.h"
#include "base/Types.h"

#include <array>
#include <optional>
#include <string>

namespace Vantri {

class CPlainTextOutput {
public:
    // The code page of UTF-16 text; not a Windows code page.
    static constexpr int c_utf16 = -1;
    static constexpr int c_bufferSize = 256;

    CPlainTextOutput(int codePage, bool wantCr) : m_codePage(codePage), m_wantCr(wantCr) {}
    // The settings only: no file, an empty buffer.
    CPlainTextOutput(const CPlainTextOutput& other) : CPlainTextOutput(other.m_codePage, other.m_wantCr) {}
    CPlainTextOutput& operator=(const CPlainTextOutput&) = delete;

    int GetCodePage() const { return m_codePage; }
    void SetWantCr(bool wantCr) { m_wantCr = wantCr; }
    CFile* GetFile() const { return m_file; }

    // Keeps both; nothing is written.
    void SetFile(CFile* file, bool forClipboard);
    // Starts a text with a fresh converter, and its byte-order mark when one is wanted. A code
    // page that cannot be converted throws CFileException before anything is written.
    void Begin();
    // Ends the text: the clipboard's NUL, then everything held back, and the file's flush.
    void End();

    // UTF-16 in a file, UTF-8 and UTF-7; never ANSI text, nor UTF-16 in memory (the clipboard).
    bool WantByteOrderMark() const;
    void WriteHeader();
    void Put(WCHAR character) {
        if (m_count == c_bufferSize)
            Overflow();
        m_buffer[std::size_t(m_count++)] = character;
    }
    void WriteEol();
    void WriteTerminator();
    // Converts and writes the buffer.
    void Overflow();
    // Overflow, what the converter holds back, and the file's own flush.
    void Flush();

private:
    bool IsUtf16() const { return m_codePage == c_utf16; }

    int m_codePage;
    bool m_wantCr;
    bool m_forClipboard = false;
    CFile* m_file = nullptr;
    std::array<WCHAR, c_bufferSize> m_buffer{};
    int m_count = 0;
    std::optional<CodePageEncoder> m_encoder;
    std::string m_bytes;
};

} // namespace Vantri
