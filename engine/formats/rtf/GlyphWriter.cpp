/*
 * Writes glyphs as RTF text and control words, one visitor call for each glyph. All methods append
 * to the same output, which also remembers whether a delimiter is still due after the last control
 * word. A method that opens groups closes them again before it returns, so glyphs can follow one
 * another in any order.
 */
#include "formats/rtf/GlyphWriter.h"

#include "attributes/GlyphAtts.h"
#include "formats/rtf/RtfOutput.h"
#include "model/LogGlyphState.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphIndex.h"

namespace Vantri::RtfExport {

namespace {

// Glyphs that composition made: they are not the text.
bool IsMadeByComposition(const CLogGlyphState* state) {
    // Without a state there are no composition marks to test, so the glyph counts as text and is
    // written.
    if (state == nullptr)
        return false;
    const CGlyphAtts* atts = state->GetAtts();
    return atts->Get(GlyphBool::IsLayHyph) || atts->Get(GlyphBool::IsLayIndexDescription) ||
           atts->Get(GlyphBool::IsLaySubstitution);
}

void OpenBrace(COutput& out) {
    out.Write('{');
    // The brace itself ends the control word before it. A space still due from that word would
    // land inside the group as text, so it is cancelled.
    out.SetPendingDelimiter(false);
}

} // namespace

void WriteParagraphEnd(COutput& out) {
    WriteLineBreak(out);
    WriteKeyword(out, "par");
}

void CVGlyphWriter::VisitEop(CGlyphEop*, const CLogGlyphState*) { WriteParagraphEnd(m_out); }

void CVGlyphWriter::VisitBreak(CGlyphBreak* glyph, const CLogGlyphState*) {
    switch (glyph->GetBreakType()) {
    case Break::Line:
        WriteKeyword(m_out, "line");
        break;
    case Break::Column:
        WriteKeyword(m_out, "column");
        break;
    // Any break that is neither a line nor a column break ends the page.
    default:
        WriteKeyword(m_out, "page");
        break;
    }
}

void CVGlyphWriter::VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) {
    if (!IsMadeByComposition(state))
        WriteChar(m_out, glyph->GetChar());
}

void CVGlyphWriter::VisitGlyphIndex(CGlyphGlyphIndex*, const CLogGlyphState* state) {
    if (!IsMadeByComposition(state))
        WriteChar(m_out, u'?');
}

// The result is nested as {\v{\xe\bxe\ixe{main\:sub}{\txe{reference}}}}, with the optional parts
// left out when the entry lacks them. Every OpenGroup and OpenBrace needs its own CloseGroup.
void CVGlyphWriter::VisitIndex(CGlyphIndex* glyph, const CLogGlyphState*) {
    OpenGroup(m_out, "v");
    OpenGroup(m_out, "xe");
    if (glyph->IsBold())
        WriteKeyword(m_out, "bxe");
    if (glyph->IsItalic())
        WriteKeyword(m_out, "ixe");
    OpenBrace(m_out);
    WriteNameText(m_out, glyph->GetMainEntry(), false);
    if (glyph->HasSubEntry()) {
        // The separator is the control symbol \: and not a text colon, so it is written as a
        // keyword.
        WriteKeyword(m_out, ":");
        WriteNameText(m_out, glyph->GetSubEntry(), false);
    }
    CloseGroup(m_out);
    if (glyph->HasRef()) {
        OpenGroup(m_out, "txe");
        OpenBrace(m_out);
        WriteNameText(m_out, glyph->GetRef(), false);
        CloseGroup(m_out);
        CloseGroup(m_out);
    }
    CloseGroup(m_out);
    CloseGroup(m_out);
}

} // namespace Vantri::RtfExport
