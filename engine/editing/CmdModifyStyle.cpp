/*
 * Rewrites one style in the root's style sheet and takes the change back on undo. Apply saves the
 * old definition, renames in sheet and text if the name differs, then writes the new definition
 * and refreshes. Unapply brings back the sheet, the definition and the text, in that order. The
 * saved style, the saved sheet and the retagger carry what Unapply needs.
 */
#include "editing/CmdModifyStyle.h"

#include "attributes/GlyphAttsDelta.h"
#include "model/ChangeSession.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdModifyStyle::s_runtimeClass =
    MakeRuntimeClass<CCmdModifyStyle, CCmdWithSelection>("CCmdModifyStyle", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 16;

// Answers -1 for a style without a glyph delta, so two such styles compare as having the same
// language.
int LanguageOf(const CStyle& style) {
    const CGlyphAttsDelta* delta = style.GetGlyphDelta();
    return delta != nullptr ? delta->Get(GlyphInt::LanguageCode, -1) : -1;
}

} // namespace

CString CCmdModifyStyle::GetDescription(int) const { return LoadResourceString(c_description); }

// Compares with m_savedStyle, so Apply has to save the old definition first. A style the sheet did
// not hold before has nothing to compare with and answers false.
bool CCmdModifyStyle::IsSpellChange() const {
    if (m_savedStyle == nullptr)
        return false;
    return m_newStyle->GetBaseName() != m_savedStyle->GetBaseName() || LanguageOf(*m_newStyle) != LanguageOf(*m_savedStyle);
}

bool CCmdModifyStyle::IsRenameOntoTakenName(const CStyleSheet* sheet) const {
    return m_newStyle->GetName() != m_name && sheet->Find(m_newStyle->GetName()) != sheet->end();
}

void CCmdModifyStyle::Apply(CSelection* selection) {
    m_retagger.Clear();
    m_applied = false;
    CRoot* root = selection->GetRoot();
    if (root == nullptr || m_newStyle == nullptr || IsRenameOntoTakenName(root->GetStyleSheet()))
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    const CStyle* old = sheet->Get(m_name);
    // A clone, because ApplyStyle overwrites the sheet's own object in place. Null records that
    // the sheet had no style m_name, and UnapplyStyle then removes it instead of restoring it.
    m_savedStyle = old != nullptr ? Kernel::CPtr<CStyle>(old->Clone()) : nullptr;
    m_spellChange = IsSpellChange();
    ApplyRename(root);
    ApplyStyle(sheet);
    m_applied = true;
    Refresh(root);
    session.Complete();
}

void CCmdModifyStyle::ApplyRename(CRoot* root) {
    if (m_newStyle->GetName() == m_name) {
        // Drops a sheet saved by an earlier Apply; null tells UnapplyRename that there was no
        // rename.
        m_savedSheet = nullptr;
        return;
    }
    CStyleSheet* sheet = root->GetStyleSheet();
    m_savedSheet = Kernel::CPtr<CStyleSheet>(sheet->Clone());
    sheet->Replace(m_name, m_newStyle->GetName(), m_newStyle->GetBaseName());
    UpdateAllVantris(root);
}

void CCmdModifyStyle::UpdateAllVantris(CRoot* root) {
    if (m_updateText)
        m_retagger.Retag(root, m_name, m_newStyle->GetName());
}

// Looks the style up by its new name, so it has to follow ApplyRename.
void CCmdModifyStyle::ApplyStyle(CStyleSheet* sheet) {
    if (CStyle* style = sheet->Get(m_newStyle->GetName()))
        style->SetFrom(*m_newStyle);
    else
        sheet->Add(m_newStyle.get());
}

void CCmdModifyStyle::Unapply(CSelection* selection) {
    CRoot* root = selection->GetRoot();
    if (root == nullptr || !m_applied)
        return;
    CChangeSession session(root->GetRootSelection(), Change::Styles);
    CStyleSheet* sheet = root->GetStyleSheet();
    // The whole sheet comes back first, since UnapplyStyle looks for the style under m_name, the
    // name it had before the rename.
    UnapplyRename(sheet);
    UnapplyStyle(sheet);
    m_retagger.Restore();
    Refresh(root);
    RestoreColumnSelection(selection);
    session.Complete();
}

void CCmdModifyStyle::UnapplyRename(CStyleSheet* sheet) {
    if (m_savedSheet != nullptr)
        *sheet = *m_savedSheet;
}

void CCmdModifyStyle::UnapplyStyle(CStyleSheet* sheet) {
    if (m_savedStyle == nullptr) {
        sheet->Remove(m_name);
        return;
    }
    if (CStyle* style = sheet->Get(m_name))
        style->SetFrom(*m_savedStyle);
}

void CCmdModifyStyle::Refresh(CRoot* root) const {
    root->GetStyleSheet()->RefreshAllAtts();
    // Apply sets the flag, and Unapply reads the same value, so undo marks the text for checking
    // whenever the change itself did.
    if (m_spellChange)
        root->OnAllSpellingDirty();
}

} // namespace Vantri
