/*
 * Collects characters and writes them to the file in the chosen encoding. The calls go SetFile,
 * Begin, any number of Put and WriteEol, then End. Begin makes the converter that Overflow needs
 * for every code page but UTF-16, and End pushes out the last partial buffer.
 */
#include "formats/PlainTextOutput.h"

#include "base/Checks.h"
#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "base/Strings.h"
#include "common/AssertFailed.h"
#include "formats/Reports.h"
#include "win/Exception.h"

namespace Vantri {

namespace {

constexpr WCHAR c_byteOrderMark = 0xFEFF;
constexpr WCHAR c_cr = 13;
constexpr WCHAR c_lf = 10;

} // namespace

void CPlainTextOutput::SetFile(CFile* file, bool forClipboard) {
    m_file = file;
    m_forClipboard = forClipboard;
    m_count = 0;
    m_encoder.reset();
}

void CPlainTextOutput::Begin() {
    m_count = 0;
    m_encoder.reset();
    if (!IsUtf16()) {
        m_encoder.emplace(UINT(m_codePage));
        if (!m_encoder->IsValid())
            AfxThrowFileException(CFileException::genericException, -1,
                                  m_file != nullptr ? m_file->GetFilePath() : CString());
    }
    if (WantByteOrderMark())
        WriteHeader();
}

void CPlainTextOutput::End() {
    WriteTerminator();
    Flush();
}

bool CPlainTextOutput::WantByteOrderMark() const {
    switch (m_codePage) {
    case int(CP_ACP): return false;
    // Memory files are told apart by their runtime type; with no file set, the mark is wanted.
    case c_utf16: return dynamic_cast<const CMemFile*>(m_file) == nullptr;
    case int(CP_UTF8):
    case int(CP_UTF7): return true;
    default:
        Verify(false, c_exportPlainUnknownByteOrder);
        return true;
    }
}

// The mark goes through the buffer like any character, so the converter gives it the form of the
// code page: EF BB BF in UTF-8.
void CPlainTextOutput::WriteHeader() { Put(c_byteOrderMark); }

void CPlainTextOutput::WriteEol() {
    if (m_wantCr)
        Put(c_cr);
    Put(c_lf);
}

void CPlainTextOutput::WriteTerminator() {
    if (m_forClipboard)
        Put(0);
}

void CPlainTextOutput::Overflow() {
    if (m_count == 0)
        return;
    m_bytes.clear();
    if (IsUtf16()) {
        for (int i = 0; i < m_count; ++i) {
            // Low byte first: 0x20AC goes out as AC 20.
            m_bytes.push_back(char(m_buffer[std::size_t(i)] & 0xFF));
            m_bytes.push_back(char(m_buffer[std::size_t(i)] >> 8));
        }
    } else if (m_encoder) {
        m_encoder->Encode(m_buffer.data(), std::size_t(m_count), m_bytes);
    }
    // Emptied before the write, so a write that throws does not leave the same characters to be
    // sent again.
    m_count = 0;
    if (m_file != nullptr)
        m_file->Write(m_bytes.data(), UINT(m_bytes.size()));
}

void CPlainTextOutput::Flush() {
    // The converter must get the last buffered units before it is asked for what it holds back.
    Overflow();
    if (m_file == nullptr)
        return;
    if (m_encoder) {
        m_bytes.clear();
        m_encoder->Flush(m_bytes);
        m_file->Write(m_bytes.data(), UINT(m_bytes.size()));
    }
    m_file->Flush();
}

} // namespace Vantri
