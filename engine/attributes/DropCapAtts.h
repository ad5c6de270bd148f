// CDropCapAtts: the character formatting of a paragraph's drop-cap letters, the object of the
// paragraph slot DropCap. How many letters and lines the drop cap takes is the paragraph's own
// DropCapType, DropCapLineCount and DropCapIndent. Not scaled with the paragraph.
#pragma once

#include "attributes/Att.h"
#include "attributes/GlyphAttsDelta.h"

namespace Vantri {

class CDropCapAtts : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // No delta.
    CDropCapAtts() = default;
    // Keeps the delta's shared form.
    explicit CDropCapAtts(const CGlyphAttsDelta* delta) { Set(delta); }
    CDropCapAtts(const CDropCapAtts& other) : CAtt(other), m_delta(other.m_delta) {}
    CDropCapAtts& operator=(const CDropCapAtts&) = delete;

    const CGlyphAttsDelta* Get() const { return m_delta.get(); }
    // Keeps the delta's shared form; null for none.
    void Set(const CGlyphAttsDelta* delta);

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    // A copy whose delta is scaled; no delta stays none.
    CAtt* MakeScaled(double x, double y) const override;
    // Both deltas set and equal, or the same pointer.
    virtual bool operator==(const CDropCapAtts& other) const;

    CIsImmutable* BaseGetMutable() const override { return new CDropCapAtts(*this); }

    // Schema 10: the delta as an object.
    void Serialize(CArchive& ar) override;
    // The delta as the child "delta".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CDropCapAtts() override;

private:
    Kernel::CValuePtr<CGlyphAttsDelta> m_delta;
};

} // namespace Vantri
