// CStyleSheet: the named styles of one root, sorted by name (ordinal, case-sensitive), with the
// names of the default paragraph, default character and placeholder styles, the default
// character and paragraph attribute sets, the footnote and endnote settings and the font map.
//
// Every shared attribute set resolves its complete values here: the deltas of a style's base
// chain are applied base first. Stored documents can carry base chains that loop, so every walk
// over base names remembers the styles it met and stops at a repeat as if the base were empty.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/NoteAtts.h"
#include "attributes/Style.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "common/FontListener.h"

#include <vector>

namespace Platform {
class ZKFontMap;
}

namespace Vantri {
using Platform::ZKFontListener;
using Platform::ZKFontMap;

class CFactory;
class CGlyphAtts;
class CGlyphAttsDelta;
class CGlyphAttsFlat;
class CParaAtts;
class CParaAttsDelta;
class CParaAttsFlat;
class CRoot;
class CUnit;

class CStyleSheet : public ZKObject, public Kernel::CRefCount, public ZKFontListener {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    using StyleList = std::vector<Kernel::CPtr<CStyle>>;
    using iterator = StyleList::iterator;
    using const_iterator = StyleList::const_iterator;

    // No styles, the default names from the string table, no default sets, no note settings.
    explicit CStyleSheet(CFactory* factory);
    ~CStyleSheet() override;

    void Init(const CString& paraName, const CString& glyphName, const CString& placeholderName);

    virtual CStyleSheet* Clone() const { return BaseClone(); }
    // A copy of the source swapped in.
    virtual CStyleSheet& operator=(const CStyleSheet& other);
    virtual void swap(CStyleSheet& other);

    // ---- queries ------------------------------------------------------------------------------

    // The first style bearing exactly that name; end when there is none.
    iterator Find(const CString& name);
    const_iterator Find(const CString& name) const;
    // By identity.
    const_iterator Find(const CStyle* style) const;
    CStyle* Get(const CString& name) const;
    // Only a style of that kind (paragraph or character).
    CStyle* Get(const CString& name, bool para) const;
    // Get, else the default style of the kind, found by name alone.
    CStyle* SafeGet(const CString& name, bool para) const;
    // The first in name order whose name equals this one ignoring case.
    CStyle* GetIgnoreCase(const CString& name) const;
    CStyle* GetDefaultParaStyle() const { return Get(m_defaultParaName); }
    CStyle* GetDefaultGlyphStyle() const { return Get(m_defaultGlyphName); }
    // Never null: a missing or mismatched style gives the style itself.
    CStyle* GetNextLevel(CStyle* style, bool upward) const;
    bool IsCircular(const CStyle* style) const;
    bool IsBasedOn(const CString& ancestorName, const CString& styleName) const;
    // False for the three default names.
    bool CanRemove(const CString& name) const;
    bool CanReplace(const CString& oldName, const CString& newName, bool flag) const;

    // Null, reported, for a type other than footnote or endnote.
    CNoteAtts* GetNoteAtts(Note::Type type) const;
    ZKFontMap* GetFontMap() const { return m_fontMap.get(); }
    CFactory* GetFactory() const { return m_factory; }
    const CString& GetDefaultParaName() const { return m_defaultParaName; }
    const CString& GetDefaultGlyphName() const { return m_defaultGlyphName; }
    const CString& GetPlaceholderName() const { return m_placeholderName; }
    const CGlyphAtts* GetDefaultGlyphAtts() const;
    const CParaAtts* GetDefaultParaAtts() const;

    iterator begin() { return m_styles.begin(); }
    iterator end() { return m_styles.end(); }
    const_iterator begin() const { return m_styles.begin(); }
    const_iterator end() const { return m_styles.end(); }
    int size() const { return int(m_styles.size()); }
    bool empty() const { return m_styles.empty(); }

    // ---- changes ------------------------------------------------------------------------------

    // An existing style of that name takes the content and keeps its place; otherwise the style
    // goes in in name order.
    virtual void Set(CStyle* style);
    // In name order, in front of any style of the same name.
    virtual void Add(CStyle* style);
    // The first style of that name; nothing when there is none.
    virtual void Remove(const CString& name);
    virtual void RemoveNonDefault();
    // Renames a style and every reference to it; a default name moves with it.
    virtual void Replace(const CString& oldName, const CString& newName, const CString& baseName);
    // Takes the other sheet's styles by name; styles only this sheet holds stay.
    virtual void Synchronize(const CStyleSheet& other);
    virtual void ScaleBy(double first, double second);
    void SetFontMap(ZKFontMap* fontMap);
    // A clone of the settings at the index of their type.
    void SetNoteAtts(const CNoteAtts* noteAtts);

    // ---- resolution ---------------------------------------------------------------------------

    // The paragraph style's chain of character deltas, then the character style's.
    virtual void ApplyTo(CGlyphAttsFlat* flat, const CString& paraStyleName, const CString& glyphStyleName) const;
    virtual void ApplyTo(CParaAttsFlat* flat, const CString& paraStyleName) const;
    // Every shared set bound to this sheet resolves again, in place.
    virtual void RefreshAllAtts() const;
    void OnFontsUpdated() override;

    // ---- defaults -----------------------------------------------------------------------------

    // The two default styles and both note settings; a factory given becomes the sheet's.
    virtual void SetToDefault(CFactory* factory, const CUnit& unit);
    // Null deltas give the one-entry Style deltas of the default names.
    virtual void CreateDefaultAtts(CFactory* factory, const CGlyphAttsDelta* glyphDelta,
                                   const CParaAttsDelta* paraDelta);
    virtual void SetDefaultAtts(const CGlyphAttsDelta* glyphDelta, const CParaAttsDelta* paraDelta);
    Kernel::CValuePtr<CParaAtts> MakeDefaultAtts(const CParaAttsDelta* paraDelta) const;
    Kernel::CValuePtr<CGlyphAtts> MakeDefaultAtts(const CGlyphAttsDelta* glyphDelta,
                                                  const CString& paraStyleName) const;
    virtual void EnsureNewAttDefaults();
    // A clone of the default style of the kind, reset to the name; not added.
    virtual Kernel::CPtr<CStyle> NewStyle(const CString& name, const CString& baseName, bool para) const;
    // The repair after reading a document.
    void FixMissingStyles(const CUnit& unit);
    // The note text style, then the note reference style, when missing.
    void EnsureNoteStyleExists(Note::Type type);
    void EnsureNoteStyleExists(const CNoteAtts* noteAtts);
    void EnsurePlaceholderStyleExists(CRoot* root);
    // The LanguageCode of the default paragraph style's character delta; 1024 without one.
    void SetCurrentLanguage(LanguageCode::Type language);
    LanguageCode::Type GetCurrentLanguage() const;

    // ---- persistence --------------------------------------------------------------------------

    // Schema 13; reads 10 to 13.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    CString GetFork() const override;

protected:
    // For creation by class name: no factory.
    CStyleSheet();
    CStyleSheet(const CStyleSheet& other);

    // One chain of character deltas: the named style of the kind, else the default of the kind.
    virtual void ApplyTo(CGlyphAttsFlat* flat, const CString& name, bool para) const;
    virtual void EnsureNoteStyleExists(const CNoteAtts* noteAtts, bool reference);
    virtual CStyleSheet* BaseClone() const;

private:
    // The sheet's factory, else the default one.
    CFactory* Factory() const;
    bool IsDefaultName(const CString& name) const;
    void InsertSorted(Kernel::CPtr<CStyle> style);
    // Sorted by name, keeping the first of each name.
    void SortAndDropDuplicates(bool sort);
    Kernel::CPtr<CStyle> MakeDefaultParaStyle(const CUnit& unit) const;
    Kernel::CPtr<CStyle> MakeDefaultGlyphStyle() const;
    // The default sets follow a renamed style; the repair points them at existing styles.
    void RenameInDefaultAtts(const CString& oldName, const CString& newName);
    void FixDefaultAtts();
    // Adds the placeholder style as a change of styles on the root.
    void AddAnnouncingStyles(CRoot* root, CStyle* style);

    StyleList m_styles;
    CFactory* m_factory = nullptr;
    CString m_defaultParaName;
    CString m_defaultGlyphName;
    CString m_placeholderName;
    Kernel::CValuePtr<CGlyphAtts> m_defaultGlyphAtts;
    Kernel::CValuePtr<CParaAtts> m_defaultParaAtts;
    Kernel::CPtr<CNoteAtts> m_noteAtts[Note::c_count];
    Kernel::CPtr<ZKFontMap> m_fontMap;
};

// Registers the run-time classes of styles, style sheets and note settings so that archives and
// property trees create them by name, and lets the shared attribute sets resolve through style
// sheets. Run once at module start, after the attribute set classes; again does nothing.
void RegisterStyleClasses();

} // namespace Vantri
