// CImportFormatPlain: plain text read from a file or the clipboard into a glyph sink. The
// encoding is a Windows code page (65001 UTF-8, 65000 UTF-7, 0 the ANSI setting, or any other
// page the platform converts), or c_utf16 for UTF-16, little-endian unless a byte-order mark says
// otherwise. Line ends (CR LF, LF, or a CR alone) end paragraphs; when soft line breaks are
// skipped, a single line end becomes a space and only an empty line ends a paragraph. A NUL
// character ends the text.
#pragma once

#include "base/CodePages.h"
#include "formats/ImportFormat.h"

#include <optional>
#include <string>

namespace Vantri {

class CImportFormatPlain : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The code page of UTF-16 text; not a Windows code page.
    static constexpr int c_utf16 = -1;
    // Bytes read at a time: from the first size up to the largest, doubling while reads fill
    // the buffer.
    static constexpr int c_firstBufferSize = 4 * 1024;
    static constexpr int c_bufferSize = 64 * 1024;

    CImportFormatPlain(int codePage, bool skipSoftLineBreaks);
    ~CImportFormatPlain() override;

    int GetCodePage() const { return m_codePage; }

    // CF_UNICODETEXT for UTF-16, CF_TEXT for the ANSI setting, none for other pages.
    CLIPFORMAT GetClipboardFormat() const override;
    const WCHAR* GetFileExtensions() const override;
    const WCHAR* GetDescription() const override;
    int ImportConfidence(const char* head, int length) const override;
    using CImportFormat::SetFile;
    // Starts a new text: line state, byte order and converter begin afresh.
    bool SetFile(CFile* file) override;
    // Reads the whole file. A code page that cannot be converted throws CFileException.
    void ImportAt(CGlyphSink* sink) override;

protected:
    // Copies the settings and the object factory; the copy has no file.
    CImportFormatPlain(const CImportFormatPlain& other);
    CImportFormat* BaseClone() const override;

    // Whether the bytes hold a control character other than tab, LF, CR and NUL, DEL, or a byte
    // of 0x80 or above.
    bool HasNonAnsi(const char* bytes, int length) const;
    // Each converts the bytes and adds the text; answers how many bytes it held back at the
    // buffer's start for the next read, or -1 when the text ended.
    int Translate(CGlyphSink* sink, char* bytes, int count);
    int Translate8(CGlyphSink* sink, char* bytes, int count);
    int Translate16(CGlyphSink* sink, char* bytes, int count);
    // False when a NUL ended the text.
    bool Add(CGlyphSink* sink, const WCHAR* chars, int count);

private:
    bool IsUtf16() const { return m_codePage == c_utf16; }
    // A line end (a CR alone is one), through the soft-return rules.
    void AddLineEnd(CGlyphSink* sink);
    // Characters without rules of their own, at least one.
    void AddCharacters(CGlyphSink* sink, const WCHAR* begin, const WCHAR* end);
    // What the converter and the reader still hold when the file ends; a cut character is
    // U+FFFD.
    void Finish(CGlyphSink* sink, int heldBack);

    int m_codePage;
    CFile* m_input = nullptr;
    bool m_atLineStart = true;
    bool m_lastWasBlank = false;
    bool m_byteSwapped = false;
    // Whether the first UTF-16 unit, which may be a byte-order mark, is still to come.
    bool m_atTextStart = true;
    // A CR whose follower is not read yet.
    bool m_pendingCr = false;
    std::optional<CodePageDecoder> m_decoder;
    std::u16string m_chars;
};

} // namespace Vantri
