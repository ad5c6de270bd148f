// CLineAtt: the rule above or below a paragraph and the note separator. The engine defines no
// concrete rule; the host makes them through its object factory, and the engine asks a rule only
// how much space it needs.
#pragma once

#include "attributes/Att.h"

namespace Vantri {

class CLineAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    DWORD GetHash() const override { return 0; }

    // The space, in document units, that the rule takes.
    virtual int GetSpaceNeeded() const { return 0; }

    // The part every rule writes first: its own schema byte 11, then the CAtt base part. Rules
    // stored before schema 11 carried a width and a colour, which are read and dropped.
    void Serialize(CArchive& ar) override;

protected:
    CLineAtt() = default;
    CLineAtt(const CLineAtt&) = default;
    CLineAtt& operator=(const CLineAtt&) = default;
    ~CLineAtt() override;
};

} // namespace Vantri
