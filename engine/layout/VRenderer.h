// CVRenderer: the base of the host's renderers of composed text. It walks like any layout
// visitor and hands the host runs of glyph states that share one display attribute set and one
// selection state, so that each run can be drawn with one font, one colour and one highlight.
//
// The selection drawn is the one the host sets, else the layout's own selection while a column
// or range of that layout is visited. Drawing never makes a selection.
#pragma once

#include "layout/VisitorLayout.h"

namespace Vantri {

class CVRenderer : public CObject, public CVisitorLayout {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CVRenderer() = default;

    // The overloads this class leaves alone stay visible.
    using CVisitorLayout::VisitColumn;
    using CVisitorLayout::VisitLine;
    using CVisitorLayout::VisitRange;

    const CSelection* GetSelection() const { return m_selection; }
    // Null goes back to the layouts' own selections.
    void SetSelection(const CSelection* selection) { m_selection = selection; }

    // With the layout's selection when none is set.
    void VisitColumn(CColumn* column) override;
    // Each run is cut further where a shown, non-empty selection begins or ends.
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
    // With the selection of the begin's layout when none is set.
    void VisitRange(const CLayRange& range) override;
    // The host draws the run; every state of it has the same IsSelected answer.
    void VisitRun(CLinePart* line, const_iterator first, const_iterator last) override = 0;

protected:
    // False without a selection, while its highlight is hidden, or when it is empty.
    bool IsSelected(const CLinePart* line, const_iterator state) const;

private:
    // The layout's own selection stands in while f runs, unless one is set.
    template <class F>
    void WithSelectionOf(const CLayout* layout, F f);

    const CSelection* m_selection = nullptr;
};

} // namespace Vantri
