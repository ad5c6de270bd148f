// CParaAttsRange: the paragraph formatting of a stretch of paragraphs that may be formatted
// differently. A reference set, and a delta whose types are the attributes that vary somewhere in
// the stretch (its values mean nothing).
#pragma once

#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"

namespace Vantri {

class CParaAttsRange : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // The reference is the set's shared instance; the delta is held, not copied.
    CParaAttsRange(const CParaAtts* reference, CParaAttsDelta* delta);
    explicit CParaAttsRange(CParaAttsDelta* delta);
    ~CParaAttsRange() override;

    Kernel::CPtr<CParaAttsRange> Clone() const { return BaseClone(); }

    const CParaAtts* GetReference() const { return m_reference.get(); }
    const CParaAttsDelta* GetDelta() const { return m_delta.get(); }

    // The delta is emptied.
    virtual void SetReference(const CParaAtts& atts);
    // Every attribute in which the set differs from the reference becomes varying.
    virtual void AddDifferences(const CParaAtts& atts);
    virtual void AddAll();
    // Replaces the reference by its scaled shared form; the varying types stay.
    virtual void ScaleBy(double x, double y);

    bool Contains(ParaBool::Type type) const { return m_delta->Contains(type); }
    bool Contains(ParaInt::Type type) const { return m_delta->Contains(type); }
    bool Contains(ParaFloat::Type type) const { return m_delta->Contains(type); }
    bool Contains(ParaString::Type type) const { return m_delta->Contains(type); }
    bool Contains(ParaAtt::Type type) const { return m_delta->Contains(type); }

    bool Get(ParaBool::Type type) const { return m_reference->GetCache().Get(type); }
    int Get(ParaInt::Type type) const { return m_reference->GetCache().Get(type); }
    double Get(ParaFloat::Type type) const { return m_reference->GetCache().Get(type); }
    const CString& Get(ParaString::Type type) const { return m_reference->GetCache().Get(type); }
    const CAtt* Get(ParaAtt::Type type) const { return m_reference->GetCache().Get(type); }

    // The default when the attribute varies.
    bool Get(ParaBool::Type type, bool value) const { return Contains(type) ? value : Get(type); }
    int Get(ParaInt::Type type, int value) const { return Contains(type) ? value : Get(type); }
    double Get(ParaFloat::Type type, double value) const { return Contains(type) ? value : Get(type); }
    CString Get(ParaString::Type type, const CString& value) const { return Contains(type) ? value : Get(type); }
    const CAtt* Get(ParaAtt::Type type, const CAtt* value) const { return Contains(type) ? value : Get(type); }

    const CTabStops& GetTabStops() const { return m_reference->GetTabStops(); }

    virtual Kernel::CPtr<CParaAttsRange> GetWithStyleSheet(const CStyleSheet* sheet) const;

    // Schema 10: the reference with its context, then the delta.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CParaAttsRange() = default;
    CParaAttsRange(const CParaAttsRange& other);
    virtual CParaAttsRange* BaseClone() const;

private:
    Kernel::CValuePtr<CParaAtts> m_reference;
    Kernel::CPtr<CParaAttsDelta> m_delta;
};

} // namespace Vantri
