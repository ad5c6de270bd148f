/*
 * Steps one logical position from the given one and hands the result to the inherited Selectable,
 * with false for left and true for right. A position that fails HasPosition, or that already
 * stands at the edge the move heads for, comes back unchanged.
 */
#include "editing/SelecterChars.h"

#include "model/Paragraph.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterCharLeft::s_runtimeClass =
    MakeRuntimeClass<CSelecterCharLeft, CSelecterLeftRightBase>("Vantri::CSelecterCharLeft");
constinit const CRuntimeClass CSelecterCharRight::s_runtimeClass =
    MakeRuntimeClass<CSelecterCharRight, CSelecterLeftRightBase>("Vantri::CSelecterCharRight");

CSelectPos CSelecterCharLeft::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition() || at.IsVantriStart())
        return from;
    return Selectable(Prior(at), from.GetLayout(), false);
}

CSelectPos CSelecterCharRight::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition() || at.IsVantriEnd())
        return from;
    return Selectable(at + 1, from.GetLayout(), true);
}

} // namespace Vantri
