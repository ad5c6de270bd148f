// CExportLayoutVisitor: the walk of the exporters that write composed text (plain text, RTF). A
// selection is walked range by range, the further ranges first and the current one last, with a
// separator between two ranges; a logical range is walked over the composed lines that show it,
// including the final paragraph mark when it runs to the end of the text, the layout-only glyphs
// (list numbers) at the start of its first paragraph, and those that follow its end.
#pragma once

#include "layout/VisitorLayout.h"

namespace Vantri {

class CSelection;

class CExportLayoutVisitor : public CVisitorLayout {
public:
    using CVisitorLayout::VisitRange;
    using CVisitorLayout::VisitSelection;

    // A range without a layout is skipped; its paragraphs are composed first.
    void VisitRange(CLayout* layout, CLogPos begin, CLogPos end) override;

    virtual void VisitSelection(CSelection* selection);
    // In the layout of the range when its caret stands in a paragraph.
    virtual void VisitRange(CSelection* selection, int index);
    // Between two ranges of a selection.
    virtual void VisitRangeSeparator() {}
};

} // namespace Vantri
