// The vertical movers of the Up and Down keys. Each remembers the horizontal place of its moves
// (relative to the left edge of the whole line), taken from the selection's target x or else from
// the caret, and leaves it as the target x after the move, so that successive moves keep their
// column across shorter lines; any other caret move clears the target x. A move hit-tests the
// next whole line at that place, composing lines ahead as it needs them.
//
// The controller makes one of these for each key, since each remembers its own place.
#pragma once

#include "editing/Selecter.h"

#include <climits>

namespace Vantri {

class CLinePart;

class CSelecterLineUpDownBase : public CSelecterRelative {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // No place remembered.
    static constexpr int c_noX = INT_MIN;

    explicit CSelecterLineUpDownBase(int x = c_noX) : m_x(x) {}

    using CSelecterRelative::GetMove;

    // Hides the selection for the move, then leaves the remembered place as its target x.
    bool Apply(CSelection* selection, bool extend, unsigned count) override;

    int GetRememberedX() const { return m_x; }

protected:
    // The first whole line in the direction that holds a glyph near the remembered place.
    // Without one: extending, the end of the text in that direction (the place is forgotten);
    // else the position unchanged.
    CSelectPos GetMove(CSelectPos from, bool extend);
    // Where extending past the last line in the direction goes.
    virtual CSelectPos GetEnd(const CSelectPos& from) = 0;
    // The first part of the next whole line in the direction; null when there is none.
    virtual CLinePart* GetNextWholeLineStart(CLinePart* line) = 0;

private:
    // The caret's place in its line, when the caret is composed.
    void TakeCaretX(CSelection* selection);

    int m_x;
};

// On the first line the caret moves one glyph back (unless at the start of the text), since the
// hit stays in the caret's own line.
class CSelecterLineUp : public CSelecterLineUpDownBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CSelecterLineUp(int x = c_noX) : CSelecterLineUpDownBase(x) {}

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;

protected:
    CSelectPos GetEnd(const CSelectPos& from) override;
    CLinePart* GetNextWholeLineStart(CLinePart* line) override;
};

class CSelecterLineDown : public CSelecterLineUpDownBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CSelecterLineDown(int x = c_noX) : CSelecterLineUpDownBase(x) {}

    CSelectPos GetMove(CSelectPos from, bool extend, bool endOfLine) override;

protected:
    // Composes the whole layout first.
    CSelectPos GetEnd(const CSelectPos& from) override;
    // Composes the next paragraph when the composed lines end before a whole line starts. That
    // composition may reach back and lay the line again, so the walk goes on from where the line
    // then lies.
    CLinePart* GetNextWholeLineStart(CLinePart* line) override;
};

} // namespace Vantri
