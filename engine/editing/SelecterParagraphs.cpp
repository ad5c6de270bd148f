/*
 * Takes paragraph edges straight from the model and passes them through the inherited Selectable.
 * The layout is needed only for that call and for finding the front of a combined group. A
 * position that fails HasPosition comes back unchanged.
 */
#include "editing/SelecterParagraphs.h"

#include "model/Paragraph.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterParaStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterParaStart, CSelecterRelative>("Vantri::CSelecterParaStart");
constinit const CRuntimeClass CSelecterPrevParaStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterPrevParaStart, CSelecterRelative>("Vantri::CSelecterPrevParaStart");
constinit const CRuntimeClass CSelecterNextParaStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterNextParaStart, CSelecterRelative>("Vantri::CSelecterNextParaStart");

CSelectPos CSelecterParaStart::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    return at.HasPosition() ? Selectable(at.GetParagraph()->gbegin(), from.GetLayout(), true) : from;
}

CSelectPos CSelecterPrevParaStart::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition())
        return from;
    CParagraph* paragraph = at.GetParagraph();
    if (from.IsParagraphStart()) {
        // Going through the front avoids stopping inside the group: if paragraphs 3 and 4 are
        // combined, a caret at the start of 4 finds 3 as the front and moves to 2. Without a
        // paragraph before the front, the caret's own paragraph stays the target.
        CParagraph* before = paragraph->GetCombinedFront(from.GetLayout())->GetPrevParagraph();
        if (before != nullptr)
            paragraph = before;
    }
    return Selectable(paragraph->gbegin(), from.GetLayout(), true);
}

CSelectPos CSelecterNextParaStart::GetMove(CSelectPos from, bool, bool) {
    const CLogPos& at = from.GetLogPos();
    if (!at.HasPosition() || at.IsVantriEnd())
        return from;
    // The end of this paragraph serves as the start of the next one.
    return Selectable(at.GetParagraph()->gend(), from.GetLayout(), true);
}

} // namespace Vantri
