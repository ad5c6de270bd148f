// The layout half of select positions: to and from positions in composed text.
#include "layout/SelectPos.h"

#include "layout/Layout.h"
#include "layout/LinePart.h"

namespace Vantri {

CLayPos CSelectPos::GetLayPos() const { return CLayPos(m_layout, m_position); }

CSelectPos CSelectPos::FromLayPos(const CLayPos& position, int mode) {
    CSelectPos select(position.GetLogPos(), position.GetLayout());
    switch (mode) {
    case 0: {
        const CLinePart* line = position.GetLine();
        // An index equal to the line's size is past its last state, so there is nothing to judge:
        // with 5 states, index 5 goes to the skip.
        const bool onState = line != nullptr && position.GetIndex() < line->size();
        const CLayout* layout = select.m_layout;
        // StepBack moves off the position before it looks for a selectable glyph, whereas
        // SkipUnselectable may stay where it is.
        if (onState && layout != nullptr && !layout->IsSelectable(&line->GetState(position.GetIndex())))
            select.StepBack();
        else
            select.SkipUnselectable();
        break;
    }
    case 1:
        select.SkipUnselectableForward();
        break;
    default:
        select.SkipUnselectable();
        break;
    }
    return select;
}

} // namespace Vantri
