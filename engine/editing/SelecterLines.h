// The line movers of line selection and of Home and End: the start of the position's whole line,
// the start of the next one, and the line's end. They read composed lines, composing the
// position's paragraph first; a caret that closes the previous line acts on that line.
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

// Before the line's last glyph (the blank or paragraph end that closes it), or extending, after it.
class CSelecterLineEnd : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
};

} // namespace Vantri
