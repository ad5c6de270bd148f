// The style sheet's default styles and attribute sets, the styles made on demand, the repair after
// a document is read, and the current language.
#include "attributes/Reports.h"
#include "attributes/StyleSheet.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "model/ChangeSession.h"
#include "model/Factory.h"
#include "model/Root.h"

namespace Vantri {

// ---- default styles -----------------------------------------------------------------------------

Kernel::CPtr<CStyle> CStyleSheet::MakeDefaultParaStyle(const CUnit& unit) const {
    // The style is only built here, and the callers add it. It takes m_defaultParaName as it
    // stands at the call, so the default names have to be set beforehand. Unlike the character
    // default below, it gets a paragraph delta as well as a character delta.
    CFactory* factory = Factory();
    const Kernel::CPtr<CStyle> style = factory->NewStyle(m_defaultParaName);
    const Kernel::CPtr<CGlyphAttsDelta> glyphDelta = factory->NewGlyphAttsDelta();
    glyphDelta->SetToRtfDefault(this, unit, factory);
    const Kernel::CPtr<CParaAttsDelta> paraDelta = factory->NewParaAttsDelta();
    paraDelta->SetToRtfDefault(this, unit);
    style->SetGlyphDelta(glyphDelta);
    style->SetParaDelta(paraDelta);
    return style;
}

// The character delta gets no values here. Character styles apply after the paragraph style's
// chain, so text in this style keeps what the paragraph style gives it.
Kernel::CPtr<CStyle> CStyleSheet::MakeDefaultGlyphStyle() const {
    CFactory* factory = Factory();
    const Kernel::CPtr<CStyle> style = factory->NewStyle(m_defaultGlyphName);
    const Kernel::CPtr<CGlyphAttsDelta> glyphDelta = factory->NewGlyphAttsDelta();
    style->SetGlyphDelta(glyphDelta);
    return style;
}

// Expects a sheet that does not hold the default names yet, since Add puts a new style in front of
// a namesake instead of replacing it. The factory is stored first because the makers below reach
// it through Factory(). Existing note settings are replaced, whereas CreateDefaultAtts fills only
// empty slots.
void CStyleSheet::SetToDefault(CFactory* factory, const CUnit& unit) {
    if (factory != nullptr)
        m_factory = factory;
    Add(MakeDefaultParaStyle(unit));
    Add(MakeDefaultGlyphStyle());
    for (int type = 0; type < Note::c_count; ++type)
        m_noteAtts[type] = Factory()->NewNoteAtts(Note::Type(type));
}

Kernel::CPtr<CStyle> CStyleSheet::NewStyle(const CString& name, const CString& baseName, bool para) const {
    const CStyle* model = para ? GetDefaultParaStyle() : GetDefaultGlyphStyle();
    // The repair after loading guarantees both defaults; without one the factory's plain style serves.
    if (!Verify(model != nullptr, c_styleSheetReport))
        return Factory()->NewStyle(name, baseName, para);
    // The base name is set after Reset, so it holds whatever Reset does to the names the clone
    // brought along.
    const Kernel::CPtr<CStyle> style = model->BaseClone();
    style->Reset(name);
    style->SetBaseName(baseName);
    return style;
}

// Completes only the default paragraph style. Both readers call this once their style list is
// sorted and free of duplicates; a missing style is reported and left to FixMissingStyles.
void CStyleSheet::EnsureNewAttDefaults() {
    CStyle* style = GetDefaultParaStyle();
    if (Verify(style != nullptr, c_styleSheetNoNewAttDefaults))
        style->EnsureNewAttDefaults();
}

// ---- default attribute sets ---------------------------------------------------------------------

Kernel::CValuePtr<CParaAtts> CStyleSheet::MakeDefaultAtts(const CParaAttsDelta* paraDelta) const {
    // A working set is filled, turned into a shared one and then freed, so the caller holds only
    // the shared set. The sheet is attached before the delta because the delta's style name has a
    // meaning only within a sheet.
    Kernel::CPtr<CParaAtts> atts = Factory()->NewParaAtts();
    atts->SetStyleSheet(this);
    if (paraDelta != nullptr)
        atts->SetDelta(paraDelta);
    else
        atts->SetDelta(Delta(ParaString::Style, m_defaultParaName));
    Kernel::CValuePtr<CParaAtts> shared = atts->GetShared();
    CParaAtts::Free(&atts);
    return shared;
}

Kernel::CValuePtr<CGlyphAtts> CStyleSheet::MakeDefaultAtts(const CGlyphAttsDelta* glyphDelta,
                                                           const CString& paraStyleName) const {
    Kernel::CPtr<CGlyphAtts> atts = Factory()->NewGlyphAtts();
    atts->SetStyleSheet(this);
    if (glyphDelta != nullptr)
        atts->SetDelta(glyphDelta);
    else
        atts->SetDelta(Delta(GlyphString::Style, m_defaultGlyphName));
    // A character set resolves over a paragraph style's chain as well as its own style, so it has
    // to carry the paragraph style's name too.
    atts->SetParaStyleName(paraStyleName);
    Kernel::CValuePtr<CGlyphAtts> shared = atts->GetShared();
    CGlyphAtts::Free(&atts);
    return shared;
}

void CStyleSheet::CreateDefaultAtts(CFactory* factory, const CGlyphAttsDelta* glyphDelta,
                                    const CParaAttsDelta* paraDelta) {
    if (factory != nullptr)
        m_factory = factory;
    m_defaultParaAtts = MakeDefaultAtts(paraDelta);
    // The paragraph set has to exist first, as its style name binds the character set. With null
    // deltas and a default paragraph name of "Body", both the paragraph set's style and the
    // character set's paragraph style become "Body".
    m_defaultGlyphAtts = MakeDefaultAtts(glyphDelta, m_defaultParaAtts->Get(ParaString::Style));
    // Filling only empty slots preserves the note settings that SetProperties has read before it
    // calls this.
    for (int type = 0; type < Note::c_count; ++type)
        if (!m_noteAtts[type])
            m_noteAtts[type] = Factory()->NewNoteAtts(Note::Type(type));
}

void CStyleSheet::SetDefaultAtts(const CGlyphAttsDelta* glyphDelta, const CParaAttsDelta* paraDelta) {
    // If either set is missing, both are made anew, and a null delta then means the default style
    // name. Further down, a null delta leaves the current delta of that set alone.
    if (!m_defaultParaAtts || !m_defaultGlyphAtts) {
        CreateDefaultAtts(nullptr, glyphDelta, paraDelta);
        return;
    }
    // Shared sets are not edited in place: a mutable one is taken, changed, shared again and
    // freed.
    Kernel::CPtr<CParaAtts> para = m_defaultParaAtts->GetMutable();
    if (paraDelta != nullptr)
        para->SetDelta(paraDelta);
    m_defaultParaAtts = para->GetShared();
    CParaAtts::Free(&para);
    Kernel::CPtr<CGlyphAtts> glyph = m_defaultGlyphAtts->GetMutable();
    if (glyphDelta != nullptr)
        glyph->SetDelta(glyphDelta);
    // Done even without a new character delta, because the paragraph delta may have brought
    // another style. m_defaultParaAtts already holds the new set here.
    glyph->SetParaStyleName(m_defaultParaAtts->Get(ParaString::Style));
    m_defaultGlyphAtts = glyph->GetShared();
    CGlyphAtts::Free(&glyph);
}

const CGlyphAtts* CStyleSheet::GetDefaultGlyphAtts() const {
    return m_defaultGlyphAtts.get();
}

const CParaAtts* CStyleSheet::GetDefaultParaAtts() const {
    return m_defaultParaAtts.get();
}

// The three references are tested separately. Renaming "Body" to "Text" when only the paragraph
// side uses "Body" changes the paragraph set's style and the character set's paragraph style, but
// not the character style.
void CStyleSheet::RenameInDefaultAtts(const CString& oldName, const CString& newName) {
    if (m_defaultParaAtts && m_defaultParaAtts->Get(ParaString::Style) == oldName)
        m_defaultParaAtts = m_defaultParaAtts->ApplyToCopy(Delta(ParaString::Style, newName));
    if (!m_defaultGlyphAtts)
        return;
    if (m_defaultGlyphAtts->Get(GlyphString::Style) == oldName)
        m_defaultGlyphAtts = m_defaultGlyphAtts->ApplyToCopy(Delta(GlyphString::Style, newName));
    if (m_defaultGlyphAtts->GetParaStyleName() == oldName)
        m_defaultGlyphAtts = m_defaultGlyphAtts->GetWithParaStyle(newName, false);
}

void CStyleSheet::FixDefaultAtts() {
    // The lookup includes the kind, so a paragraph style bearing this name still counts as missing
    // for the character set.
    if (m_defaultGlyphAtts && Get(m_defaultGlyphAtts->Get(GlyphString::Style), false) == nullptr)
        m_defaultGlyphAtts = m_defaultGlyphAtts->ApplyToCopy(Delta(GlyphString::Style, m_defaultGlyphName));
    if (m_defaultParaAtts && Get(m_defaultParaAtts->Get(ParaString::Style), true) == nullptr)
        m_defaultParaAtts = m_defaultParaAtts->ApplyToCopy(Delta(ParaString::Style, m_defaultParaName));
}

// ---- repairs and styles on demand ---------------------------------------------------------------

void CStyleSheet::FixMissingStyles(const CUnit& unit) {
    // Found by name alone, hence the extra test of the kind. A default added here goes in front of
    // a namesake of the wrong kind, so a lookup by name meets it first.
    const CStyle* glyphDefault = Get(m_defaultGlyphName);
    if (glyphDefault == nullptr || glyphDefault->IsPara())
        Add(MakeDefaultGlyphStyle());
    const CStyle* paraDefault = Get(m_defaultParaName);
    if (paraDefault == nullptr || !paraDefault->IsPara())
        Add(MakeDefaultParaStyle(unit));
    // Both defaults have to be in the list before this loop, which falls back on them. The loop
    // changes references only, never a style's own name, so the sort order holds.
    for (const Kernel::CPtr<CStyle>& style : m_styles) {
        const bool para = style->IsPara();
        if (Get(style->GetBaseName(), para) == nullptr) {
            const CStyle* base = SafeGet(style->GetBaseName(), para);
            // A default style whose base is missing would get itself as its base, so it is left
            // alone. Another character style based on a missing "Old" gets the default character
            // style.
            if (base != nullptr && base != style.get())
                style->SetBaseName(base->GetName());
        }
        if (!para)
            continue;
        // A paragraph style with no valid follower or next level refers to itself, which agrees
        // with the fallback of GetNextLevel.
        if (Get(style->GetFollowingName(), true) == nullptr)
            style->SetFollowingName(style->GetName());
        if (Get(style->GetNextLevelName(), true) == nullptr)
            style->SetNextLevelName(style->GetName());
    }
    FixDefaultAtts();
}

void CStyleSheet::EnsureNoteStyleExists(Note::Type type) {
    EnsureNoteStyleExists(GetNoteAtts(type));
}

void CStyleSheet::EnsureNoteStyleExists(const CNoteAtts* noteAtts) {
    // GetNoteAtts gives null for a type that has no note settings; nothing is made then.
    if (noteAtts == nullptr)
        return;
    EnsureNoteStyleExists(noteAtts, false);
    EnsureNoteStyleExists(noteAtts, true);
}

void CStyleSheet::EnsureNoteStyleExists(const CNoteAtts* noteAtts, bool reference) {
    const CString& name = noteAtts->GetStyleName(reference);
    // Any style of that name counts, whatever its kind, and keeps its content.
    if (Get(name) != nullptr)
        return;
    const Kernel::CPtr<CStyle> style =
        reference ? NewStyle(name, m_defaultGlyphName, false) : NewStyle(name, m_defaultParaName, true);
    if (reference)
        style->Add(Delta(GlyphInt::SuperSubType, int(SuperSub::Superscript)).get());
    Add(style);
}

void CStyleSheet::EnsurePlaceholderStyleExists(CRoot* root) {
    if (Get(m_placeholderName) != nullptr)
        return;
    const Kernel::CPtr<CStyle> style = NewStyle(m_placeholderName, m_defaultGlyphName, false);
    // The character style applies last, so this overrides the language that SetCurrentLanguage
    // puts into the default paragraph style.
    style->Add(Delta(GlyphInt::LanguageCode, int(LanguageCode::None)).get());
    AddAnnouncingStyles(root, style);
}

// The change of styles is announced through a change session on the root, which refreshes the
// attribute sets before the host is told; without a root they are refreshed all the same.
void CStyleSheet::AddAnnouncingStyles(CRoot* root, CStyle* style) {
    // A root without a root selection is handled like no root at all.
    if (root == nullptr || root->GetRootSelection() == nullptr) {
        Add(style);
        RefreshAllAtts();
        return;
    }
    // The session has to be open before the style goes in and is completed only afterwards, so
    // that the addition falls inside the announced change.
    CChangeSession session(root, Change::Styles);
    Add(style);
    session.Complete();
}

// ---- current language ---------------------------------------------------------------------------

void CStyleSheet::SetCurrentLanguage(LanguageCode::Type language) {
    CStyle* style = GetDefaultParaStyle();
    if (!Verify(style != nullptr, c_styleSheetReport))
        return;
    style->Add(Delta(GlyphInt::LanguageCode, int(language)).get());
    // Shared sets hold resolved values, so they would keep the old language without this.
    RefreshAllAtts();
}

LanguageCode::Type CStyleSheet::GetCurrentLanguage() const {
    const CStyle* style = GetDefaultParaStyle();
    if (!Verify(style != nullptr, c_styleSheetReport))
        return LanguageCode::Unknown;
    // Reads the style's own delta and not the resolved chain, so a language inherited from a base
    // style is not reported.
    const CGlyphAttsDelta* delta = style->GetGlyphDelta();
    return delta != nullptr && delta->Contains(GlyphInt::LanguageCode) ? delta->GetLanguageCode()
                                                                       : LanguageCode::Unknown;
}

} // namespace Vantri
