/*
 * Keeps a document's styles in a vector sorted by name and resolves a style name into flat
 * attributes. Lookups search that order by bisection, so insertion goes through InsertSorted and a
 * held style must not change its name in place. Resolution collects a style and its bases with
 * BaseChain, then applies them root first so that nearer styles override. The shared attribute
 * sets reach this through CStyleSheetResolution, which RegisterStyleClasses installs. Scaling, a
 * new font map or a font update ends in RefreshAllAtts, so that the sets do not keep values
 * resolved earlier.
 */
#include "attributes/StyleSheet.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Reports.h"
#include "attributes/StyleResolution.h"
#include "common/FontMap.h"
#include "model/Factory.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <unordered_set>

namespace Vantri {

namespace {

constexpr UINT c_normalId = 23;
constexpr UINT c_defaultParagraphFontId = 24;
constexpr UINT c_placeholderId = 74;

// Guards the index into m_noteAtts, which has one slot for each type from 0 to Note::c_count - 1.
bool IsNoteType(int type) { return type >= 0 && type < Note::c_count; }

// The style that `lookup` gives for the name, then those of its base names, until a root style,
// a style met before or a base that gives none (reported).
template <class Lookup>
std::vector<const CStyle*> BaseChain(const CString& name, Lookup lookup, const CReport& report) {
    // Ordered from the named style to its root, so callers walk it backwards. "Title" based on
    // "Normal" gives Title, Normal; if A and B are based on each other, starting at A gives A, B
    // and stops when A comes round again.
    std::vector<const CStyle*> chain;
    std::unordered_set<const CStyle*> met;
    const CStyle* style = lookup(name);
    if (!Verify(style != nullptr, report))
        return chain;
    while (met.insert(style).second) {
        chain.push_back(style);
        if (style->IsBase())
            break;
        style = lookup(style->GetBaseName());
        if (style == nullptr) {
            Verify(false, report);
            break;
        }
    }
    return chain;
}

// How the shared attribute sets reach their style sheet.
class CStyleSheetResolution final : public IStyleResolution {
public:
    // Only forwards to the sheet, which must not be null.
    void ApplyTo(const CStyleSheet* sheet, CGlyphAttsFlat* flat, const CString& paraStyleName,
                 const CString& glyphStyleName) const override {
        sheet->ApplyTo(flat, paraStyleName, glyphStyleName);
    }
    void ApplyTo(const CStyleSheet* sheet, CParaAttsFlat* flat, const CString& paraStyleName) const override {
        sheet->ApplyTo(flat, paraStyleName);
    }
};

} // namespace

constexpr int c_styleSheetClassSchema = 10;

constinit const CRuntimeClass CStyleSheet::s_runtimeClass =
    MakeRuntimeClass<CStyleSheet, ZKObject>("Vantri::CStyleSheet", c_styleSheetClassSchema | VERSIONABLE_SCHEMA,
                                            &CStyleSheet::CreateObject);

CObject* CStyleSheet::CreateObject() {
    return new CStyleSheet();
}

CStyleSheet::CStyleSheet() : CStyleSheet(nullptr) {}

// The three default names come from string resources and stay until Init or Replace changes them.
// A null factory is allowed: Factory() then falls back to the default one.
CStyleSheet::CStyleSheet(CFactory* factory)
    : m_factory(factory), m_defaultParaName(LoadResourceString(c_normalId)),
      m_defaultGlyphName(LoadResourceString(c_defaultParagraphFontId)),
      m_placeholderName(LoadResourceString(c_placeholderId)) {}

CStyleSheet::CStyleSheet(const CStyleSheet& other)
    : ZKObject(other), CRefCount(other), ZKFontListener(other), m_factory(other.m_factory),
      m_defaultParaName(other.m_defaultParaName), m_defaultGlyphName(other.m_defaultGlyphName),
      m_placeholderName(other.m_placeholderName), m_defaultGlyphAtts(other.m_defaultGlyphAtts),
      m_defaultParaAtts(other.m_defaultParaAtts), m_fontMap(other.m_fontMap) {
    // Styles are cloned, so editing one sheet's style leaves the other sheet alone. The source is
    // already sorted and clones keep their names, so appending preserves the order.
    m_styles.reserve(other.m_styles.size());
    for (const Kernel::CPtr<CStyle>& style : other.m_styles)
        m_styles.emplace_back(style->BaseClone());
    for (int type = 0; type < Note::c_count; ++type)
        if (other.m_noteAtts[type])
            m_noteAtts[type] = other.m_noteAtts[type]->Clone();
}

CStyleSheet::~CStyleSheet() {
    // The sets refer to their style sheet without holding it.
    CGlyphAtts::OnDeleteStyleSheet(this);
    CParaAtts::OnDeleteStyleSheet(this);
}

CStyleSheet* CStyleSheet::BaseClone() const {
    return new CStyleSheet(*this);
}

CStyleSheet& CStyleSheet::operator=(const CStyleSheet& other) {
    if (this != &other) {
        // Everything is copied before this sheet is touched, so an exception during the copy
        // leaves it unchanged. After the swap the temporary destroys the old contents.
        CStyleSheet copy(other);
        swap(copy);
    }
    return *this;
}

// Exchanges the sheet's own members only; the base classes' state, such as the reference count,
// stays with each object. A new member has to be added here, or assignment will lose it.
void CStyleSheet::swap(CStyleSheet& other) {
    m_styles.swap(other.m_styles);
    std::swap(m_factory, other.m_factory);
    std::swap(m_defaultParaName, other.m_defaultParaName);
    std::swap(m_defaultGlyphName, other.m_defaultGlyphName);
    std::swap(m_placeholderName, other.m_placeholderName);
    m_defaultGlyphAtts.swap(other.m_defaultGlyphAtts);
    m_defaultParaAtts.swap(other.m_defaultParaAtts);
    for (int type = 0; type < Note::c_count; ++type)
        m_noteAtts[type].swap(other.m_noteAtts[type]);
    m_fontMap.swap(other.m_fontMap);
}

void CStyleSheet::Init(const CString& paraName, const CString& glyphName, const CString& placeholderName) {
    m_defaultParaName = paraName;
    m_defaultGlyphName = glyphName;
    m_placeholderName = placeholderName;
}

CFactory* CStyleSheet::Factory() const {
    return m_factory != nullptr ? m_factory : CFactory::GetDefault();
}

// ---- queries ------------------------------------------------------------------------------------

CStyleSheet::iterator CStyleSheet::Find(const CString& name) {
    const auto it = std::lower_bound(m_styles.begin(), m_styles.end(), name,
                                     [](const Kernel::CPtr<CStyle>& style, const CString& key) {
                                         return style->GetName().Compare(key) < 0;
                                     });
    // lower_bound gives the first name not less than the key, which may be another style: with
    // "Body" and "Title" held, "Normal" lands on "Title". Hence the equality test.
    return it != m_styles.end() && (*it)->GetName() == name ? it : m_styles.end();
}

CStyleSheet::const_iterator CStyleSheet::Find(const CString& name) const {
    // Casting const away is harmless here because the other overload only searches.
    return const_cast<CStyleSheet*>(this)->Find(name);
}

// Searches by identity, not by name, so an equal style that is a different object is not found.
CStyleSheet::const_iterator CStyleSheet::Find(const CStyle* style) const {
    return std::find_if(m_styles.begin(), m_styles.end(),
                        [style](const Kernel::CPtr<CStyle>& held) { return held.get() == style; });
}

CStyle* CStyleSheet::Get(const CString& name) const {
    const auto it = Find(name);
    return it != m_styles.end() ? it->get() : nullptr;
}

CStyle* CStyleSheet::Get(const CString& name, bool para) const {
    CStyle* style = Get(name);
    return style != nullptr && style->IsPara() == para ? style : nullptr;
}

CStyle* CStyleSheet::SafeGet(const CString& name, bool para) const {
    if (CStyle* style = Get(name, para))
        return style;
    // The fallback is not checked for its kind and is null if the sheet holds no style of the
    // default name.
    return Get(para ? m_defaultParaName : m_defaultGlyphName);
}

CStyle* CStyleSheet::GetIgnoreCase(const CString& name) const {
    // The vector is ordered by Compare, which heeds case, so this needs a full scan. Of several
    // names differing only in case, the first in order wins.
    for (const Kernel::CPtr<CStyle>& style : m_styles)
        if (style->GetName().CompareNoCase(name) == 0)
            return style.get();
    return nullptr;
}

// Next-level names link one way only. Going down follows the link; going up scans for a style that
// names this one and takes the first in name order. Both demand the same kind and return the style
// itself if there is no match, so a non-null argument never gives null.
CStyle* CStyleSheet::GetNextLevel(CStyle* style, bool upward) const {
    if (style == nullptr)
        return nullptr;
    if (!upward) {
        CStyle* next = Get(style->GetNextLevelName());
        return next != nullptr && next->IsPara() == style->IsPara() ? next : style;
    }
    for (const Kernel::CPtr<CStyle>& candidate : m_styles)
        if (candidate->GetNextLevelName() == style->GetName() && candidate->IsPara() == style->IsPara())
            return candidate.get();
    return style;
}

bool CStyleSheet::IsCircular(const CStyle* style) const {
    if (style == nullptr || style->IsBase())
        return false;
    std::unordered_set<const CStyle*> met{style};
    const CStyle* current = style;
    for (;;) {
        // The style's own name leads back to the object passed in, not to the sheet's style of
        // that name, so an edited copy can be tested before it is stored. If the copy of A is now
        // based on B and B is based on A, the walk is A, B, A and reports a circle.
        const CStyle* next = current->GetBaseName() == style->GetName() ? style : Get(current->GetBaseName());
        if (next == nullptr)
            return false;
        // Also catches a circle further up that does not include the starting style.
        if (!met.insert(next).second)
            return true;
        if (next->IsBase())
            return false;
        current = next;
    }
}

// Compares base names, so the ancestor need not exist in the sheet. An empty ancestor name matches
// once the walk reaches a root style, whose base name is empty.
bool CStyleSheet::IsBasedOn(const CString& ancestorName, const CString& styleName) const {
    std::unordered_set<const CStyle*> met;
    CString current = styleName;
    for (;;) {
        const CStyle* style = Get(current);
        // A missing base or a circle ends the walk as not based on the ancestor.
        if (style == nullptr || !met.insert(style).second)
            return false;
        if (style->GetBaseName() == ancestorName)
            return true;
        if (style->GetBaseName() == current)
            return false;
        current = style->GetBaseName();
    }
}

bool CStyleSheet::IsDefaultName(const CString& name) const {
    return name == m_defaultParaName || name == m_defaultGlyphName || name == m_placeholderName;
}

bool CStyleSheet::CanRemove(const CString& name) const {
    return !IsDefaultName(name);
}

// With the flag set, a new name that is already taken is accepted; without it, an existing style
// may only move to a free name. Two different default names can never replace each other, with or
// without the flag.
bool CStyleSheet::CanReplace(const CString& oldName, const CString& newName, bool flag) const {
    if (oldName == newName)
        return flag ? CanRemove(oldName) : true;
    if (IsDefaultName(oldName) && IsDefaultName(newName))
        return false;
    if (flag || Get(oldName) == nullptr)
        return true;
    return Get(newName) == nullptr;
}

// Null means either a type out of range, which is reported, or a slot that was never set.
CNoteAtts* CStyleSheet::GetNoteAtts(Note::Type type) const {
    return Verify(IsNoteType(type), c_styleSheetReport) ? m_noteAtts[type].get() : nullptr;
}

// ---- changes ------------------------------------------------------------------------------------

void CStyleSheet::InsertSorted(Kernel::CPtr<CStyle> style) {
    const auto it = std::lower_bound(m_styles.begin(), m_styles.end(), style->GetName(),
                                     [](const Kernel::CPtr<CStyle>& held, const CString& key) {
                                         return held->GetName().Compare(key) < 0;
                                     });
    m_styles.insert(it, std::move(style));
}

void CStyleSheet::Set(CStyle* style) {
    if (style == nullptr)
        return;
    // Held for the whole call, since updating an existing style takes over the contents but keeps
    // no reference to the argument.
    const Kernel::CPtr<CStyle> held(style);
    // Updating in place keeps the existing object, so pointers obtained from Get go on showing the
    // current style.
    if (CStyle* existing = Get(style->GetName()))
        existing->SetFrom(*style);
    else
        InsertSorted(held);
}

// Does not look for an equal name, unlike Set: a second style of the same name goes in front of
// the first and is the one Find returns.
void CStyleSheet::Add(CStyle* style) {
    if (style != nullptr)
        InsertSorted(Kernel::CPtr<CStyle>(style));
}

void CStyleSheet::Remove(const CString& name) {
    const auto it = Find(name);
    if (it != m_styles.end())
        m_styles.erase(it);
}

void CStyleSheet::RemoveNonDefault() {
    std::erase_if(m_styles, [this](const Kernel::CPtr<CStyle>& style) { return !IsDefaultName(style->GetName()); });
}

void CStyleSheet::Replace(const CString& oldName, const CString& newName, const CString& baseName) {
    if (oldName == newName)
        return;
    // The default names follow a rename even when the sheet holds no style of the old name, as do
    // the references in other styles below.
    for (CString* name : {&m_defaultParaName, &m_defaultGlyphName, &m_placeholderName})
        if (*name == oldName)
            *name = newName;
    if (const CStyle* old = Get(oldName)) {
        // A new object is needed because changing the name in place would break the sort order.
        // SetFrom keeps the new name and stamps it into the copied delta; Replace then turns the
        // style's references to itself, such as a following name equal to the old name, into the
        // new one.
        const Kernel::CPtr<CStyle> renamed = new CStyle(newName);
        renamed->SetFrom(*old);
        renamed->Replace(oldName, newName);
        if (!baseName.IsEmpty())
            renamed->SetBaseName(baseName);
        Add(renamed);
        Remove(oldName);
    }
    // Brings the others along: after "Body" becomes "Text", a style based on "Body" is based on
    // "Text".
    for (const Kernel::CPtr<CStyle>& style : m_styles)
        style->Replace(oldName, newName);
    RenameInDefaultAtts(oldName, newName);
}

// Merges one way: styles of the same name take the other sheet's contents, missing ones are added
// as clones, and styles found only here stay. Default names, note attributes and the font map are
// not taken over.
void CStyleSheet::Synchronize(const CStyleSheet& other) {
    if (&other == this)
        return;
    for (const Kernel::CPtr<CStyle>& style : other.m_styles) {
        if (style->GetName().IsEmpty())
            continue;
        if (CStyle* mine = Get(style->GetName()))
            mine->SetFrom(*style);
        else
            Add(Kernel::CPtr<CStyle>(style->BaseClone()));
    }
}

void CStyleSheet::ScaleBy(double first, double second) {
    for (const Kernel::CPtr<CStyle>& style : m_styles)
        style->ScaleBy(first, second);
    // Has to follow the scaling, or sets resolved in between would keep unscaled values.
    RefreshAllAtts();
}

void CStyleSheet::SetFontMap(ZKFontMap* fontMap) {
    m_fontMap = fontMap;
    RefreshAllAtts();
}

void CStyleSheet::SetNoteAtts(const CNoteAtts* noteAtts) {
    // Null is ignored, so a filled slot can be replaced but not emptied this way.
    if (noteAtts == nullptr || !Verify(IsNoteType(noteAtts->GetType()), c_styleSheetReport))
        return;
    m_noteAtts[noteAtts->GetType()] = noteAtts->Clone();
}

// ---- resolution ---------------------------------------------------------------------------------

void CStyleSheet::ApplyTo(CGlyphAttsFlat* flat, const CString& name, bool para) const {
    // SafeGet replaces an unknown name or one of the wrong kind by the default style, for the
    // bases as well, so a report means that the default was missing too.
    const auto chain = BaseChain(name, [&](const CString& n) { return SafeGet(n, para); }, c_styleSheetGlyphChain);
    // Root first: if the root sets size 10 and the named style 14, the result is 14.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ApplyTo(flat);
}

void CStyleSheet::ApplyTo(CGlyphAttsFlat* flat, const CString& paraStyleName, const CString& glyphStyleName) const {
    // The order gives the character style the last word over the paragraph style.
    ApplyTo(flat, paraStyleName, true);
    ApplyTo(flat, glyphStyleName, false);
}

void CStyleSheet::ApplyTo(CParaAttsFlat* flat, const CString& paraStyleName) const {
    const auto lookup = [&](const CString& n) {
        CStyle* style = Get(n, true);
        return style != nullptr ? style : Get(m_defaultParaName);
    };
    const auto chain = BaseChain(paraStyleName, lookup, c_styleSheetParaChain);
    // The default style used as a fallback may be a character style; skipping it here avoids the
    // report that CStyle::ApplyTo would make.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->IsPara())
            (*it)->ApplyTo(flat);
}

void CStyleSheet::RefreshAllAtts() const {
    CGlyphAtts::FlushCacheAll(this);
    CParaAtts::FlushCacheAll(this);
}

void CStyleSheet::OnFontsUpdated() {
    // The map is updated before the flush, so sets resolved afterwards see the new fonts.
    if (m_fontMap)
        m_fontMap->UpdateInstallation();
    RefreshAllAtts();
}

// ---- registration -------------------------------------------------------------------------------

void RegisterStyleClasses() {
    for (const CRuntimeClass* runtimeClass :
         {RuntimeClassOf<CStyle>(), RuntimeClassOf<CStyleSheet>(), RuntimeClassOf<CNoteAtts>()})
        RegisterRuntimeClass(*runtimeClass);
    // Static because SetStyleResolution keeps only the address, and the object must outlive its
    // installation.
    static const CStyleSheetResolution s_resolution;
    SetStyleResolution(&s_resolution);
}

} // namespace Vantri
