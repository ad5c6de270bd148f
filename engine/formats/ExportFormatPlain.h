// CExportFormatPlain: the composed text of a selection or a range as plain text, in UTF-16
// (c_utf16), UTF-8, UTF-7 or the ANSI setting. Paragraph ends are line ends; with soft returns,
// every composed line the walk reaches to its end is followed by one too, and the hyphens that
// line breaking inserted are written. All-caps and small-caps text is written in upper case, a
// glyph chosen by font index as "?", and other objects not at all. Between two ranges of a
// selection stands a line end.
#pragma once

#include "formats/ExportFormat.h"
#include "formats/ExportLayoutVisitor.h"
#include "formats/PlainTextOutput.h"

namespace Vantri {

class CLayGlyphState;

class CExportFormatPlain : public CExportFormat, private CExportLayoutVisitor {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int c_utf16 = CPlainTextOutput::c_utf16;

    CExportFormatPlain(int codePage, bool wantSoftLineBreaks, bool wantCr);
    ~CExportFormatPlain() override;

    int GetCodePage() const { return m_output.GetCodePage(); }
    bool IsWantSoftLineBreaks() const { return m_wantSoftLineBreaks; }
    void SetWantSoftLineBreaks(bool want) { m_wantSoftLineBreaks = want; }
    void SetWantCr(bool want) { m_output.SetWantCr(want); }

    CString GetDescription() const override;
    CString GetFileExtensions() const override;
    // CF_UNICODETEXT for UTF-16, CF_TEXT for the ANSI setting, none for the others.
    CLIPFORMAT GetClipboardFormat() const override;
    // Keeps both; nothing is written.
    void SetFile(CFile* file, bool forClipboard) override;
    // A code page that cannot be converted throws CFileException before anything is written.
    void Export(CSelection* selection) override;
    void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) override;
    void Flush() { m_output.Flush(); }

protected:
    // The settings; no file, an empty buffer.
    CExportFormatPlain(const CExportFormatPlain& other);
    CExportFormat* BaseClone() const override;

    void WriteHeader() { m_output.WriteHeader(); }
    bool WantByteOrderMark() const { return m_output.WantByteOrderMark(); }
    void WriteTerminator() { m_output.WriteTerminator(); }
    void WriteEol() { m_output.WriteEol(); }
    void Overflow() { m_output.Overflow(); }

private:
    using CExportLayoutVisitor::VisitLine;
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
    void VisitRangeSeparator() override { WriteEol(); }

    // What a glyph's set says of its text: left out, a hyphen of line breaking, in capitals.
    struct GlyphFlags {
        bool substitution = false;
        bool layoutHyphen = false;
        bool caps = false;
    };
    void WriteGlyph(const CLayGlyphState& state, const GlyphFlags& flags);

    CPlainTextOutput m_output;
    bool m_wantSoftLineBreaks;
};

} // namespace Vantri
