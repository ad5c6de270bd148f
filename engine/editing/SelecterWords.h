// The word movers: the start of the word at the position or before the caret, and the end of a word
// with the blanks after it.
#pragma once

#include "editing/Selecter.h"

namespace Vantri {

class CSelecterWordStart : public CSelecterLeftRightBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
    bool IsLeft() const override { return true; }
};

// The start of the word before the caret, or of the word the caret is in when not at its start.
class CSelecterWordLeft : public CSelecterLeftRightBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
    bool IsLeft() const override { return true; }
};

class CSelecterWordRight : public CSelecterLeftRightBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
    bool IsLeft() const override { return false; }
};

} // namespace Vantri
