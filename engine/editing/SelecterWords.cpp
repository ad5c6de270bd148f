#include "editing/SelecterWords.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterWordStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterWordStart, CSelecterLeftRightBase>("Vantri::CSelecterWordStart");
constinit const CRuntimeClass CSelecterWordRight::s_runtimeClass =
    MakeRuntimeClass<CSelecterWordRight, CSelecterLeftRightBase>("Vantri::CSelecterWordRight");

CSelectPos CSelecterWordStart::GetMove(CSelectPos from, bool, bool) {
    if (!from.GetLogPos().HasPosition())
        return from;
    CSelectPos to(from.GetLogPos().GetWordBegin(), from.GetLayout());
    to.SkipUnselectable();
    return to;
}

CSelectPos CSelecterWordRight::GetMove(CSelectPos from, bool, bool) {
    if (!from.GetLogPos().HasPosition())
        return from;
    CSelectPos to(from.GetLogPos().GetWordEnd(), from.GetLayout());
    to.SkipUnselectableForward();
    return to;
}

} // namespace Vantri
