// CVBBox: gathers, column by column, the ink box of the line parts a walk reaches and hands each
// column's box to VisitBBox. CVInvalidater adds the boxes to the columns' invalid areas (a layout
// owns one for its InvalidateRange); CVDrawer also has each column draw its box at once.
// Overflow columns are never drawn, so they are skipped.
#pragma once

#include "layout/VisitorLayout.h"

namespace Vantri {

class CVBBox : public CVisitorLayout {
public:
    CVBBox() = default;
    CVBBox(const CVBBox&) = default;
    CVBBox& operator=(const CVBBox&) = default;

    // The overloads this class leaves alone stay visible.
    using CVisitorLayout::VisitColumn;
    using CVisitorLayout::VisitLine;

    const CRect& GetBBox() const { return m_bbox; }
    void SetBBox(const CRect& box) { m_bbox = box; }

    // The box starts empty for each column, and the column's box goes to VisitBBox.
    void VisitColumn(CColumn* column, CLayPos begin, CLayPos end) override;
    // A whole column: the union its lines' boxes make, which the column keeps, so a range over
    // many columns costs the columns and not their lines.
    void VisitColumn(CColumn* column) override;
    // The part's whole ink box, whatever share of it the range holds.
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
    virtual void VisitBBox(CColumn* column, const CRect& box) = 0;

private:
    CRect m_bbox;
};

class CVInvalidater : public CVBBox {
public:
    void VisitBBox(CColumn* column, const CRect& box) override;
    virtual CVInvalidater* Clone() const { return new CVInvalidater(*this); }
};

class CVDrawer : public CVBBox {
public:
    // The flag goes with each draw event.
    explicit CVDrawer(bool flag) : m_flag(flag) {}

    bool GetFlag() const { return m_flag; }

    void VisitBBox(CColumn* column, const CRect& box) override;

private:
    bool m_flag;
};

} // namespace Vantri
