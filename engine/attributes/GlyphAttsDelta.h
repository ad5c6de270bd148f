// CGlyphAttsDelta: a sparse set of changes to character formatting. Per character family the
// attributes it sets with their values (pair lists), and a clear-old-formatting flag that makes
// an application replace the target's own changes instead of adding to them.
//
// Built mutable, then made immutable and shared, compared and hashed by value. Every change resets
// the cached hash.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/PairList.h"
#include "base/Fonts.h"
#include "base/Report.h"
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"
#include "kernel/ValuePtr.h"
#include "layout/LayoutSettings.h"

#include <boost/operators.hpp>

namespace Vantri {

// Setting the default for an absent style sheet.
inline constexpr CReport c_glyphAttsDeltaNoStyleSheet{".\\GlyphAttsDelta", 0};

class CFactory;
class CGlyphAttsFlat;
class CHyperLinkAtt;
class COpenTypeAtt;
class COpenTypeAttDelta;
class COpticalJustifyAtt;
class CRtfFont;
class CUnit;

class CGlyphAttsDelta : public ZKObject,
                        public Kernel::CCachedHash,
                        public Kernel::CIsImmutable,
                        private boost::equality_comparable<CGlyphAttsDelta> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CGlyphAttsDelta() = default;

    // Empty and mutable; recycled from the delta pool once there is one.
    static CGlyphAttsDelta* Make();
    static CGlyphAttsDelta* Make(const CGlyphAttsDelta& source);
    // Hands the instance back and clears the caller's pointer.
    static void Free(Kernel::CPtr<CGlyphAttsDelta>* delta);

    CGlyphAttsDelta* GetMutable() const;
    const CGlyphAttsDelta* GetImmutable() const;
    // The pool's instance, held by the answer.
    Kernel::CValuePtr<CGlyphAttsDelta> GetShared() const;

    // ---- queries ----------------------------------------------------------------------------

    // IsBold and IsUnderline answer for Weight and UnderlineType; other bools of 200 and more
    // and bools at or beyond the capacity are reported and answer false.
    bool Contains(GlyphBool::Type type) const;
    bool Contains(GlyphInt::Type type) const { return m_ints.Contains(type); }
    bool Contains(GlyphFloat::Type type) const { return m_floats.Contains(type); }
    bool Contains(GlyphString::Type type) const { return m_strings.Contains(type); }
    bool Contains(GlyphAtt::Type type) const { return m_atts.Contains(type); }

    // The value set; the zero value for a type the delta does not set.
    bool Get(GlyphBool::Type type) const;
    int Get(GlyphInt::Type type) const { return m_ints.Get(type); }
    double Get(GlyphFloat::Type type) const { return m_floats.Get(type); }
    const CString& Get(GlyphString::Type type) const { return m_strings.Get(type); }
    const CAtt* Get(GlyphAtt::Type type) const { return m_atts.Get(type); }

    bool Get(GlyphBool::Type type, bool defaultValue) const;
    int Get(GlyphInt::Type type, int defaultValue) const { return m_ints.Get(type, defaultValue); }
    double Get(GlyphFloat::Type type, double defaultValue) const { return m_floats.Get(type, defaultValue); }
    const CString& Get(GlyphString::Type type, const CString& defaultValue) const {
        return m_strings.Get(type, defaultValue);
    }
    // The delta's object (a null one too), else the immutable form of the default.
    const CAtt* Get(GlyphAtt::Type type, const CAtt* defaultValue) const;

    Width::Type GetWidthType() const { return Width::Type(Get(GlyphInt::WidthType)); }
    Underline::Type GetUnderlineType() const { return Underline::Type(Get(GlyphInt::UnderlineType)); }
    SuperSub::Type GetSuperSubType() const { return SuperSub::Type(Get(GlyphInt::SuperSubType)); }
    LanguageCode::Type GetLanguageCode() const { return LanguageCode::Type(Get(GlyphInt::LanguageCode)); }
    DirectionOverride::Type GetDirectionOverride() const {
        return DirectionOverride::Type(Get(GlyphInt::DirectionOverride));
    }
    KeyboardDirection::Type GetKeyboardDirection() const {
        return KeyboardDirection::Type(Get(GlyphInt::KeyboardDirection));
    }
    Elongation::Type GetElongation() const { return Elongation::Type(Get(GlyphInt::Elongation)); }
    Digits::Type GetDigits() const { return Digits::Type(Get(GlyphInt::Digits)); }

    // The type of the entry at the index, in type order; the capacity past the entries.
    GlyphBool::Type GetGlyphBoolKey(int index) const { return m_bools.KeyAt(index); }
    GlyphInt::Type GetGlyphIntKey(int index) const { return m_ints.KeyAt(index); }
    GlyphFloat::Type GetGlyphFloatKey(int index) const { return m_floats.KeyAt(index); }
    GlyphString::Type GetGlyphStringKey(int index) const { return m_strings.KeyAt(index); }
    GlyphAtt::Type GetGlyphAttKey(int index) const { return m_atts.KeyAt(index); }

    // The slot's object when it is of that class; otherwise the default.
    const CHyperLinkAtt* GetHyperLinkAtt(const CHyperLinkAtt* defaultValue) const;
    const COpticalJustifyAtt* GetOpticalJustifyAtt(const COpticalJustifyAtt* defaultValue) const;
    const COpenTypeAttDelta* GetOpenTypeAtt(const COpenTypeAttDelta* defaultValue) const;

    bool IsClearOldFormatting() const { return m_clearOldFormatting; }
    // No entries and no flag.
    bool empty() const;
    // The entries of the five lists; the flag is not counted.
    int size() const;
    bool IsStyleOnly() const;

    // The font description the delta sets, with GDI's defaults where it sets nothing.
    void FillLogFont(LOGFONTW* lf) const;

    virtual bool operator==(const CGlyphAttsDelta& other) const;
    int CountDifferences(const CGlyphAttsDelta& other) const;
    // SpellStatus is left out; differing flags give the limit. The sum may exceed the limit.
    int CountSpanDifferences(const CGlyphAttsDelta& other, int limit) const;
    // Whether a run with this delta can be written inside a span whose delta is this one.
    bool CanSpan(const CGlyphAttsDelta& run, int limit) const;
    // Whether adding this delta to the other would change it.
    bool WouldChange(const CGlyphAttsDelta& other) const;
    bool WouldChange(const CGlyphAttsFlat& flat) const;

    // ---- changes ----------------------------------------------------------------------------

    // Every absent type of every family with its zero value; sets the flag.
    virtual void AddAll();
    // Every type with the set's value (objects as their GetAllDelta).
    virtual void AddAll(const CGlyphAttsFlat& flat);
    // Every type whose values differ, with the newer value.
    virtual void AddDifferences(const CGlyphAttsFlat& newer, const CGlyphAttsFlat& older);
    // Stores the object's immutable form, or null.
    virtual void Add(GlyphAtt::Type type, const CAtt* value);
    // Style sets the flag.
    virtual void Add(GlyphString::Type type, const CString& value);
    virtual void Add(GlyphFloat::Type type, double value);
    virtual void Add(GlyphInt::Type type, int value);
    // IsBold sets Weight 700 or 400, IsUnderline UnderlineType 1 or 0.
    virtual void Add(GlyphBool::Type type, bool value);
    // Every type the other delta sets goes, whatever its value.
    virtual void Remove(const CGlyphAttsDelta* other);
    virtual void Remove(GlyphAtt::Type type);
    // Style clears the flag, whether or not it was set.
    virtual void Remove(GlyphString::Type type);
    virtual void Remove(GlyphFloat::Type type);
    virtual void Remove(GlyphInt::Type type);
    virtual void Remove(GlyphBool::Type type);
    virtual void clear();
    // Empties the delta but for Height (when kept), a skipped SpellStatus and the hyperlink.
    virtual void ClearFormatting(bool keepHeight);
    virtual void SetIsClearOldFormatting(bool clearOld);
    // RTF's character defaults in document units, every type set, the flag set.
    virtual void SetToRtfDefault(const CString& defaultGlyphStyleName, const CUnit& unit, CFactory* factory);
    // The same with the style sheet's default character style.
    template <class StyleSheet>
        requires requires(const StyleSheet* sheet) { CString(sheet->GetDefaultGlyphName()); }
    void SetToRtfDefault(const StyleSheet* sheet, const CUnit& unit, CFactory* factory) {
        if (Verify(sheet != nullptr, c_glyphAttsDeltaNoStyleSheet))
            SetToRtfDefault(CString(sheet->GetDefaultGlyphName()), unit, factory);
    }
    virtual void EnsureNewAttDefaults();
    // Normal changes nothing; Web switches off kerning and turns tabs and placeholders into their
    // web forms; any other value is reported.
    virtual void SetForComposeTarget(ComposeTarget::Type target);
    virtual void ApplyTo(CGlyphAttsFlat* flat) const;
    // Sets every entry into the target, objects merged; passes a set flag on.
    virtual void AddTo(CGlyphAttsDelta* target) const;
    // Only the entries the other delta sets with an equal value stay.
    virtual void RemoveDifferences(const CGlyphAttsDelta* other);
    // Drops every entry that would not change the set; Style stays.
    virtual void RemoveRedundant(const CGlyphAttsFlat* flat);
    // The entries of a that b lacks or holds otherwise; the flag is cleared.
    virtual void AddSpanDifferences(const CGlyphAttsDelta& a, const CGlyphAttsDelta& b);
    // Horizontal factor first, vertical second.
    virtual void ScaleBy(double horizontal, double vertical);
    virtual CGlyphAttsDelta& operator=(const CGlyphAttsDelta& other);
    virtual Kernel::CValuePtr<CGlyphAttsDelta> BaseGetShared() const;

    // FontFace, CharSet, PitchAndFamily, and Panose when the entry is classified.
    void Add(const CRtfFont& font);
    // The font description as character attributes; Height and RelWidth are measured when the
    // description gives no em height or a width.
    void Add(const LOGFONTW& lf);

    CIsImmutable* BaseGetMutable() const override;
    void RecycleToMutable() override;

    // Schema 13; reads 10 to 13 and converts what older schemas stored differently.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    CString GetFork() const override;

    using BoolList = CPairList<GlyphBool::Type, bool>;
    using IntList = CPairList<GlyphInt::Type, int>;
    using FloatList = CPairList<GlyphFloat::Type, double>;
    using StringList = CPairList<GlyphString::Type, CString>;
    using AttList = CPairList<GlyphAtt::Type, AttPtr>;

    // The five lists, for walks in type order.
    const BoolList& GetBools() const { return m_bools; }
    const IntList& GetInts() const { return m_ints; }
    const FloatList& GetFloats() const { return m_floats; }
    const StringList& GetStrings() const { return m_strings; }
    const AttList& GetAtts() const { return m_atts; }

protected:
    CGlyphAttsDelta(const CGlyphAttsDelta& other);
    ~CGlyphAttsDelta() override;

    DWORD GetUncachedHash() const override;

private:
    void LoadLists(CArchive& ar, int schema);
    void ConvertLoaded(int schema);
    void ScaleInt(GlyphInt::Type type, double factor);
    void ScaleFloat(GlyphFloat::Type type, double factor);

    BoolList m_bools;
    IntList m_ints;
    FloatList m_floats;
    StringList m_strings;
    AttList m_atts;
    bool m_clearOldFormatting = false;
};

CArchive& operator>>(CArchive& ar, CGlyphAttsDelta*& delta);

} // namespace Vantri
