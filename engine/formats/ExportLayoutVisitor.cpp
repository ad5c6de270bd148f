#include "formats/ExportLayoutVisitor.h"

#include "composition/Compositor.h"
#include "layout/LayPos.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

namespace {

// The position after the state, glyph 0 of the next part when the step leaves the part.
CLayPos After(CLinePart* line, int index) {
    if (index + 1 >= line->size() && line->GetNextLine() != nullptr)
        return CLayPos(line->GetNextLine(), 0);
    return CLayPos(line, index + 1);
}

// Past the layout-only glyphs that follow the position, up to the end of the last part.
CLayPos PastLayoutOnly(CLayPos position) {
    while (position.HasPosition() && position.GetIndex() < position.GetLine()->size() && !position->IsLogical())
        position = After(position.GetLine(), position.GetIndex());
    return position;
}

CLayPos LayEnd(CLayout* layout, const CLogPos& end) {
    if (end.IsLastParagraph()) {
        const CLogPos lastEop = end.GetLastEop();
        if (!lastEop.HasPosition())
            return CLayPos();
        layout->Compose(lastEop.GetParagraph(), true);
        const CLayPos eop(layout, lastEop);
        return eop.HasPosition() ? After(eop.GetLine(), eop.GetIndex()) : eop;
    }
    layout->Compose(end.GetParagraph(), true);
    return PastLayoutOnly(CLayPos(layout, end));
}

CLayPos LayBegin(CLayout* layout, const CLogPos& begin) {
    if (begin.IsParagraphStart()) {
        if (CLinePart* first = begin.GetParagraph()->GetFirstLine(layout))
            return CLayPos(first, 0);
    }
    return CLayPos(layout, begin);
}

} // namespace

void CExportLayoutVisitor::VisitSelection(CSelection* selection) {
    const int count = selection != nullptr ? selection->GetRangeCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            VisitRangeSeparator();
        VisitRange(selection, i);
    }
}

void CExportLayoutVisitor::VisitRange(CSelection* selection, int index) {
    VisitRange(selection->GetLayout(index), selection->gbegin(index), selection->gend(index));
}

void CExportLayoutVisitor::VisitRange(CLayout* layout, CLogPos begin, CLogPos end) {
    if (layout == nullptr || !begin.HasPosition() || !end.HasPosition())
        return;
    // The end first: composing its paragraph composes the begin's too.
    const CLayPos layEnd = LayEnd(layout, end);
    const CLayPos layBegin = LayBegin(layout, begin);
    if (layBegin.HasPosition())
        CVisitorLayout::VisitRange(layBegin, layEnd);
}

} // namespace Vantri
