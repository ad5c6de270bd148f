/*
 * Finds the edges of a whole line in the composed layout. Each mover has the position composed,
 * takes the line part it lies in and goes from there to the first or last part of the whole line.
 * If composing fails or no line is found, the position is returned without going to an edge.
 */
#include "editing/SelecterLines.h"

#include "layout/LayPos.h"
#include "layout/LinePart.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterLineStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterLineStart, CSelecterRelative>("Vantri::CSelecterLineStart");
constinit const CRuntimeClass CSelecterNextLineStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterNextLineStart, CSelecterRelative>("Vantri::CSelecterNextLineStart");
constinit const CRuntimeClass CSelecterLineEnd::s_runtimeClass =
    MakeRuntimeClass<CSelecterLineEnd, CSelecterRelative>("Vantri::CSelecterLineEnd");

CSelectPos CSelecterLineStart::GetMove(CSelectPos from, bool, bool endOfLine) {
    if (!EnsureIsComposed(&from))
        return from;
    // If the second line opens at glyph 10, a caret at 10 that is shown at the end of the first
    // line steps back to 9, and so finds the first line.
    if (endOfLine && !from.IsVantriStart())
        from.StepBack();
    CLinePart* line = from.GetLayPos().GetLine();
    if (line == nullptr)
        return from;
    CLinePart* first = line->GetFirstInWholeLine();
    return Selectable(first->gbegin().GetLogPos(), first->GetLayout(), true);
}

CSelectPos CSelecterNextLineStart::GetMove(CSelectPos from, bool, bool) {
    if (!EnsureIsComposed(&from))
        return from;
    CLinePart* line = from.GetLayPos().GetLine();
    if (line == nullptr)
        return from;
    CLinePart* last = line->GetLastInWholeLine();
    return Selectable(last->gend().GetLogPos(), last->GetLayout(), true);
}

CSelectPos CSelecterLineEnd::GetMove(CSelectPos from, bool extend, bool endOfLine) {
    if (!EnsureIsComposed(&from))
        return from;
    if (endOfLine && !from.IsVantriStart())
        from.StepBack();
    CLinePart* line = from.GetLayPos().GetLine();
    if (line == nullptr)
        return from;
    CLinePart* last = line->GetLastInWholeLine();
    // An empty part has no last glyph, and size() - 1 would give index -1.
    if (last->empty())
        return from;
    // With 12 glyphs this is index 11, in front of the closing glyph; extending steps once more,
    // so that glyph is covered.
    CLayPos end(last, last->size() - 1);
    if (extend)
        ++end;
    return CSelectPos::FromLayPos(end, 0);
}

} // namespace Vantri
