// The line movers of line selection: the start of the position's whole line, and the start of the
// next one. They read composed lines, composing the position's paragraph first.
#pragma once

#include "editing/Selecter.h"

namespace Vantri {

class CSelecterLineStart : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

// A line that ends its paragraph ends there, whatever parts follow it.
class CSelecterNextLineStart : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

} // namespace Vantri
