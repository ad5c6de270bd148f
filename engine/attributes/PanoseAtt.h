// CPanoseAtt: the PANOSE classification of the font a run asks for, so that a similar installed
// font can stand in when the named face is missing.
#pragma once

#include "attributes/Att.h"
#include "base/Fonts.h"

namespace Vantri {

class CPanoseAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Ten zero digits.
    CPanoseAtt() = default;
    explicit CPanoseAtt(const PANOSE& panose) : m_panose(panose) {}
    CPanoseAtt& operator=(const CPanoseAtt& other) {
        m_panose = other.m_panose;
        return *this;
    }

    const PANOSE& Get() const { return m_panose; }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    virtual bool operator==(const CPanoseAtt& other) const;

    CIsImmutable* BaseGetMutable() const override { return new CPanoseAtt(*this); }

    // Schema 10, exactly; the base part; the ten digits in their order.
    void Serialize(CArchive& ar) override;
    // The digits as a class of their own in this node.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CPanoseAtt(const CPanoseAtt& other) : CAtt(other), m_panose(other.m_panose) {}
    ~CPanoseAtt() override;

private:
    PANOSE m_panose{};
};

} // namespace Vantri
