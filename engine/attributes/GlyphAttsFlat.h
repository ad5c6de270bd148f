// CGlyphAttsFlat: the complete value of every character attribute, one slot per type of each of
// the five character families, spare types included. The resolved form of character formatting;
// a plain mutable value, shared one level up.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "base/Fonts.h"
#include "base/Geometry.h"
#include "win/Rect.h"

#include <boost/operators.hpp>

namespace Vantri {

class CColorAtt;
class CGlyphAttsDelta;
class CHyperLinkAtt;
class COpenTypeAtt;

class CGlyphAttsFlat : public ZKObject, private boost::equality_comparable<CGlyphAttsFlat> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // Every slot false, 0, 0.0, empty or null, but IsHyperlinkUnderline true, LanguageCode 1024
    // (unknown), and the shared default hyperlink and colour.
    CGlyphAttsFlat();
    CGlyphAttsFlat(const CGlyphAttsFlat& other);
    ~CGlyphAttsFlat() override;

    virtual CGlyphAttsFlat& operator=(const CGlyphAttsFlat& other);
    virtual bool operator==(const CGlyphAttsFlat& other) const;

    // IsBold reads Weight >= 600, IsUnderline UnderlineType 1; other bools from 200 up and bools
    // beyond the capacity are reported and read false.
    bool Get(GlyphBool::Type type) const {
        // Inline for the stored bools: composition reads them for every glyph.
        if (type != GlyphBool::IsBold && type != GlyphBool::IsUnderline && IsSlotType(type))
            return m_bools[type];
        return GetDerivedOrInvalid(type);
    }
    int Get(GlyphInt::Type type) const { return IsSlotType(type) ? m_ints[type] : 0; }
    double Get(GlyphFloat::Type type) const { return IsSlotType(type) ? m_floats[type] : 0.0; }
    const CString& Get(GlyphString::Type type) const;
    // Null for an empty slot.
    const CAtt* Get(GlyphAtt::Type type) const { return IsSlotType(type) ? m_atts[type].get() : nullptr; }

    virtual void Set(GlyphAtt::Type type, Kernel::CValuePtr<CAtt> value);
    virtual void Set(GlyphString::Type type, const CString& value);
    virtual void Set(GlyphFloat::Type type, double value);
    virtual void Set(GlyphInt::Type type, int value);
    // IsBold sets Weight 700 or 400, IsUnderline UnderlineType 1 or 0.
    virtual void Set(GlyphBool::Type type, bool value);

    DWORD GetHash() const;

    // The slot's object when it is of that class, else null.
    const CHyperLinkAtt* GetHyperLinkAtt() const;
    const CColorAtt* GetForeColorAtt() const;
    const CColorAtt* GetBackColorAtt() const;
    const COpenTypeAtt* GetOpenTypeAtt() const;
    // 0xFFFFFFFF when the slot holds no colour.
    COLORREF GetForeColorValue() const;
    COLORREF GetBackColorValue() const;

    // In the units of Height; products rounded half up.
    int GetLetterSpace() const;
    double GetRelLetterSpace() const;
    int GetAbsWidth() const;
    CSize GetAbsOffset() const;

    Width::Type GetWidthType() const { return Width::Type(m_ints[GlyphInt::WidthType]); }
    Underline::Type GetUnderlineType() const { return Underline::Type(m_ints[GlyphInt::UnderlineType]); }
    SuperSub::Type GetSuperSubType() const { return SuperSub::Type(m_ints[GlyphInt::SuperSubType]); }
    LanguageCode::Type GetLanguageCode() const { return LanguageCode::Type(m_ints[GlyphInt::LanguageCode]); }
    SpellStatus::Type GetSpellStatus() const { return SpellStatus::Type(m_ints[GlyphInt::SpellStatus]); }
    DirectionOverride::Type GetDirectionOverride() const {
        return DirectionOverride::Type(m_ints[GlyphInt::DirectionOverride]);
    }
    KeyboardDirection::Type GetKeyboardDirection() const {
        return KeyboardDirection::Type(m_ints[GlyphInt::KeyboardDirection]);
    }
    Elongation::Type GetElongation() const { return Elongation::Type(m_ints[GlyphInt::Elongation]); }
    Digits::Type GetDigits() const { return Digits::Type(m_ints[GlyphInt::Digits]); }

    // The font description; equal sets give byte-identical descriptions.
    LOGFONTW GetLogFont() const;

    // Equality that ignores the layout-only bools and the spelling status.
    bool IsEqualIgnoreTrivial(const CGlyphAttsFlat& other) const;
    // Whether applying the delta would change nothing. Of the ints only CharSet, PitchAndFamily
    // and SpellStatus count here; the NoIgnore form compares them all.
    bool ContainsDelta(const CGlyphAttsDelta& delta) const;
    bool ContainsDeltaNoIgnore(const CGlyphAttsDelta& delta) const;

    // Schema 11; reads 10 and 11.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    bool GetDerivedOrInvalid(GlyphBool::Type type) const;
    bool Equals(const CGlyphAttsFlat& other, bool ignoreTrivial) const;
    bool Contains(const CGlyphAttsDelta& delta, bool allInts) const;
    void FixUpLoaded();

    bool m_bools[GlyphBool::c_capacity];
    int m_ints[GlyphInt::c_capacity];
    double m_floats[GlyphFloat::c_capacity];
    CString m_strings[GlyphString::c_capacity];
    Kernel::CValuePtr<CAtt> m_atts[GlyphAtt::c_capacity];
};

CArchive& operator>>(CArchive& ar, CGlyphAttsFlat*& flat);

} // namespace Vantri
