// RtfExport::CVGlyphWriter: the glyphs of composed lines as RTF text. Characters go through the
// text writer, paragraph ends and breaks become \par, \line, \column and \page, index entries
// hidden \xe groups; glyphs that composition made (inserted hyphens, index descriptions,
// substitutes) and objects are left out. List numbers are written, being laid out as characters.
#pragma once

#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class CExportFormatRtf;

namespace RtfExport {

class COutput;

class CVGlyphWriter : public CVisitorGlyph {
public:
    CVGlyphWriter(COutput& out, CExportFormatRtf& exporter) : m_out(out), m_exporter(exporter) {}

    void VisitEop(CGlyphEop* glyph, const CLogGlyphState* state) override;
    void VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state) override;
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;
    // A glyph chosen by its index in a font is written as "?".
    void VisitGlyphIndex(CGlyphGlyphIndex* glyph, const CLogGlyphState* state) override;
    void VisitIndex(CGlyphIndex* glyph, const CLogGlyphState* state) override;

protected:
    COutput& Out() { return m_out; }
    CExportFormatRtf& Exporter() { return m_exporter; }

private:
    COutput& m_out;
    CExportFormatRtf& m_exporter;
};

// A paragraph end, as a paragraph-end glyph writes it.
void WriteParagraphEnd(COutput& out);

} // namespace RtfExport
} // namespace Vantri
