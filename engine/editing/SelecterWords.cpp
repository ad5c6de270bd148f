/*
 * Asks the logical position for the begin or end of its word and passes the answer through the
 * inherited Selectable. A position that fails HasPosition comes back unchanged.
 */
#include "editing/SelecterWords.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterWordStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterWordStart, CSelecterLeftRightBase>("Vantri::CSelecterWordStart");
constinit const CRuntimeClass CSelecterWordLeft::s_runtimeClass =
    MakeRuntimeClass<CSelecterWordLeft, CSelecterLeftRightBase>("Vantri::CSelecterWordLeft");
constinit const CRuntimeClass CSelecterWordRight::s_runtimeClass =
    MakeRuntimeClass<CSelecterWordRight, CSelecterLeftRightBase>("Vantri::CSelecterWordRight");

CSelectPos CSelecterWordStart::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    return at.HasPosition() ? Selectable(at.GetWordBegin(), from.GetLayout(), false) : from;
}

CSelectPos CSelecterWordLeft::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition() || at.IsVantriStart())
        return from;
    // Looking from one position earlier is what gets past a word's start: in "foo bar" a caret at
    // 4 looks from 3 and goes to 0, while a caret at 6 looks from 5 and goes to 4.
    return Selectable(Prior(at).GetWordBegin(), from.GetLayout(), false);
}

CSelectPos CSelecterWordRight::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    return at.HasPosition() ? Selectable(at.GetWordEnd(), from.GetLayout(), true) : from;
}

} // namespace Vantri
