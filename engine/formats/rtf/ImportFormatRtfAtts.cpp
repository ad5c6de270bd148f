// The formatting of the RTF importer: where it starts, how \plain and \pard reset it, and how each
// control word's delta is merged and stored as the difference from what the styles give.
#include "formats/rtf/ImportFormatRtf.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Fonts.h"
#include "formats/rtf/RtfFontTable.h"
#include "formats/rtf/RtfStyleTable.h"
#include "model/GlyphSink.h"

namespace Vantri {

namespace {

// 0 or less is none, which is the ANSI setting.
int CodePageOrAnsi(int codePage) { return codePage > 0 ? codePage : 0; }

} // namespace

// Null without a sink. The merges below then keep every value in the delta, since there are no
// styles to compare it with.
const CStyleSheet* CImportFormatRtf::GetStyleSheet() const { return m_sink != nullptr ? m_sink->GetStyleSheet() : nullptr; }

CFactory* CImportFormatRtf::GetFactory() const { return m_sink != nullptr ? m_sink->GetFactory() : nullptr; }

// Sets the starting formatting and keeps it as the defaults that MakePlain and MakePard return to.
// Needs a sink: with retain formatting and a style sheet the sheet's defaults are taken, otherwise
// the formatting at the insertion point.
void CImportFormatRtf::InitDefaultAtts() {
    const CStyleSheet* sheet = GetStyleSheet();
    if (IsRetainFormatting() && sheet != nullptr) {
        // As a new document starts, whatever the formatting at the insertion point.
        m_state.paraAtts = sheet->GetDefaultParaAtts();
        SetGlyphAtts(sheet->GetDefaultGlyphAtts());
    } else {
        const CParaAtts* atts = m_sink->GetParaAtts();
        m_state.paraAtts = atts != nullptr ? atts->GetImmutable() : nullptr;
        SetGlyphAtts(m_sink->GetGlyphAtts().get());
    }
    // Both defaults are taken from the state after it is set, so they share its immutable objects;
    // later merges work on mutable copies and leave the defaults alone.
    m_defaultGlyphAtts = m_state.glyphAtts;
    m_defaultParaAtts = m_state.paraAtts;
    m_defaultCodePage = CodePageOrAnsi(m_defaultGlyphAtts ? m_defaultGlyphAtts->GetCodePage() : 0);
    m_state.codePage = m_defaultCodePage;
}

// The default is first moved to the current paragraph's style, so \plain inside a styled paragraph
// gives that style's characters and not those of the paragraph where the import began. The moved
// default is kept for the next call.
void CImportFormatRtf::MakePlain() {
    if (m_defaultGlyphAtts && m_state.paraAtts)
        m_defaultGlyphAtts = m_defaultGlyphAtts->GetWithParaStyle(m_state.paraAtts->Get(ParaString::Style), false);
    SetGlyphAtts(m_defaultGlyphAtts.get());
    m_state.codePage = m_defaultCodePage;
    m_codePageChosen = true;
}

// Going through SetParaAtts lets the character formatting follow when the default paragraph style
// differs from the current one.
void CImportFormatRtf::MakePard() { SetParaAtts(m_defaultParaAtts.get()); }

void CImportFormatRtf::SetGlyphAtts(const CGlyphAtts* atts) {
    // Pending text was read under the old formatting, so it must reach the sink before the sink's
    // set changes.
    FlushText();
    m_state.glyphAtts = atts != nullptr ? atts->GetImmutable() : nullptr;
    m_sink->SetGlyphAtts(m_state.glyphAtts.get());
}

// Changes the state only; the sink is called just when the new paragraph style forces new glyph
// attributes. Inside a style sheet, or with either set missing, the glyph attributes stay as they
// are.
void CImportFormatRtf::SetParaAtts(const CParaAtts* atts) {
    m_state.paraAtts = atts != nullptr ? atts->GetImmutable() : nullptr;
    if (!m_state.glyphAtts || !m_state.paraAtts || InStyleSheet())
        return;
    const CString& style = m_state.paraAtts->Get(ParaString::Style);
    // The character formatting stays consistent with the new paragraph style.
    if (m_state.glyphAtts->GetParaStyleName() != style)
        SetGlyphAtts(m_state.glyphAtts->GetWithParaStyle(style, true).get());
}

// Applies the delta to a mutable copy, takes out what the styles already give, then freezes the
// copy and makes it current. For example, bold merged in a paragraph whose style is bold leaves no
// bold of its own.
void CImportFormatRtf::MergeGlyphAtts(const CGlyphAttsDelta* delta) {
    if (!m_state.glyphAtts || delta == nullptr)
        return;
    const Kernel::CPtr<CGlyphAtts> merged = m_state.glyphAtts->GetMutable();
    merged->ApplyDelta(delta, false);
    const CStyleSheet* sheet = GetStyleSheet();
    // Inside a style sheet the merged set is kept whole.
    if (!InStyleSheet() && sheet != nullptr && m_state.paraAtts) {
        const CString paraStyle = m_state.paraAtts->Get(ParaString::Style);
        // A style named by the delta counts before the current one, because the comparison must be
        // with the styles in force after the merge.
        const CString glyphStyle =
            delta->Contains(GlyphString::Style) ? delta->Get(GlyphString::Style) : m_state.glyphAtts->Get(GlyphString::Style);
        // What the styles give is not stored again.
        CGlyphAttsFlat given;
        // Styles read from the RTF come first; the document's sheet serves only when the RTF
        // brought none.
        if (m_styles->IsEmpty()) {
            sheet->ApplyTo(&given, paraStyle, glyphStyle);
        } else {
            // Paragraph style first, then the character style on top of it.
            m_styles->ApplyGlyphStyle(&given, paraStyle);
            m_styles->ApplyGlyphStyle(&given, glyphStyle);
        }
        merged->RemoveRedundantDeltas(&given);
        merged->SetParaStyleName(m_sink->GetParaStyleName());
    }
    merged->MakeImmutable();
    SetGlyphAtts(merged->GetShared().get());
}

void CImportFormatRtf::MergeParaAtts(const CParaAttsDelta* delta) {
    if (!m_state.paraAtts || delta == nullptr)
        return;
    const Kernel::CPtr<CParaAtts> merged = m_state.paraAtts->GetMutable();
    merged->ApplyDelta(delta);
    const CStyleSheet* sheet = GetStyleSheet();
    if (!InStyleSheet() && sheet != nullptr) {
        const CParaAttsDelta* own = m_state.paraAtts->GetDelta();
        // The style in force after the merge: the delta's, else the one the paragraph already
        // carries, else an empty name.
        const CString style = delta->Contains(ParaString::Style) ? delta->Get(ParaString::Style)
                              : own != nullptr && own->Contains(ParaString::Style) ? own->Get(ParaString::Style)
                                                                                   : CString();
        CParaAttsFlat given;
        if (m_styles->IsEmpty())
            sheet->ApplyTo(&given, style);
        else
            m_styles->ApplyParaStyle(&given, style);
        merged->RemoveRedundantDeltas(&given);
    }
    merged->MakeImmutable();
    // SetParaAtts also carries a changed paragraph style over to the glyph attributes.
    SetParaAtts(merged->GetShared().get());
}

const CGlyphAttsDelta* CImportFormatRtf::GetGlyphDelta() const {
    return m_state.glyphAtts ? m_state.glyphAtts->GetDelta() : nullptr;
}

const CParaAttsDelta* CImportFormatRtf::GetParaDelta() const {
    return m_state.paraAtts ? m_state.paraAtts->GetDelta() : nullptr;
}

// An index outside the table gives 0xFFFFFFFF: with three colours read, 0 to 2 are found, while -1
// and 3 are not.
COLORREF CImportFormatRtf::GetColor(int index) {
    return index >= 0 && index < int(m_colors.size()) ? m_colors[std::size_t(index)] : 0xFFFFFFFF;
}

// A reference, so callers change the pending stop in place; m_pendingTabStop must be set.
CTabStop& CImportFormatRtf::GetPendingTabStop() { return *m_pendingTabStop; }

// A number the font table lacks gives the default font, so callers need no test.
const CRtfFont& CImportFormatRtf::GetFont(int number) const {
    const CRtfFont* font = m_fonts->Find(number);
    return font != nullptr ? *font : m_fonts->GetDefaultFont();
}

void CImportFormatRtf::MergeFont(int number) {
    const CRtfFont font = GetFont(number);
    MergeGlyphAtts(Delta(font).get());
    // Set after the merge, which flushes the text read so far before the code page changes.
    m_state.codePage = CodePageOrAnsi(ZKFont::CharsetToCodePage(font.m_charSet));
    m_codePageChosen = true;
}

void CImportFormatRtf::SetDefFontIndex(int number) { m_fonts->SetDefaultNumber(number); }

// Changes the default only: the current text keeps its language until MakePlain brings the default
// in.
void CImportFormatRtf::SetDefaultLanguage(int language) {
    if (m_defaultGlyphAtts)
        m_defaultGlyphAtts = m_defaultGlyphAtts->ApplyToCopy(Delta(GlyphInt::LanguageCode, language).get(), false, false);
}

int CImportFormatRtf::GetDefaultLanguage() const {
    return m_defaultGlyphAtts ? m_defaultGlyphAtts->Get(GlyphInt::LanguageCode) : 0;
}

void CImportFormatRtf::OnStyleSheetOpen() { ++m_styleSheetDepth; }

// Inner closes only count down; the styles are settled when the outermost group closes.
void CImportFormatRtf::OnStyleSheetClose() {
    if (m_styleSheetDepth > 0)
        --m_styleSheetDepth;
    if (m_styleSheetDepth > 0)
        return;
    if (IsRetainFormatting()) {
        // Names are matched with the document's sheet before the new styles are added to the sink.
        m_styles->MatchNames(GetStyleSheet());
        m_styles->AddNewStyles(m_sink);
    }
    // The document's paragraphs start in its style 0 when the root's sheet has that paragraph style.
    const CStyleSheet* sheet = GetStyleSheet();
    const CStyle* first = sheet != nullptr ? sheet->Get(GetStyleName(0)) : nullptr;
    if (first == nullptr || !first->IsPara() || !m_defaultParaAtts)
        return;
    m_defaultParaAtts = m_defaultParaAtts->ApplyToCopy(Delta(ParaString::Style, first->GetName()).get(), false);
    // Every paragraph that names no style of its own is in it: an added style 0 must stay.
    OnStyleUsed(0);
    // Brings the new default into the current state at once; otherwise text before the first \pard
    // would miss style 0.
    MakePard();
}

CString CImportFormatRtf::GetStyleName(int number) const { return m_styles ? m_styles->GetName(number) : CString(); }

void CImportFormatRtf::OnStyleUsed(int number) {
    // A style word in a skipped group formats no text.
    if (m_styles && !m_state.destination->IsNull())
        m_styles->MarkUsed(number);
}

std::vector<CString> CImportFormatRtf::GetAddedStyles() const {
    return m_styles ? m_styles->GetAddedStyles() : std::vector<CString>();
}

void CImportFormatRtf::OnNewParagraph() {
    // Saved before the restart flag is cleared below. The list destination compares the next list
    // group with the previous paragraph's.
    m_prevParaAtts = m_state.paraAtts;
    // A list restarts at the first paragraph that asks for it; those after it count on.
    if (m_state.paraAtts && m_state.paraAtts->Get(ParaBool::IsRestartList))
        MergeParaAtts(Delta(ParaBool::IsRestartList, false).get());
}

void CImportFormatRtf::OnShutdown() {
    // Unused styles are removed before the rest are announced.
    m_styles->RemoveUnused(m_sink);
    m_styles->Announce();
}

} // namespace Vantri
