// CImportFormatNative: reads the native binary run format (see ExportFormatNative.h) into a glyph
// sink: schemas 11 to 15, and streams with no header at all. A record whose header says more
// ranges follow answers HasMore, and the caller imports again for the next one. Styles the text
// uses and the document lacks are taken over from the style sheet of the header.
//
// The stream is outside input: every count is checked against what the run has left, UTF-8 is
// decoded strictly, objects must be of the class the place asks for, and damage throws the
// archive exception (end of file for a cut stream, the generic cause otherwise) with the glyphs
// read before it left in the text.
#pragma once

#include "formats/BoundArchive.h"
#include "formats/ImportFormat.h"
#include "formats/ImportNesting.h"

namespace Vantri {

class CGlyphEop;

class CGlyph;
class CGlyphAtts;
class CStyleSheet;

class CImportFormatNative : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int c_lowestSchema = 11;
    static constexpr int c_highestSchema = 15;
    // Note bodies read their stored text while the text around them is read.
    static constexpr int c_maxNesting = CImportNesting::c_maxNesting;

    // "Kelvra Text", "*.vqt", clipboard format "MorvekVantri".
    CImportFormatNative();
    CImportFormatNative(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions);
    // Reads from the host's archive, which it never closes.
    explicit CImportFormatNative(CArchive& ar);
    ~CImportFormatNative() override;

    const WCHAR* GetDescription() const override { return m_description.GetString(); }
    const WCHAR* GetFileExtensions() const override { return m_extensions.GetString(); }
    CLIPFORMAT GetClipboardFormat() const override { return m_clipboardFormat; }
    bool HasMore() const override { return m_hasMore; }
    // 8 when the head holds, from its second byte, the new-class record of the character
    // attribute set class; otherwise 0.
    int ImportConfidence(const char* head, int length) const override;
    using CImportFormat::SetFile;
    bool SetFile(CFile* file) override;
    void PrepareArchive(CRoot* root) override;
    // One record.
    void ImportAt(CGlyphSink* sink) override;

    CArchive* GetArchive() const { return m_archive.get(); }

protected:
    // The strings and the clipboard format; no file, no archive.
    CImportFormatNative(const CImportFormatNative& other);
    CImportFormat* BaseClone() const override;

    virtual void SetStrings(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions);
    // The generic archive exception, naming the archive's file.
    [[noreturn]] virtual void ThrowException();

private:
    // One import's reading state.
    struct Reading;

    void ReadRecord(Reading& reading);
    void ReadRun(Reading& reading, int count);
    // Each answers the number of glyphs it added.
    int ReadChunk(Reading& reading, int left);
    int ReadItem(Reading& reading, int left);
    void ReadHeader(Reading& reading);
    void AddText(Reading& reading, const BYTE* bytes, int count, int left);
    void AddGlyphs(Reading& reading, int count);
    void AddGlyph(Reading& reading, CGlyph* glyph);
    // A paragraph end's attributes resolved against the document's style sheet; answers
    // whether they were new to the import.
    bool BindToStyleSheet(Reading& reading, CGlyphEop* eop);

    CString m_description;
    CString m_extensions;
    CLIPFORMAT m_clipboardFormat = 0;
    // 10 until a header has been read.
    int m_schema = 10;
    CBoundArchive m_archive;
    bool m_hasMore = false;
    Kernel::CPtr<CStyleSheet> m_styleSheet;
};

} // namespace Vantri
