/*
 * Turns composed lines into characters for a plain text buffer. Export and ExportRange put the
 * walk between Begin and End of m_output; in between, the layout visitor hands lines to VisitLine,
 * which reads the flags of each attribute run, and WriteGlyph decides what a glyph becomes.
 * Neither entry point writes anything until SetFile has given a file. The code page kept in
 * m_output also selects the description, the extensions and the clipboard format.
 */
#include "formats/ExportFormatPlain.h"

#include "base/Locale.h"
#include "common/AssertFailed.h"
#include "formats/PlainTextStrings.h"
#include "formats/Reports.h"
#include "layout/LinePart.h"
#include "model/glyphs/GlyphChar.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CExportFormatPlain::s_runtimeClass =
    MakeRuntimeClass<CExportFormatPlain, CExportFormat>("Vantri::CExportFormatPlain", NO_SCHEMA, nullptr);

CExportFormatPlain::CExportFormatPlain(int codePage, bool wantSoftLineBreaks, bool wantCr)
    : m_output(codePage, wantCr), m_wantSoftLineBreaks(wantSoftLineBreaks) {}

CExportFormatPlain::CExportFormatPlain(const CExportFormatPlain& other)
    : CExportFormat(other), CExportLayoutVisitor(other), m_output(other.m_output),
      m_wantSoftLineBreaks(other.m_wantSoftLineBreaks) {}

CExportFormatPlain::~CExportFormatPlain() = default;

CExportFormat* CExportFormatPlain::BaseClone() const { return new CExportFormatPlain(*this); }

CString CExportFormatPlain::GetDescription() const {
    const PlainTextStrings* strings = FindPlainTextStrings(GetCodePage());
    if (strings == nullptr) {
        // An unlisted code page is reported, and strings is then filled from the lookup that
        // returns a reference, because the return below dereferences it.
        Verify(false, c_exportPlainUnknownCodePage);
        strings = &GetPlainTextStrings(GetCodePage());
    }
    return GetKeptResourceString(m_wantSoftLineBreaks ? strings->withSoftReturns : strings->description);
}

CString CExportFormatPlain::GetFileExtensions() const {
    return GetKeptResourceString(GetPlainTextStrings(GetCodePage()).extensions);
}

CLIPFORMAT CExportFormatPlain::GetClipboardFormat() const { return GetPlainTextClipboardFormat(GetCodePage()); }

void CExportFormatPlain::SetFile(CFile* file, bool forClipboard) { m_output.SetFile(file, forClipboard); }

// ---- the walk -----------------------------------------------------------------------------------

void CExportFormatPlain::Export(CSelection* selection) {
    if (m_output.GetFile() == nullptr)
        return;
    m_output.Begin();
    VisitSelection(selection);
    m_output.End();
}

void CExportFormatPlain::ExportRange(CLayout* layout, CLogPos begin, CLogPos end) {
    if (m_output.GetFile() == nullptr)
        return;
    m_output.Begin();
    CExportLayoutVisitor::VisitRange(layout, begin, end);
    m_output.End();
}

void CExportFormatPlain::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    // The states of a line come in runs of one set: its flags are read once a run.
    const CGlyphAtts* flagsOf = nullptr;
    GlyphFlags flags;
    for (auto state = first; state != last; ++state) {
        // Sets are compared by address, so two equal sets at different addresses only cost a
        // second read.
        if (state->GetAtts() != flagsOf) {
            flagsOf = state->GetAtts();
            flags = GlyphFlags{flagsOf->Get(GlyphBool::IsLaySubstitution), flagsOf->Get(GlyphBool::IsLayHyph),
                               flagsOf->Get(GlyphBool::IsAllCaps) || flagsOf->Get(GlyphBool::IsSmallCaps)};
        }
        WriteGlyph(*state, flags);
    }
    // A range that stops inside the line leaves last short of the line's end, and no soft return
    // is written for it.
    if (m_wantSoftLineBreaks && last == line->end())
        WriteEol();
}

void CExportFormatPlain::WriteGlyph(const CLayGlyphState& state, const GlyphFlags& flags) {
    if (flags.substitution)
        return;
    const CGlyph* glyph = state.GetGlyph();
    if (const CGlyphChar* character = glyph->AsChar()) {
        // Without soft returns the two halves of a divided word stand on one line again, where the
        // hyphen would be a stray character.
        if (!m_wantSoftLineBreaks && flags.layoutHyphen)
            return;
        // Capitals are an attribute here and the stored character may be lower case. Plain text
        // cannot carry the attribute, so the character itself is changed.
        m_output.Put(flags.caps ? CharUpperW(character->GetChar()) : character->GetChar());
    } else if (glyph->AsGlyphIndex() != nullptr) {
        m_output.Put(u'?');
    } else if (glyph->IsParagraphEnd()) {
        WriteEol();
    } else if (!m_wantSoftLineBreaks && glyph->GetBreakType() != Break::None) {
        // A break ends its composed line; without soft returns that line end would be lost and
        // the text on both sides run together.
        WriteEol();
    }
}

} // namespace Vantri
