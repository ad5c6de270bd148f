// RtfExport::CVParaListGlyphWriter: the text of a list level as RTF's \pntxtb and \pntxta groups,
// the characters before the number and those after it, with the number's format between them.
#pragma once

#include "attributes/NoteAtts.h"
#include "formats/rtf/GlyphWriter.h"

namespace Vantri {

class CGlyph;

namespace RtfExport {

class CVParaListGlyphWriter : public CVGlyphWriter {
public:
    CVParaListGlyphWriter(COutput& out, CExportFormatRtf& exporter, NumberFormat::Type format)
        : CVGlyphWriter(out, exporter), m_format(format) {}
    CVParaListGlyphWriter(const CVParaListGlyphWriter&) = delete;
    CVParaListGlyphWriter& operator=(const CVParaListGlyphWriter&) = delete;
    // Closes an open group.
    ~CVParaListGlyphWriter() override;

    virtual void VisitListGlyph(const CGlyph* glyph);
    // The number's format: \pnucrm, \pnlcrm, \pnucltr, \pnlcltr, or \pndec for any other.
    virtual void VisitListNumber(const CGlyph* glyph);
    virtual void VisitListText(const CGlyph* glyph);

private:
    NumberFormat::Type m_format;
    bool m_beforeNumber = true;
    bool m_groupOpen = false;
};

} // namespace RtfExport
} // namespace Vantri
