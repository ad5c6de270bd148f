#include "editing/SelecterParagraphs.h"

#include "model/Paragraph.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterParaStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterParaStart, CSelecterRelative>("Vantri::CSelecterParaStart");
constinit const CRuntimeClass CSelecterNextParaStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterNextParaStart, CSelecterRelative>("Vantri::CSelecterNextParaStart");

CSelectPos CSelecterParaStart::GetMove(CSelectPos from, bool, bool) {
    if (!from.GetLogPos().HasPosition())
        return from;
    CSelectPos to(from.GetLogPos().GetParagraph()->gbegin(), from.GetLayout());
    to.SkipUnselectableForward();
    return to;
}

CSelectPos CSelecterNextParaStart::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition() || at.IsVantriEnd())
        return from;
    CSelectPos to(at.GetParagraph()->gend(), from.GetLayout());
    to.SkipUnselectableForward();
    return to;
}

} // namespace Vantri
