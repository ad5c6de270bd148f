// CExportFormatNative: writes the native binary run format, the engine's lossless form of
// formatted text, into an archive: runs of glyphs, each with its character attribute set as an
// object, characters as UTF-8 and every other glyph as an object. It is the stored text of every
// flowing-text object (made on the host's archive), a file format and a clipboard format.
//
// A record: a header run (01, the attribute set of the first glyph, 00 00, the schema byte 15, the
// document root mapped, the range index and count as 32-bit ints, the root's style sheet), then
// runs (a count byte 1..255, the set, chunks: a signed byte b, 1..127 bytes of UTF-8 or -b glyph
// objects), then the terminator 00.
#pragma once

#include "formats/BoundArchive.h"
#include "formats/ExportFormat.h"
#include "model/VisitorLogical.h"

#include <vector>

namespace Vantri {

class CExportFormatNative : public CExportFormat, private CVisitorLogical {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int c_schema = 15;
    static constexpr int c_maxRunGlyphs = 255;
    static constexpr int c_maxGlyphChunk = 128;
    // A UTF-8 chunk takes characters while it holds fewer bytes than this.
    static constexpr int c_utf8ChunkFill = 123;

    // "Kelvra Text", "*.vqt", clipboard format "MorvekVantri".
    CExportFormatNative();
    CExportFormatNative(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions);
    // Writes into the host's archive, which it never closes; no strings, no clipboard format.
    explicit CExportFormatNative(CArchive& ar);
    ~CExportFormatNative() override;

    CString GetDescription() const override { return m_description; }
    CString GetFileExtensions() const override { return m_extensions; }
    CLIPFORMAT GetClipboardFormat() const override { return m_clipboardFormat; }
    // Closes the archive in use (flushing it); with a file, opens a new one on it.
    void SetFile(CFile* file, bool forClipboard) override;
    void PrepareArchive(CRoot* root) override;
    // One record: the ranges in order, the current one last, a paragraph break between two.
    // Nothing for a selection without a position.
    void Export(CSelection* selection) override;
    // One record of the range; the layout is not used.
    void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) override;

protected:
    // The strings and the clipboard format; no file, no archive.
    CExportFormatNative(const CExportFormatNative& other);
    CExportFormat* BaseClone() const override;

    void SetStrings(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions);

private:
    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;

    void WriteHeader(const CLogPos& begin, int index, int count);
    void WriteRun(iterator from, iterator to);
    // Each answers where its kind of glyph ends: the character glyphs as UTF-8 chunks, the
    // others as objects.
    iterator WriteText(iterator from, iterator to);
    iterator WriteGlyphs(iterator from, iterator to);
    // The paragraph end of the range's last paragraph, as a run of its own.
    void WriteRangeSeparator(const CLogPos& begin, const CLogPos& end);
    void WriteTerminator();

    CString m_description;
    CString m_extensions;
    CLIPFORMAT m_clipboardFormat = 0;
    CBoundArchive m_archive;
    // Written as objects: they must live as long as the archive may refer to them.
    std::vector<Kernel::CPtr<CGlyph>> m_separators;
};

} // namespace Vantri
