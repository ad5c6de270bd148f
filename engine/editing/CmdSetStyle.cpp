/*
 * Turns the formatting at the selection into a named style. Apply gathers the glyph attributes,
 * the attributes of the paragraph where the selection begins and the name of the style in use,
 * then goes to Redefine when the sheet already holds m_name and to Create when it does not.
 * m_saved carries that choice over to Unapply: a clone means the old content is put back, null
 * means the new style is removed. Sheet changes happen inside a change session, which is completed
 * last.
 */
#include "editing/CmdSetStyle.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/StyleSheet.h"
#include "model/ChangeSession.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdSetStyle::s_runtimeClass =
    MakeRuntimeClass<CCmdSetStyle, CCmdWithSelection>("CCmdSetStyle", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 21;
// The one spelling status a style keeps: the text it formats is never checked.
constexpr int c_keptSpellStatus = 3;

// A selection across several paragraphs gives the formatting of the one its beginning lies in.
// Without a position the answer is null, which Apply's check turns into a report.
const CParaAtts* BeginningParagraphAtts(const CSelection* selection) {
    const CLogPos begin = selection->gbegin();
    return begin.HasPosition() ? begin.GetParagraph()->GetAtts().get() : nullptr;
}

// The callers go on to add or remove entries, so a null delta is answered with a fresh one from
// Make.
template <class Delta>
Kernel::CPtr<Delta> MutableCopy(const Delta* delta) {
    return Kernel::CPtr<Delta>(delta != nullptr ? delta->GetMutable() : Delta::Make());
}

} // namespace

CString CCmdSetStyle::GetDescription(int) const { return LoadResourceString(c_description); }

CString CCmdSetStyle::GetCurrentStyleName(const CSelection* selection) const {
    if (m_paragraph) {
        const CParaAtts* para = selection->GetParaAtts();
        return para != nullptr ? para->Get(ParaString::Style) : CString();
    }
    const Kernel::CValuePtr<CGlyphAtts> glyphs = selection->GetGlyphAtts();
    return glyphs != nullptr ? glyphs->Get(GlyphString::Style) : CString();
}

// The question is put to a trial style, so SetBaseName never touches the one in the sheet. Say B
// is based on A, B is in use and m_name is A: the trial is A with base B, and the chain A, B, A
// closes on itself.
bool CCmdSetStyle::WouldBeCircular(const CSelection* selection) const {
    const CRoot* root = selection != nullptr ? selection->GetRoot() : nullptr;
    if (root == nullptr)
        return false;
    const CStyleSheet* sheet = root->GetStyleSheet();
    const CString current = GetCurrentStyleName(selection);
    Kernel::CPtr<CStyle> trial;
    if (CStyle* existing = sheet->Get(m_name)) {
        // Redefining the style in use only adds formatting and leaves its base alone, so no new
        // cycle can arise.
        if (existing->GetName() == current)
            return false;
        trial = Kernel::CPtr<CStyle>(existing->Clone());
    } else {
        trial = Kernel::CPtr<CStyle>(root->GetFactory()->NewStyle(m_name));
    }
    trial->SetBaseName(current);
    return sheet->IsCircular(trial.get());
}

Kernel::CPtr<CGlyphAttsDelta> CCmdSetStyle::StyleDelta(const CGlyphAtts* atts) const {
    Kernel::CPtr<CGlyphAttsDelta> delta = MutableCopy(atts->GetDelta());
    // A status other than 3 describes the text at the selection; left in the delta, it would
    // travel with the style to other text.
    if (delta->Get(GlyphInt::SpellStatus, -1) != c_keptSpellStatus)
        delta->Remove(GlyphInt::SpellStatus);
    if (m_dropHyperLink)
        delta->Remove(GlyphAtt::HyperLink);
    return delta;
}

void CCmdSetStyle::Apply(CSelection* selection) {
    CRoot* root = selection->GetRoot();
    const Kernel::CValuePtr<CGlyphAtts> glyphs = selection->GetGlyphAtts();
    const CParaAtts* para = BeginningParagraphAtts(selection);
    // Checked before the session opens, so a selection without formatting leaves the sheet as it
    // was. The calls below use all three pointers unchecked.
    if (!Verify(root != nullptr && glyphs != nullptr && para != nullptr, c_setStyleNoFormatting))
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    const Kernel::CPtr<CGlyphAttsDelta> delta = StyleDelta(glyphs.get());
    const CString current = GetCurrentStyleName(selection);
    CStyleSheet* sheet = root->GetStyleSheet();
    if (CStyle* style = sheet->Get(m_name))
        Redefine(sheet, style, current, delta.get(), para);
    else
        Create(root, current, delta.get(), para);
    session.Complete();
}

void CCmdSetStyle::Redefine(CStyleSheet* sheet, CStyle* style, const CString& current, const CGlyphAttsDelta* glyphs,
                            const CParaAtts* para) {
    // The clone must be taken before the first change, or Unapply would bring back an already
    // altered style.
    m_saved = Kernel::CPtr<CStyle>(style->Clone());
    // The style in use cannot become its own base, so the local formatting is laid over what it
    // has. With Quote in use and local bold, Quote keeps its settings and gains bold; with Body in
    // use, Quote is rebased on Body and its glyph delta becomes the bold alone.
    if (m_name == current) {
        style->Add(glyphs);
        if (m_paragraph)
            style->Add(para->GetDelta());
        return;
    }
    // The base is set first because IsCircular judges the style as it stands. If the chain closes,
    // the old base returns from m_saved, but the new formatting is still taken below.
    style->SetBaseName(current);
    if (!Verify(!sheet->IsCircular(style), c_setStyleCircularBase))
        style->SetBaseName(m_saved->GetBaseName());
    style->SetGlyphDelta(glyphs);
    if (m_paragraph)
        style->SetParaDelta(para->GetDelta());
}

void CCmdSetStyle::Create(CRoot* root, const CString& current, CGlyphAttsDelta* glyphs, const CParaAtts* para) {
    // Null tells Unapply that there was no earlier style, so undo removes this one.
    m_saved = nullptr;
    CStyleSheet* sheet = root->GetStyleSheet();
    const Kernel::CPtr<CStyle> style(root->GetFactory()->NewStyle(m_name));
    style->SetBaseName(current);
    // This catches text that names a style X the sheet lacks while X is being created: its base
    // would be X itself. The default style of the matching kind serves as base instead.
    if (sheet->IsCircular(style.get()))
        style->SetBaseName(m_paragraph ? sheet->GetDefaultParaName() : sheet->GetDefaultGlyphName());
    // A character style carries its own name in its glyph delta; a paragraph style carries it in
    // the paragraph delta below.
    if (!m_paragraph)
        glyphs->Add(GlyphString::Style, m_name);
    style->SetGlyphDelta(glyphs);
    if (m_paragraph) {
        const Kernel::CPtr<CParaAttsDelta> paraDelta = MutableCopy(para->GetDelta());
        paraDelta->Add(ParaString::Style, m_name);
        style->SetParaDelta(paraDelta.get());
    }
    // The style joins the sheet only when its base and deltas are complete.
    sheet->Set(style.get());
}

void CCmdSetStyle::Unapply(CSelection* selection) {
    CRoot* root = selection->GetRoot();
    if (root == nullptr)
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    // A saved style is written into the sheet's existing object rather than put in its place. If
    // the name is no longer in the sheet, there is nothing to write to and the step is skipped.
    if (m_saved == nullptr)
        sheet->Remove(m_name);
    else if (CStyle* style = sheet->Get(m_name))
        style->SetFrom(*m_saved);
    RestoreColumnSelection(selection);
    session.Complete();
}

} // namespace Vantri
