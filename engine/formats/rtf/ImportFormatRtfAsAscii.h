// CImportFormatRtfAsAscii: RTF source shown as text. The bytes are inserted as they stand, control
// words and braces included, each byte one character of the ANSI code page (a NUL as "<NUL>",
// CRs dropped, an LF a paragraph end), up to and including the brace that closes the outermost
// group; what follows it is not read. Only braces and backslashes are looked at: a backslash
// escapes the byte after it, so "\{" and "\}" do not count.
//
// Clipboard data of "Rich Text Format"; not a file format, and not among the default import
// formats: a host that wants to show the RTF on the clipboard adds it itself.
#pragma once

#include "formats/BufferedFile.h"
#include "formats/ImportFormat.h"

namespace Vantri {

class CImportFormatRtfAsAscii : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CImportFormatRtfAsAscii() = default;
    ~CImportFormatRtfAsAscii() override;

    // "Raw Rtf As Ascii", not translated.
    const WCHAR* GetDescription() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    using CImportFormat::SetFile;
    // Reads the file from where it stands, with nothing left over from an earlier file.
    bool SetFile(CFile* file) override;
    // Without a file, inserts nothing.
    void ImportAt(CGlyphSink* sink) override;

protected:
    // The settings and the object factory; the copy has no file.
    CImportFormatRtfAsAscii(const CImportFormatRtfAsAscii& other);
    CImportFormat* BaseClone() const override;

private:
    CBufferedInFile m_input;
};

} // namespace Vantri
