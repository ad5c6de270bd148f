// The paragraph movers: the start of the position's paragraph, of the previous one, and of the
// next one. They need no composed text.
#pragma once

#include "editing/Selecter.h"

namespace Vantri {

class CSelecterParaStart : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

// From a paragraph's start, the start of the paragraph before its combined group (the group's own
// start when it opens the text); from inside a paragraph, that paragraph's start.
class CSelecterPrevParaStart : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

// At the end of the text it stays.
class CSelecterNextParaStart : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

} // namespace Vantri
