// CGlyphAttsRange: the character formatting of a stretch that may hold differently formatted
// runs. A reference set, and a delta whose types are the attributes that vary somewhere in the
// stretch (its values mean nothing).
#pragma once

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"

namespace Vantri {

class CGlyphAttsRange : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // The reference is the set's shared instance; the delta is held, not copied.
    CGlyphAttsRange(const CGlyphAtts* reference, CGlyphAttsDelta* delta);
    explicit CGlyphAttsRange(CGlyphAttsDelta* delta);
    ~CGlyphAttsRange() override;

    Kernel::CPtr<CGlyphAttsRange> Clone() const { return BaseClone(); }

    const CGlyphAtts* GetReference() const { return m_reference.get(); }
    const CGlyphAttsDelta* GetDelta() const { return m_delta.get(); }

    // The delta is emptied.
    virtual void SetReference(const CGlyphAtts& atts);
    // Every attribute in which the set differs from the reference becomes varying.
    virtual void AddDifferences(const CGlyphAtts& atts);
    virtual void AddAll();
    // Replaces the reference by its scaled shared form; the varying types stay.
    virtual void ScaleBy(double x, double y);

    bool Contains(GlyphBool::Type type) const { return m_delta->Contains(type); }
    bool Contains(GlyphInt::Type type) const { return m_delta->Contains(type); }
    bool Contains(GlyphFloat::Type type) const { return m_delta->Contains(type); }
    bool Contains(GlyphString::Type type) const { return m_delta->Contains(type); }
    bool Contains(GlyphAtt::Type type) const { return m_delta->Contains(type); }

    bool Get(GlyphBool::Type type) const { return m_reference->GetCache().Get(type); }
    int Get(GlyphInt::Type type) const { return m_reference->GetCache().Get(type); }
    double Get(GlyphFloat::Type type) const { return m_reference->GetCache().Get(type); }
    const CString& Get(GlyphString::Type type) const { return m_reference->GetCache().Get(type); }
    const CAtt* Get(GlyphAtt::Type type) const { return m_reference->GetCache().Get(type); }

    // The default when the attribute varies.
    bool Get(GlyphBool::Type type, bool value) const { return Contains(type) ? value : Get(type); }
    int Get(GlyphInt::Type type, int value) const { return Contains(type) ? value : Get(type); }
    double Get(GlyphFloat::Type type, double value) const { return Contains(type) ? value : Get(type); }
    CString Get(GlyphString::Type type, const CString& value) const { return Contains(type) ? value : Get(type); }
    const CAtt* Get(GlyphAtt::Type type, const CAtt* value) const { return Contains(type) ? value : Get(type); }

    const CString& GetParaStyleName() const { return m_reference->GetParaStyleName(); }
    LanguageCode::Type GetLanguageCode() const { return m_reference->GetLanguageCode(); }
    const CHyperLinkAtt* GetHyperLinkAtt() const { return m_reference->GetHyperLinkAtt(); }

    Kernel::CPtr<CGlyphAttsRange> GetWithStyleSheet(const CStyleSheet* sheet) const;

    // Schema 10: the reference with its context, then the delta.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphAttsRange() = default;
    CGlyphAttsRange(const CGlyphAttsRange& other);
    virtual CGlyphAttsRange* BaseClone() const;

private:
    Kernel::CValuePtr<CGlyphAtts> m_reference;
    Kernel::CPtr<CGlyphAttsDelta> m_delta;
};

} // namespace Vantri
