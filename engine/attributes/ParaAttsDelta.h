// CParaAttsDelta: a sparse set of changes to paragraph formatting. Per paragraph family the
// attributes it sets with their values (pair lists), an owned set of tab-stop changes (empty when
// it changes no tab stop), and a clear-old-formatting flag that makes an application replace the
// target's formatting instead of adding to it.
//
// Built mutable, then made immutable and shared, compared and hashed by value. Every change resets
// the cached hash.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/PairList.h"
#include "attributes/TabStopsDelta.h"
#include "base/Report.h"
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"
#include "kernel/ValuePtr.h"
#include "layout/LayoutSettings.h"

#include <boost/operators.hpp>

#include <memory>

namespace Vantri {

// Setting the default for an absent style sheet.
inline constexpr CReport c_paraAttsDeltaNoStyleSheet{".\\ParaAttsDelta", 0};

class CDropCapAtts;
class CGlyphAttsDelta;
class CInitialWordsAtt;
class CLineAtt;
class CListAtt;
class CListAtts;
class CParaAttsFlat;
class CTabStop;
class CTabStops;
class CUnit;

class CParaAttsDelta : public ZKObject,
                       public Kernel::CCachedHash,
                       public Kernel::CIsImmutable,
                       private boost::equality_comparable<CParaAttsDelta> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CParaAttsDelta();

    // Empty and mutable; recycled from the delta pool once there is one.
    static CParaAttsDelta* Make();
    static CParaAttsDelta* Make(const CParaAttsDelta& source);
    // Hands the instance back and clears the caller's pointer.
    static void Free(Kernel::CPtr<CParaAttsDelta>* delta);

    CParaAttsDelta* GetMutable() const;
    const CParaAttsDelta* GetImmutable() const;
    // The pool's instance, held by the answer.
    Kernel::CValuePtr<CParaAttsDelta> GetShared() const;

    // ---- queries ----------------------------------------------------------------------------

    bool Contains(ParaBool::Type type) const { return m_bools.Contains(type); }
    bool Contains(ParaInt::Type type) const { return m_ints.Contains(type); }
    bool Contains(ParaFloat::Type type) const { return m_floats.Contains(type); }
    bool Contains(ParaString::Type type) const { return m_strings.Contains(type); }
    bool Contains(ParaAtt::Type type) const { return m_atts.Contains(type); }

    // The value set; the zero value for a type the delta does not set.
    bool Get(ParaBool::Type type) const { return m_bools.Get(type); }
    int Get(ParaInt::Type type) const { return m_ints.Get(type); }
    double Get(ParaFloat::Type type) const { return m_floats.Get(type); }
    const CString& Get(ParaString::Type type) const { return m_strings.Get(type); }
    const CAtt* Get(ParaAtt::Type type) const { return m_atts.Get(type); }

    bool Get(ParaBool::Type type, bool defaultValue) const { return m_bools.Get(type, defaultValue); }
    int Get(ParaInt::Type type, int defaultValue) const { return m_ints.Get(type, defaultValue); }
    double Get(ParaFloat::Type type, double defaultValue) const { return m_floats.Get(type, defaultValue); }
    const CString& Get(ParaString::Type type, const CString& defaultValue) const {
        return m_strings.Get(type, defaultValue);
    }
    // The delta's object (a null one too), else the immutable form of the default.
    const CAtt* Get(ParaAtt::Type type, const CAtt* defaultValue) const;

    Align::Type GetAlignType() const { return Align::Type(Get(ParaInt::AlignType)); }
    Leading::Type GetLeadingType() const { return Leading::Type(Get(ParaInt::LeadingType)); }
    DropCap::Type GetDropCapType() const { return DropCap::Type(Get(ParaInt::DropCapType)); }
    ParagraphCompositor::Type GetCompositorType() const {
        return ParagraphCompositor::Type(Get(ParaInt::Compositor));
    }
    ParagraphDirection::Type GetDirection() const { return ParagraphDirection::Type(Get(ParaInt::Direction)); }
    JustificationMethod::Type GetJustificationMethod() const {
        return JustificationMethod::Type(Get(ParaInt::JustificationMethod));
    }

    // The delta's Lists object when it is a list, else the default list.
    const CListAtts* GetListAtts(const CListAtts* defaultList) const;
    // That list's level; null when neither the delta nor the default gives a list.
    const CListAtt* GetListAtt(int level, const CListAtts* defaultList) const;
    // The slot's object when it is of that class, else null.
    const CDropCapAtts* GetDropCapAtts() const;
    const CGlyphAttsDelta* GetDropCapGlyphDelta() const;
    const CInitialWordsAtt* GetInitialWordsAtt() const;

    ParaBool::Type GetParaBoolKey(int index) const { return m_bools.KeyAt(index); }
    ParaInt::Type GetParaIntKey(int index) const { return m_ints.KeyAt(index); }
    ParaFloat::Type GetParaFloatKey(int index) const { return m_floats.KeyAt(index); }
    ParaString::Type GetParaStringKey(int index) const { return m_strings.KeyAt(index); }
    ParaAtt::Type GetParaAttKey(int index) const { return m_atts.KeyAt(index); }

    const CTabStopsDelta& GetTabStopsDelta() const { return *m_tabStops; }
    bool IsClearOldFormatting() const { return m_clearOldFormatting; }
    // No entries, no tab-stop changes and no flag.
    bool empty() const;
    // The entries of the five lists; tab-stop changes and the flag are not counted.
    int size() const;
    bool IsStyleOnly() const;

    virtual bool operator==(const CParaAttsDelta& other) const;
    // A set flag gives the plain sum; only the other's flag set gives the limit.
    int CountSpanDifferences(const CParaAttsDelta& other, int limit) const;
    // Whether adding this delta to the other would change it.
    bool WouldChange(const CParaAttsDelta& other) const;
    bool WouldChange(const CParaAttsFlat& flat) const;

    // ---- changes ----------------------------------------------------------------------------

    // Every type with the set's value (objects as their GetAllDelta).
    virtual void AddAll(const CParaAttsFlat& flat);
    // Every absent type with its zero value; sets the flag.
    virtual void AddAll();
    // Tab-stop changes that turn the older stops into the newer ones.
    virtual void AddDifferences(const CTabStops& newer, const CTabStops& older);
    virtual void AddDifferences(const CParaAttsFlat& newer, const CParaAttsFlat& older);
    // The entries of a that b lacks or holds otherwise; the flag becomes a's set and b's not.
    virtual void AddSpanDifferences(const CParaAttsDelta& a, const CParaAttsDelta& b);
    // Sets one level of the Lists entry (a copy of the list it holds, or a new list).
    virtual void Add(const CListAtt* level, int index);
    virtual void Add(const CTabStop& stop);
    // Stores the immutable form of the object the pointer holds.
    virtual void Add(ParaAtt::Type type, Kernel::CValuePtr<CAtt>& value);
    virtual void Add(ParaAtt::Type type, const CAtt* value);
    // Style sets the flag.
    virtual void Add(ParaString::Type type, const CString& value);
    virtual void Add(ParaFloat::Type type, double value);
    virtual void Add(ParaInt::Type type, int value);
    virtual void Add(ParaBool::Type type, bool value);
    virtual void Remove(ParaAtt::Type type);
    // Style clears the flag, whether or not it was set.
    virtual void Remove(ParaString::Type type);
    virtual void Remove(ParaFloat::Type type);
    virtual void Remove(ParaInt::Type type);
    virtual void Remove(ParaBool::Type type);
    // Every tab stop replaced by these.
    virtual void SetTabStopsDelta(const CTabStops& stops);
    virtual void SetTabStopsDelta(const CTabStopsDelta& changes);
    virtual void RemoveTabStopsDelta();
    virtual void clear();
    virtual void SetIsClearOldFormatting(bool clearOld);
    // RTF's paragraph defaults in document units, every type set, the flag set.
    virtual void SetToRtfDefault(const CString& defaultParaStyleName, const CUnit& unit);
    // The same with the style sheet's default paragraph style.
    template <class StyleSheet>
        requires requires(const StyleSheet* sheet) { CString(sheet->GetDefaultParaName()); }
    void SetToRtfDefault(const StyleSheet* sheet, const CUnit& unit) {
        if (Verify(sheet != nullptr, c_paraAttsDeltaNoStyleSheet))
            SetToRtfDefault(CString(sheet->GetDefaultParaName()), unit);
    }
    // Letter spacing limits of 1.0 where the delta sets none.
    virtual void EnsureNewAttDefaults();
    // Normal changes nothing; Web sets the paragraph values of web pages; any other value is
    // reported.
    virtual void SetForComposeTarget(ComposeTarget::Type target);
    virtual void ApplyTo(CParaAttsFlat* flat) const;
    // Sets every entry into the target, objects merged; the target's flag stays.
    virtual void AddTo(CParaAttsDelta* target) const;
    // Drops every entry that would not change the set; Style stays.
    virtual void RemoveRedundant(const CParaAttsFlat* flat);
    // Horizontal factor first, vertical second.
    virtual void ScaleBy(double horizontal, double vertical);
    virtual CParaAttsDelta& operator=(const CParaAttsDelta& other);
    virtual Kernel::CValuePtr<CParaAttsDelta> BaseGetShared() const;

    CIsImmutable* BaseGetMutable() const override;
    void RecycleToMutable() override;

    // Schema 15; reads 10 to 15 and converts what older schemas stored differently.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    CString GetFork() const override;

    using BoolList = CPairList<ParaBool::Type, bool>;
    using IntList = CPairList<ParaInt::Type, int>;
    using FloatList = CPairList<ParaFloat::Type, double>;
    using StringList = CPairList<ParaString::Type, CString>;
    using AttList = CPairList<ParaAtt::Type, AttPtr>;

    // The five lists, for walks in type order.
    const BoolList& GetBools() const { return m_bools; }
    const IntList& GetInts() const { return m_ints; }
    const FloatList& GetFloats() const { return m_floats; }
    const StringList& GetStrings() const { return m_strings; }
    const AttList& GetAtts() const { return m_atts; }

protected:
    CParaAttsDelta(const CParaAttsDelta& other);
    ~CParaAttsDelta() override;

    DWORD GetUncachedHash() const override;
    // A present entry times the factor, rounded half up.
    virtual void ScaleBy(ParaInt::Type type, double factor);

private:
    void LoadLists(CArchive& ar, int schema);
    void ConvertLoaded(int schema);
    void TranslateStyle();

    BoolList m_bools;
    IntList m_ints;
    FloatList m_floats;
    StringList m_strings;
    AttList m_atts;
    std::unique_ptr<CTabStopsDelta> m_tabStops;
    bool m_clearOldFormatting = false;
};

CArchive& operator>>(CArchive& ar, CParaAttsDelta*& delta);

} // namespace Vantri
