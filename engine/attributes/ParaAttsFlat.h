// CParaAttsFlat: the complete value of every paragraph attribute, one slot per type of each of
// the five paragraph families, spare types included, and the paragraph's tab stops. The resolved
// form of paragraph formatting; a plain mutable value, shared one level up.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/TabStops.h"

#include <boost/operators.hpp>

#include <memory>

namespace Vantri {

class CDropCapAtts;
class CGlyphAttsDelta;
class CInitialWordsAtt;
class CLineAtt;
class CListAtt;
class CListAtts;
class CParaAttsDelta;

class CParaAttsFlat : public ZKObject, private boost::equality_comparable<CParaAttsFlat> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // Every slot false, 0, 0.0, empty or null; no tab stops. A document's paragraph defaults
    // come from its style sheet.
    CParaAttsFlat();
    CParaAttsFlat(const CParaAttsFlat& other);
    ~CParaAttsFlat() override;

    virtual bool operator==(const CParaAttsFlat& other) const;
    virtual CParaAttsFlat& operator=(const CParaAttsFlat& other);

    bool Get(ParaBool::Type type) const { return IsSlotType(type) && m_bools[type]; }
    int Get(ParaInt::Type type) const { return IsSlotType(type) ? m_ints[type] : 0; }
    double Get(ParaFloat::Type type) const { return IsSlotType(type) ? m_floats[type] : 0.0; }
    const CString& Get(ParaString::Type type) const;
    // Null for an empty slot.
    const CAtt* Get(ParaAtt::Type type) const { return IsSlotType(type) ? m_atts[type].get() : nullptr; }

    // The owned list becomes a copy.
    virtual void Set(const CTabStops& tabStops);
    virtual void Set(ParaAtt::Type type, Kernel::CValuePtr<CAtt> value);
    virtual void Set(ParaString::Type type, const CString& value);
    virtual void Set(ParaFloat::Type type, double value);
    virtual void Set(ParaInt::Type type, int value);
    virtual void Set(ParaBool::Type type, bool value);

    CTabStops& GetTabStops() { return *m_tabStops; }
    const CTabStops& GetTabStops() const { return *m_tabStops; }

    // The slot's rule when it holds one (LineAbove or LineBelow), else null.
    const CLineAtt* GetLineAtt(ParaAtt::Type type) const;
    // The Lists slot when it holds a list, else null; 0 levels without one.
    const CListAtts* GetListAtts() const;
    int GetListAttLevels() const;
    // The list's level; the shared None level without a list.
    const CListAtt* GetListAtt(int level) const;
    // The level of the paragraph's IndentLevel.
    const CListAtt* GetCurrentListAtt() const { return GetListAtt(Get(ParaInt::IndentLevel)); }
    const CDropCapAtts* GetDropCapAtts() const;
    // Null without drop-cap attributes.
    const CGlyphAttsDelta* GetDropCapGlyphDelta() const;
    // Null empties the DropCap slot; otherwise the slot gets new drop-cap attributes of the delta.
    void SetDropCapGlyphDelta(const CGlyphAttsDelta* delta);
    const CInitialWordsAtt* GetInitialWordsAtt() const;

    DWORD GetHash() const;

    Align::Type GetAlignType() const { return Align::Type(m_ints[ParaInt::AlignType]); }
    Leading::Type GetLeadingType() const { return Leading::Type(m_ints[ParaInt::LeadingType]); }
    DropCap::Type GetDropCapType() const { return DropCap::Type(m_ints[ParaInt::DropCapType]); }
    PlaceHoldersBreak::Type GetPlaceHoldersBreakType() const {
        return PlaceHoldersBreak::Type(m_ints[ParaInt::PlaceHoldersBreakType]);
    }
    ParagraphCompositor::Type GetCompositorType() const {
        return ParagraphCompositor::Type(m_ints[ParaInt::Compositor]);
    }
    ParagraphDirection::Type GetDirection() const { return ParagraphDirection::Type(m_ints[ParaInt::Direction]); }
    JustificationMethod::Type GetJustificationMethod() const {
        return JustificationMethod::Type(m_ints[ParaInt::JustificationMethod]);
    }

    // Whether every value the delta holds equals this set's; a null object in the delta is not
    // compared, nor are its tab-stop changes.
    bool ContainsDelta(const CParaAttsDelta& delta) const;

    // Schema 12; reads 10 to 12.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    void TranslateStyle();
    void ConvertSingleListLevel();

    bool m_bools[ParaBool::c_capacity];
    int m_ints[ParaInt::c_capacity];
    double m_floats[ParaFloat::c_capacity];
    CString m_strings[ParaString::c_capacity];
    Kernel::CValuePtr<CAtt> m_atts[ParaAtt::c_capacity];
    std::unique_ptr<CTabStops> m_tabStops;
};

CArchive& operator>>(CArchive& ar, CParaAttsFlat*& flat);

} // namespace Vantri
