#include "editing/SelecterChars.h"

#include "model/Paragraph.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterCharLeft::s_runtimeClass =
    MakeRuntimeClass<CSelecterCharLeft, CSelecterLeftRightBase>("Vantri::CSelecterCharLeft");
constinit const CRuntimeClass CSelecterCharRight::s_runtimeClass =
    MakeRuntimeClass<CSelecterCharRight, CSelecterLeftRightBase>("Vantri::CSelecterCharRight");

namespace {

// One counted reference for the life of the process, made once on first use.
template <class T>
T* Shared() {
    static const Kernel::CPtr<T> selecter(new T);
    return selecter.get();
}

} // namespace

CSelecterCharLeft* CSelecterCharLeft::GetShared() { return Shared<CSelecterCharLeft>(); }
CSelecterCharRight* CSelecterCharRight::GetShared() { return Shared<CSelecterCharRight>(); }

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
