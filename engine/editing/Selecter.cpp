/*
 * Carries out caret moves on a selection and holds the rules that relative moves share. Apply
 * turns the caret into a selectable position, lets GetInitialMove take the first step if it wants
 * to, asks GetMove for the rest and only then sets the caret. The selecters keep no state here;
 * everything comes from the selection and its layout.
 */
#include "editing/Selecter.h"

#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

constinit const CRuntimeClass CSelecter::s_runtimeClass =
    MakeRuntimeClass<CSelecter, CObject>("Vantri::CSelecter", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CSelecterNoOp::s_runtimeClass =
    MakeRuntimeClass<CSelecterNoOp, CSelecter>("Vantri::CSelecterNoOp");
constinit const CRuntimeClass CSelecterRelative::s_runtimeClass =
    MakeRuntimeClass<CSelecterRelative, CSelecter>("Vantri::CSelecterRelative", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CSelecterLeftRightBase::s_runtimeClass =
    MakeRuntimeClass<CSelecterLeftRightBase, CSelecterRelative>("Vantri::CSelecterLeftRightBase", NO_SCHEMA, nullptr);

CSelecter::~CSelecter() = default;

bool CSelecterRelative::Apply(CSelection* selection, bool extend, unsigned count) {
    const bool wasEmpty = selection->empty();
    // Read once from the selection before any move; every step of this call gets the same answer.
    const bool endOfLine = IsEndOfPreviousLine(selection);
    const CSelectPos from = Selectable(selection->GetCaret(), selection->GetLayout(), false);
    CSelectPos to = from;
    if (count > 0) {
        // A step taken here uses up one count: Left with count 3 on an unextended selection
        // collapses it and then moves twice.
        if (GetInitialMove(&to, selection, extend))
            --count;
        for (; count > 0; --count)
            to = GetMove(to, extend, endOfLine);
    }
    // Without a move, a selection that is not extended still collapses.
    if (to.GetLogPos() == from.GetLogPos() && (extend || wasEmpty))
        return false;
    // A caret never stands in the sentinel: a move there from the last paragraph end comes back
    // to it, and then nothing changed.
    const CLogPos caret = selection->GetCaret(), anchor = selection->GetAnchor();
    // Must be read before SetCaret changes the selection. Several ranges count as a change even if
    // caret and anchor end up where they were.
    const bool wasMultiRange = selection->IsMultiRange();
    selection->SetCaret(to.GetLogPos(), extend, nullptr);
    return wasMultiRange || selection->GetCaret() != caret || selection->GetAnchor() != anchor;
}

// An uncomposed caret has no line part, so it closes no line.
bool CSelecterRelative::IsEndOfPreviousLine(const CSelection* selection) {
    if (selection->empty() || !selection->IsCaretAtEnd())
        return false;
    const CLogPos& caret = selection->GetCaret();
    if (caret.IsVantriEnd())
        return !caret.GetVantri()->IsClientEmpty();
    const CLayPos shown(selection->GetLayout(), caret);
    // Index 0 of a line part is also the end of the line before: with "abc" selected and "def" on
    // the next line, the caret stands at index 0 of "def".
    return shown.HasPosition() && shown.GetIndex() == 0;
}

bool CSelecter::EnsureIsComposed(CSelectPos* position) {
    const CLogPos& at = position->GetLogPos();
    if (!at.HasPosition())
        return false;
    // At the very start there is no paragraph before to step back into. The caller's position
    // itself is moved, so the paragraph is fetched again below.
    if (at.GetParagraph()->IsVantriEnd() && !at.IsVantriStart())
        position->StepBack();
    CLayout* layout = position->GetLayout();
    if (layout == nullptr || !layout->HasCompositor())
        return false;
    CParagraph* paragraph = position->GetLogPos().GetParagraph();
    layout->Compose(paragraph, true);
    return layout->IsComposed(paragraph);
}

CSelectPos CSelecterRelative::Selectable(const CLogPos& position, CLayout* layout, bool forward) {
    CSelectPos p(position, layout);
    if (forward)
        p.SkipUnselectableForward();
    else
        p.SkipUnselectable();
    return p;
}

bool CSelecterLeftRightBase::GetInitialMove(CSelectPos* move, CSelection* selection, bool extend) {
    if (selection->empty() || extend)
        return false;
    // Unselectable glyphs at the edge are skipped in the direction of the move: backwards from the
    // start, forwards from the end.
    const bool left = IsLeft();
    *move = Selectable(left ? selection->gbegin() : selection->gend(), selection->GetLayout(), !left);
    return true;
}

} // namespace Vantri
