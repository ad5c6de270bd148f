// CSelecter: a counted strategy that moves the caret of a selection: the keyboard controller
// picks one per navigation key, the select command runs it, and the selection's word and
// paragraph selection uses the relative ones as start and end movers. Relative moves work on a
// select position, a logical position with the layout in which it is shown.
#pragma once

#include "base/Objects.h"
#include "layout/SelectPos.h"

namespace Vantri {

class CSelection;

class CSelecter : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    ~CSelecter() override;

    // Moves the selection's caret; true when the selection changed.
    virtual bool Apply(CSelection* selection, bool extend, unsigned count) = 0;

protected:
    CSelecter() = default;

    // Composes the position's paragraph in its layout (a position in the sentinel paragraph first
    // steps back into the paragraph before); true when it is composed then.
    static bool EnsureIsComposed(CSelectPos* position);
};

// Moves nothing: the controller's answer for a key it has no move for.
class CSelecterNoOp : public CSelecter {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    bool Apply(CSelection* selection, bool extend, unsigned count) override { return false; }
};

// Moves from the caret, one step per count.
class CSelecterRelative : public CSelecter {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // A move that cannot go further leaves the selection alone and answers false, except that a
    // selection collapses to its caret when it is not extended.
    bool Apply(CSelection* selection, bool extend, unsigned count) override;
    // One step; endOfLine says that the caret closes the previous line.
    virtual CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) = 0;

protected:
    // A first step that replaces the first move; true when it did.
    virtual bool GetInitialMove(CSelectPos* move, CSelection* selection, bool extend) { return false; }
    // Whether a forward selection's caret visually closes the previous line: it stands at the end
    // of a text that holds some, or at the first glyph of a composed line part.
    static bool IsEndOfPreviousLine(const CSelection* selection);
    // The position in the layout, moved onto a selectable glyph: backwards first, or forwards.
    static CSelectPos Selectable(const CLogPos& position, CLayout* layout, bool forward);
};

// Horizontal moves: the first step on a selection that is not extended only collapses it to the
// side the move goes.
class CSelecterLeftRightBase : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    virtual bool IsLeft() const = 0;

protected:
    bool GetInitialMove(CSelectPos* move, CSelection* selection, bool extend) override;
};

} // namespace Vantri
