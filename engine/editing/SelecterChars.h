// The character movers: one glyph left or right, onto a selectable glyph. The delete and backspace
// commands share one of each, made at module start (SelecterShared.h).
#pragma once

#include "editing/Selecter.h"

namespace Vantri {

class CSelecterCharLeft : public CSelecterLeftRightBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The backspace command's mover; null before the module started.
    static CSelecterCharLeft* GetShared();

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
    bool IsLeft() const override { return true; }
};

class CSelecterCharRight : public CSelecterLeftRightBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The delete command's default mover; null before the module started.
    static CSelecterCharRight* GetShared();

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;
    bool IsLeft() const override { return false; }
};

} // namespace Vantri
