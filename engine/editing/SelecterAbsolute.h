// The absolute movers: to the start or the end of the caret's flowing-text object, or over all of
// it. Where they go does not depend on the caret, so the count is ignored and Apply answers true.
#pragma once

#include "editing/Selecter.h"

namespace Vantri {

class CSelecterAbsolute : public CSelecter {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    bool Apply(CSelection* selection, bool extend, unsigned count) override;

protected:
    // The move, in the layout of the selection's current range.
    virtual void Apply(CSelection* selection, bool extend) = 0;
};

class CSelecterVantriStart : public CSelecterAbsolute {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using CSelecterAbsolute::Apply;

protected:
    void Apply(CSelection* selection, bool extend) override;
};

// Composes the client columns first, so that the caret lands on composed text.
class CSelecterVantriEnd : public CSelecterAbsolute {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using CSelecterAbsolute::Apply;

protected:
    void Apply(CSelection* selection, bool extend) override;
};

// The select-all command's mover, made once at module start: composes the client columns, then
// selects every object the selection covers.
class CSelecterVantriAll : public CSelecterAbsolute {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using CSelecterAbsolute::Apply;

    // Null before the module started.
    static CSelecterVantriAll* GetShared();

protected:
    void Apply(CSelection* selection, bool extend) override;
};

} // namespace Vantri
