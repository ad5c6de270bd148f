// CVisitorLayout: walks composed text (roots, flowing-text objects, layouts, columns, line parts)
// down to runs of glyph states that share one display attribute set, and ranges and selections
// given in layout or logical positions. Every level calls the next through the virtual
// operations, so a subclass takes part in every path that reaches the level it overrides.
//
// The walks over layouts and columns hold the root's lock, so a host may draw or hit-test on
// another thread than the one that edits.
#pragma once

#include "base/Geometry.h"
#include "layout/LayPos.h"
#include "layout/LinePart.h"
#include "model/LogPos.h"

namespace Vantri {

class CColumn;
class CLayRange;
class CLayout;
class CLogRange;
class CRoot;
class CSelection;
class CVantri;

class CVisitorLayout {
public:
    using const_iterator = CLinePart::const_iterator;

    CVisitorLayout() = default;
    CVisitorLayout(const CVisitorLayout&) = default;
    CVisitorLayout& operator=(const CVisitorLayout&) = default;
    virtual ~CVisitorLayout();

    // ---- virtual operations, in slot order -----------------------------------------------------
    virtual void VisitRoot(CRoot* root);
    virtual void VisitVantri(CVantri* vantri);
    // Every column, client and overflow.
    virtual void VisitLayout(CLayout* layout);
    virtual void VisitClientLayout(CLayout* layout);
    // The line parts of the column between the two positions.
    virtual void VisitColumn(CColumn* column, CLayPos begin, CLayPos end);
    virtual void VisitColumn(CColumn* column);
    // Cut into runs of one display attribute set.
    virtual void VisitLine(CLinePart* line, const_iterator first, const_iterator last);
    virtual void VisitLine(CLinePart* line);
    // The column rectangles when asked for and the selection is column-selecting; else its ranges.
    virtual void VisitSelection(const CSelection* selection, bool columnSelection);
    // The whole root for the root selection; else each range, the further ones first.
    virtual void VisitSelection(const CSelection* selection);
    // Nothing unless the begin is composed; an end without position runs to the composed back.
    // A range between layouts or ending in a column before its begin visits nothing.
    virtual void VisitRange(CLayPos begin, CLayPos end);
    virtual void VisitRange(const CLayRange& range);
    // Each line part's map turns its share of the range into layout positions.
    virtual void VisitRange(CLayout* layout, CLogPos begin, CLogPos end);
    virtual void VisitRange(CLayout* layout, const CLogRange& range);
    // Every visitor that reaches runs overrides it.
    virtual void VisitRun(CLinePart* line, const_iterator first, const_iterator last);
    virtual void VisitColumnSelection(const CSelection* selection);
    virtual void VisitColumnRect(CColumn* column, const CRect& rect);

protected:
    // The end of the run of states from first on that share first's display attribute set.
    static const_iterator GetRunEnd(const_iterator first, const_iterator last);
    // The whole column in the layout's order from `first` up to, not including, `last`.
    void VisitColumnsBetween(CLayout* layout, int first, int last);
    // The line parts of [begin, end) within one column, the root's lock held.
    void VisitColumnLines(CColumn* column, const CLayPos& begin, const CLayPos& end);
};

} // namespace Vantri
