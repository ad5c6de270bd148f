// CCmdMoveText: moves the selected text to another place of the same flowing-text object, undoably.
// The glyphs themselves move, so fields, notes and embedded objects travel with their data; the
// moved characters keep their own formatting or take the target's, and are checked for spelling
// again. Text that reaches the end of the text leaves the last paragraph end where it is: the
// target gets a paragraph end of its own, a new one or, when the target is a paragraph end, that
// one, which takes the moved paragraph's formatting; undo takes either back.
//
// Only a single range moves. A selection of several ranges, a target strictly inside the range
// and a target in another object move nothing: undo could not put such text back where it was.
// The target and the moved range are kept as indexes, valid because undo and redo restore the
// text exactly.
#pragma once

#include "editing/CmdWithSelection.h"
#include "editing/UndoPos.h"
#include "editing/UndoText.h"

#include <memory>

namespace Vantri {

class CAnchorPos;

class CCmdMoveText : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // What the last paragraph end of moved text did at the target.
    enum LastEopState : int {
        Nothing = 0,
        // A new paragraph end went in at the target.
        Inserted = 1,
        // The target's paragraph end took the moved paragraph's formatting.
        TookOver = 2,
    };

    // Moves the selection's text before the target; a target in the sentinel stands for the last
    // paragraph end.
    CCmdMoveText(const CLogPos& target, bool takeTargetFormatting);

    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    bool CanRepeat(CObject*) const override { return false; }
    CCmdMoveText* BaseClone() const override { return new CCmdMoveText(*this); }

    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;

    const CUndoPos& GetTarget() const { return m_target; }
    const CUndoSelection& GetMovedRange() const { return m_movedRange; }
    LastEopState GetLastEopState() const { return m_lastEopState; }

    // Takes the selection's glyphs out and puts them in before the target.
    class CVMove;

protected:
    // The target and the flag; a copy has not run.
    CCmdMoveText(const CCmdMoveText& other)
        : CCmdWithSelection(other), m_target(other.m_target), m_takeTargetFormatting(other.m_takeTargetFormatting) {}

private:
    bool CanMove(const CSelection* selection) const;
    // Moves the selection's text before the target and records where it went; the target ends
    // up after it. Moving back, the glyphs get the sets they had before the move.
    void MoveText(CSelection* selection, bool back);
    // The last paragraph end stayed selected: the target gets one of its own. Answers the end of
    // the moved text after it.
    CLogPos CopyLastEop(CSelection* selection, CLogPos at);
    // Moving back: the moved text's own last paragraph end is taken off it and the target's is
    // given its old formatting. Answers whether the text had reached the end of the text.
    bool UndoLastEop(CSelection* selection);

    CUndoPos m_target;
    bool m_takeTargetFormatting;
    CUndoSelection m_movedRange;
    LastEopState m_lastEopState = Nothing;
    Kernel::CValuePtr<CGlyphAtts> m_savedEopAtts;
    Kernel::CValuePtr<CParaAtts> m_savedParaAtts;
    // The glyphs the last move took, with the sets they had, for undo.
    std::unique_ptr<CUndoText> m_taken;
    // The paragraph end made for state Inserted, held so that redo puts the same one back.
    Kernel::CPtr<CGlyph> m_insertedEop;
};

} // namespace Vantri
