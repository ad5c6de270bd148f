/*
 * Moves the caret by whole lines while holding a horizontal offset from the line's left border.
 * Apply settles that offset, lets the inherited Apply do the moving and then hands the offset back
 * to the selection. The GetMove of each direction wraps the shared one in the base, which walks
 * from whole line to whole line, hit-tests each and falls back to GetEnd when extending finds no
 * line. The two directions supply the walk and the end, and each adjusts the position before or
 * after the shared step.
 */
#include "editing/SelecterLineUpDown.h"

#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/VHitTest.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterLineUpDownBase::s_runtimeClass =
    MakeRuntimeClass<CSelecterLineUpDownBase, CSelecterRelative>("Vantri::CSelecterLineUpDownBase", NO_SCHEMA,
                                                                 nullptr);
constinit const CRuntimeClass CSelecterLineUp::s_runtimeClass =
    MakeRuntimeClass<CSelecterLineUp, CSelecterLineUpDownBase>("Vantri::CSelecterLineUp");
constinit const CRuntimeClass CSelecterLineDown::s_runtimeClass =
    MakeRuntimeClass<CSelecterLineDown, CSelecterLineUpDownBase>("Vantri::CSelecterLineDown");

// The selection's target x and the remembered x share their "none".
static_assert(CSelecterLineUpDownBase::c_noX == CSelection::m_unknownTargetX);

namespace {

// The selection stays hidden while the move runs, however it ends.
class CHiddenForMove {
public:
    explicit CHiddenForMove(CSelection* selection) : m_selection(selection) { m_selection->Show(false); }
    // A copy would show the selection as soon as the first of the two was destroyed, in the middle
    // of the move.
    CHiddenForMove(const CHiddenForMove&) = delete;
    CHiddenForMove& operator=(const CHiddenForMove&) = delete;
    ~CHiddenForMove() { m_selection->Show(true); }

private:
    CSelection* m_selection;
};

// A whole line can consist of several parts, so the first parts are compared and not the parts
// themselves. A position without a line never matches.
bool InSameWholeLine(const CSelectPos& a, const CSelectPos& b) {
    const CLinePart* lineA = a.GetLayPos().GetLine();
    const CLinePart* lineB = b.GetLayPos().GetLine();
    return lineA != nullptr && lineB != nullptr && lineA->GetFirstInWholeLine() == lineB->GetFirstInWholeLine();
}

// The hit, glyph by glyph, in the parts of the whole line that `first` starts.
bool HitTestWholeLine(CVHitTest& hit, CLinePart* first) {
    for (CLinePart* part = first; part != nullptr; part = part->GetNextLine()) {
        // The end test follows the visit so that the closing part is tested too: with parts A, B
        // and C, where C ends the whole line, all three are visited.
        hit.VisitLine(part);
        if (part->IsWholeLineEnd())
            break;
    }
    return hit.HadHit();
}

// The hit's position, onto a selectable glyph; a hit on a glyph that cannot be selected goes to
// the selectable glyph before it.
CSelectPos FromHit(const CLayPos& hit) {
    CLinePart* line = hit.GetLine();
    CSelectPos to(hit.GetLogPos(), line->GetLayout());
    // The size test must come first, since a hit behind the last glyph has no state to read: in a
    // line of 5 glyphs, index 5 never reaches GetState.
    if (hit.GetIndex() >= line->size() || line->GetLayout()->IsSelectable(&line->GetState(hit.GetIndex())))
        to.SkipUnselectable();
    else
        to.StepBack();
    return to;
}

} // namespace

bool CSelecterLineUpDownBase::Apply(CSelection* selection, bool extend, unsigned count) {
    // Lives until the function returns, so the selection is shown again only after the target x is
    // set.
    const CHiddenForMove hidden(selection);
    // A place given to the constructor or kept from an earlier Apply wins; the selection's target
    // x comes next, and the caret is measured last.
    if (m_x == c_noX)
        m_x = selection->GetTargetX();
    if (m_x == c_noX)
        TakeCaretX(selection);
    // Extending past the last line resets m_x during this call, and then "none" is what gets
    // stored as the target x.
    const bool moved = CSelecterRelative::Apply(selection, extend, count);
    // The caret move cleared the target x; the place survives it.
    selection->SetTargetX(m_x);
    return moved;
}

void CSelecterLineUpDownBase::TakeCaretX(CSelection* selection) {
    CSelectPos caret = Selectable(selection->GetCaret(), selection->GetLayout(), false);
    // On this early return and the next one m_x stays c_noX, which GetMove treats as 0, the left
    // border.
    if (!EnsureIsComposed(&caret))
        return;
    const CLayPos shown = caret.GetLayPos();
    const CLinePart* line = shown.GetLine();
    if (line == nullptr)
        return;
    const int x = line->GetGlyphPos(line->begin() + shown.GetIndex()).x;
    // A glyph at x 340 in a line whose left border is 100 gives 240; GetMove then probes a line
    // with left border 50 at 290. The border is widened to 64 bits before the minus, so negating
    // even INT_MIN cannot overflow.
    m_x = SaturatedAdd(x, -std::int64_t(line->GetLeftBorder()));
}

// Composing the next line may lay the lines before it again: only the line just answered is used.
CSelectPos CSelecterLineUpDownBase::GetMove(CSelectPos from, bool extend) {
    if (!EnsureIsComposed(&from))
        return from;
    const int x = m_x == c_noX ? 0 : m_x;
    CLinePart* start = from.GetLayPos().GetLine();
    if (start == nullptr)
        return from;
    // A whole line without a hit is passed over, and the search goes on from that line.
    for (CLinePart* line = GetNextWholeLineStart(start); line != nullptr; line = GetNextWholeLineStart(line)) {
        CVHitTest hit(CPoint(SaturatedAdd(line->GetLeftBorder(), x), line->GetFlowBox().top), extend, false);
        if (HitTestWholeLine(hit, line))
            return FromHit(hit.GetResult());
    }
    if (!extend)
        return from;
    m_x = c_noX;
    return GetEnd(from);
}

CSelectPos CSelecterLineUp::GetMove(CSelectPos from, bool extend, bool) {
    // The base composes only its own copy of the position, while the comparison below needs the
    // line of this one.
    if (!EnsureIsComposed(&from))
        return from;
    CSelectPos to = CSelecterLineUpDownBase::GetMove(from, extend);
    // With no line above, the base hands back the position it was given, which is how the first
    // line is recognised here.
    if (InSameWholeLine(to, from) && !to.IsVantriStart())
        to.StepBack();
    return to;
}

// The first line of the text has none before it; asking its chain would report a broken one.
CLinePart* CSelecterLineUp::GetNextWholeLineStart(CLinePart* line) {
    const CLinePart* first = line->GetFirstInWholeLine();
    if (first == nullptr || first->IsVantriStart())
        return nullptr;
    // The part before may be the last of several in its whole line, hence the step to that line's
    // first part.
    CLinePart* before = first->GetPrevLine();
    return before != nullptr ? before->GetFirstInWholeLine() : nullptr;
}

CSelectPos CSelecterLineUp::GetEnd(const CSelectPos& from) {
    return Selectable(from.GetLogPos().GetVantri()->gbegin(), from.GetLayout(), false);
}

CSelectPos CSelecterLineDown::GetMove(CSelectPos from, bool extend, bool endOfLine) {
    if (!EnsureIsComposed(&from))
        return from;
    // The test for a place above 0 also shuts out c_noX, which is negative.
    if (endOfLine && !from.IsVantriStart() && GetRememberedX() > 0) {
        const CLayPos shown = from.GetLayPos();
        if (!(shown.GetIndex() == 0 && shown.GetLine() != nullptr && shown.GetLine()->IsWholeLineStart()))
            from.StepBack();
    }
    return CSelecterLineUpDownBase::GetMove(from, extend);
}

CLinePart* CSelecterLineDown::GetNextWholeLineStart(CLinePart* line) {
    const auto composedWholeLineStart = [](const CLinePart* from) {
        // The walk stops at the first part that is not composed, so null can also mean that the
        // lines ahead are not known yet.
        for (CLinePart* part = from->GetNextLine(); part != nullptr && part->IsComposed(); part = part->GetNextLine()) {
            if (part->IsWholeLineStart())
                return part;
        }
        return static_cast<CLinePart*>(nullptr);
    };
    if (CLinePart* found = composedWholeLineStart(line))
        return found;
    CParagraph* paragraph = line->GetParagraph();
    CParagraph* next = paragraph->GetNextParagraph();
    if (paragraph->IsVantriEnd() || next == nullptr || next->IsVantriEnd())
        return nullptr;
    CLayout* layout = line->GetLayout();
    // Taken before composing, because the line part may be laid again by it; the logical position
    // is then used to find the line that holds the same text.
    const CLogPos lineStart = line->GetLogBegin();
    layout->Compose(next, true);
    const CLinePart* again = CLayPos(layout, lineStart).GetLine();
    return again != nullptr ? composedWholeLineStart(again) : nullptr;
}

CSelectPos CSelecterLineDown::GetEnd(const CSelectPos& from) {
    CLayout* layout = from.GetLayout();
    layout->Compose(true);
    return Selectable(from.GetLogPos().GetVantri()->gend(), layout, false);
}

} // namespace Vantri
