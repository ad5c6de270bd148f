// CVisitorIndex: collects the index-entry glyphs of composed text with the page each stands on.
// Only columns whose frame numbers their page are visited: the overflow columns and columns of
// frames without page numbers contribute nothing, and temporary flowing-text objects are skipped.
#pragma once

#include "editing/IndexAtts.h"
#include "layout/VisitorLayout.h"

namespace Vantri {

class CVisitorIndex : public CVisitorLayout {
public:
    // Appends to the list, which must outlive the visitor.
    CVisitorIndex(CIndexAtts::Entries* entries, int order) : m_entries(entries), m_order(order) {}

    void VisitVantri(CVantri* vantri) override;
    void VisitColumn(CColumn* column) override;
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;

private:
    CIndexAtts::Entries* m_entries;
    int m_order;
};

// Shared with the table of contents: whether a visit reaches the object and the column.
bool IsVisitedForPages(const CVantri* vantri);
// The page number that the column's frame gives; 0 for none.
int GetPageNumberOf(const CColumn* column);

} // namespace Vantri
