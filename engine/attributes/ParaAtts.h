// CParaAtts: the shared, immutable formatting of a paragraph. Its value is a style sheet (by
// address) and a paragraph delta naming the paragraph style; the complete paragraph values are
// resolved from it once, when the set is made immutable with a style sheet. Composition asks it for
// tab stops and leading.
#pragma once

#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/TabStop.h"
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"
#include "kernel/ValuePtr.h"
#include "model/ClientData.h"

#include <boost/operators.hpp>

namespace Vantri {

class CAttsVisitor;
class CFieldExpander;
class CInitialWordsAtt;
class CListAtt;
class CListAtts;
class CStyleSheet;

class CParaAtts : public ZKObject,
                  public Kernel::CIsImmutable,
                  public CClientData,
                  public Kernel::CCachedHash,
                  private boost::equality_comparable<CParaAtts> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    explicit CParaAtts(CParaAttsDelta* delta = nullptr);

    static CParaAtts* Make(const CParaAtts& source);
    static void Free(Kernel::CPtr<CParaAtts>* atts);
    static void FlushCacheAll(const CStyleSheet* sheet);
    static void OnDeleteStyleSheet(const CStyleSheet* sheet);

    CParaAtts* GetMutable() const { return static_cast<CParaAtts*>(BaseGetMutable()); }
    Kernel::CValuePtr<CParaAtts> GetShared() const { return BaseGetShared(); }
    const CParaAtts* GetImmutable() const { return static_cast<const CParaAtts*>(BaseGetImmutable()); }

    void MakeImmutable() override;
    CIsImmutable* BaseGetMutable() const override;
    void RecycleToMutable() override;

    // ---- changing a mutable set --------------------------------------------------------------
    virtual void SetStyleSheet(const CStyleSheet* sheet);
    virtual void ClearStyleSheet() const { m_styleSheet = nullptr; }
    virtual void SetDelta(const CParaAttsDelta* delta);
    virtual void ApplyDelta(const CParaAttsDelta* delta);
    virtual void RemoveRedundantDeltas(const CParaAttsFlat* flat);
    virtual void RemoveRedundantDeltas();
    // Hands the character deltas of the list levels and the drop cap to the visitor.
    virtual void Accept(CAttsVisitor* visitor) const;
    void Set(ParaBool::Type type, bool value) { SetEntry(type, value); }
    void Set(ParaInt::Type type, int value) { SetEntry(type, value); }
    void Set(ParaFloat::Type type, double value) { SetEntry(type, value); }
    void Set(ParaString::Type type, const CString& value) { SetEntry(type, value); }
    void Set(ParaAtt::Type type, const CAtt* value) { SetEntry(type, value); }
    void ScaleBy(double horizontal, double vertical);
    // Sizes rounded half up; tab stops scaled horizontally.
    virtual Kernel::CPtr<CParaAttsDelta> MakeScaleDelta(double horizontal, double vertical) const;

    // ---- deriving sets --------------------------------------------------------------------------
    Kernel::CValuePtr<CParaAtts> ApplyToCopy(const CParaAttsDelta* delta, bool removeRedundant = false) const;
    Kernel::CValuePtr<CParaAtts> GetWithStyleSheet(const CStyleSheet* sheet) const;
    // The formatting of a new paragraph after this one: its following style, no list restart, no
    // drop cap of its own. Immutable, not taken from the pool.
    virtual Kernel::CValuePtr<CParaAtts> GetFollowingAtts() const;

    // ---- value ------------------------------------------------------------------------------
    bool operator==(const CParaAtts& other) const;
    bool IsStyleOnly() const;
    const CStyleSheet* GetStyleSheet() const { return m_styleSheet; }
    const CParaAttsDelta* GetDelta() const { return m_delta.get(); }

    // ---- resolved values ----------------------------------------------------------------------
    const CParaAttsFlat& GetCache() const { return m_cache; }
    bool Get(ParaBool::Type type) const { return m_cache.Get(type); }
    int Get(ParaInt::Type type) const { return m_cache.Get(type); }
    double Get(ParaFloat::Type type) const { return m_cache.Get(type); }
    const CString& Get(ParaString::Type type) const { return m_cache.Get(type); }
    const CAtt* Get(ParaAtt::Type type) const { return m_cache.Get(type); }
    // The value times x, brought to the target precision.
    int Get(ParaFloat::Type type, double x) const;
    const CTabStops& GetTabStops() const { return m_cache.GetTabStops(); }
    DropCap::Type GetDropCapType() const { return m_cache.GetDropCapType(); }
    PlaceHoldersBreak::Type GetPlaceHoldersBreakType() const { return m_cache.GetPlaceHoldersBreakType(); }
    bool LeadingIncludesAdvance() const { return Get(ParaBool::LeadingIncludesAdvances); }
    const CLineAtt* GetLineAtt(ParaAtt::Type type) const { return m_cache.GetLineAtt(type); }
    const CListAtts* GetListAtts() const { return m_cache.GetListAtts(); }
    int GetListAttLevels() const { return m_cache.GetListAttLevels(); }
    const CListAtt* GetListAtt(int level) const { return m_cache.GetListAtt(level); }
    const CListAtt* GetCurrentListAtt() const { return m_cache.GetCurrentListAtt(); }
    const CGlyphAttsDelta* GetDropCapGlyphDelta() const { return m_cache.GetDropCapGlyphDelta(); }
    const CInitialWordsAtt* GetInitialWordsAtt() const { return m_cache.GetInitialWordsAtt(); }

    // The stop a tab at the position goes to; a right stop beyond the limit comes back to it.
    virtual CTabStop GetTabStop(int position, int limit) const;
    int GetLeading(int height) const;
    int GetMinimumLeading(int height) const;

    virtual void FlushCache() const;
    // With a list: numbers the paragraph at the expander's position, then writes its level's text.
    virtual void ExpandParagraphStart(CFieldExpander* expander) const;

    // Schema 10; the style sheet is context. The context form answers the set as read.
    void Serialize(CArchive& ar) override;
    static void SerializeWithContext(CArchive& ar, Kernel::CValuePtr<CParaAtts>& atts);
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    // The set in the node itself, its style sheet under "Stylesheet". Reading answers false, leaving
    // the pointer, when the node holds no paragraph set; otherwise the set as read.
    static bool GetPropertiesWithContext(IClassProperty* node, const Kernel::CValuePtr<CParaAtts>& atts);
    static bool SetPropertiesWithContext(IClassProperty* node, Kernel::CValuePtr<CParaAtts>& atts);

protected:
    CParaAtts(const CParaAtts& other);
    ~CParaAtts() override;

    virtual Kernel::CValuePtr<CParaAtts> BaseGetShared() const;
    virtual CParaAtts& operator=(const CParaAtts& source);
    // Each answers whether it gave a stop.
    virtual bool GetIndentTabStop(CTabStop* out, int position) const;
    // The stop of the paragraph's list level, measured from the left indent.
    virtual bool GetListTabStop(CTabStop* out, int position) const;
    virtual bool GetRulerTabStop(CTabStop* out, int position, int limit) const;
    virtual bool GetDefaultTabStop(CTabStop* out, int position) const;
    virtual void UpdateCache(CParaAttsFlat* flat) const;
    virtual void ApplyTargetPrecision(CParaAttsFlat* flat) const;

    DWORD GetUncachedHash() const override;

private:
    CParaAttsDelta* OwnDelta();
    template <class Type, class Value>
    void SetEntry(Type type, const Value& value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }

    mutable CParaAttsFlat m_cache;
    mutable bool m_gotCache = false;
    mutable const CStyleSheet* m_styleSheet = nullptr;
    Kernel::CPtr<CParaAttsDelta> m_delta;
};

} // namespace Vantri
