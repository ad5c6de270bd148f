// CRunWalker: the walk of a layout's composed text that a renderer draws from: client columns,
// their line parts, and runs of consecutive glyph states in one display attribute set, cut where
// a shown selection begins or ends, so that every glyph of a run is selected or none is.
#pragma once

#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Selection.h"

namespace Host {

class CRunWalker {
public:
    using const_iterator = Vantri::CLinePart::const_iterator;

    virtual ~CRunWalker() = default;

    // The selection drawn as selected; not owned, null for none.
    void SetSelection(const Vantri::CSelection* selection) { m_selection = selection; }
    const Vantri::CSelection* GetSelection() const { return m_selection; }

    // Every client column in order, under the root's lock.
    virtual void VisitClientLayout(Vantri::CLayout* layout);
    virtual void VisitColumn(Vantri::CColumn* column);
    virtual void VisitLine(Vantri::CLinePart* line);
    // [first, last) shares one attribute set and one selection state; never empty.
    virtual void VisitRun(Vantri::CLinePart* line, const_iterator first, const_iterator last) = 0;

protected:
    bool IsSelected(const Vantri::CLinePart* line, const_iterator state) const;

private:
    bool IsHighlightShown() const;

    const Vantri::CSelection* m_selection = nullptr;
};

} // namespace Host
