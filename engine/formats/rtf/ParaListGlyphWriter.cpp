/*
 * Splits a list level's text at its number glyph into a group before it and a group after it.
 * m_groupOpen and m_beforeNumber carry the state from glyph to glyph, so a writer serves one level
 * and takes its glyphs in text order.
 */
#include "formats/rtf/ParaListGlyphWriter.h"

#include "formats/rtf/RtfOutput.h"
#include "model/glyphs/GlyphListNum.h"

namespace Vantri::RtfExport {

namespace {

const char* NumberKeyword(NumberFormat::Type format) {
    switch (format) {
    case NumberFormat::RomanUpper:
        return "pnucrm";
    case NumberFormat::RomanLower:
        return "pnlcrm";
    case NumberFormat::AlphaUpper:
        return "pnucltr";
    case NumberFormat::AlphaLower:
        return "pnlcltr";
    default:
        return "pndec";
    }
}

} // namespace

// No number follows the last run to close its group.
CVParaListGlyphWriter::~CVParaListGlyphWriter() {
    if (m_groupOpen)
        CloseGroup(Out());
}

void CVParaListGlyphWriter::VisitListGlyph(const CGlyph* glyph) {
    if (DynamicDownCast<CGlyphListNum>(glyph) != nullptr)
        VisitListNumber(glyph);
    else
        VisitListText(glyph);
}

// For "(1)" this ends the \pntxtb group holding "(", and the next glyph opens \pntxta.
void CVParaListGlyphWriter::VisitListNumber(const CGlyph*) {
    if (m_groupOpen) {
        CloseGroup(Out());
        m_groupOpen = false;
    }
    m_beforeNumber = false;
    WriteKeyword(Out(), NumberKeyword(m_format));
}

void CVParaListGlyphWriter::VisitListText(const CGlyph* glyph) {
    if (!m_groupOpen) {
        WriteLineBreak(Out());
        OpenGroup(Out(), m_beforeNumber ? "pntxtb" : "pntxta");
        m_groupOpen = true;
    }
    // Visiting changes nothing of the glyph.
    const_cast<CGlyph*>(glyph)->Accept(this, nullptr);
}

} // namespace Vantri::RtfExport
