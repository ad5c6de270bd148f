// CVisitorToc: collects the headings of composed text for a table of contents: each paragraph
// whose style the attribute's map names gives one entry with its text and the page of its first
// line that shows a marking glyph. Columns and objects are skipped as for the index.
#pragma once

#include "editing/TocAtts.h"
#include "layout/VisitorLayout.h"

namespace Vantri {

class CParagraph;

class CVisitorToc : public CVisitorLayout {
public:
    // Once a text holds more than this many glyphs the walk stops, so an entry holds at most one
    // more.
    static constexpr int c_maxTextGlyphs = 300;

    // Appends to the list; the list and the attribute must outlive the visitor.
    CVisitorToc(TocAtts::Entries* entries, const CTocAtts* atts, int order)
        : m_entries(entries), m_atts(atts), m_order(order) {}

    void VisitVantri(CVantri* vantri) override;
    void VisitColumn(CColumn* column) override;
    void VisitLine(CLinePart* line) override;

    // ---- own virtual operations, in slot order -------------------------------------------------
    // The mapped entry style of the paragraph's style; empty when the map has no such key.
    virtual CString GetEntryStyle(CParagraph* paragraph);
    // The heading's text: cut at its first break after visible content, tabs as spaces, what
    // must not be copied left out.
    virtual void AddText(CGlyphString* text, const CParagraph* paragraph);
    virtual void AddPageNumber(CGlyphString* text, const CLinePart* line);

private:
    // This line part or the first of its successors in the paragraph that shows a marking glyph.
    static const CLinePart* FindMarkedPart(const CLinePart* line);

    TocAtts::Entries* m_entries;
    const CTocAtts* m_atts;
    int m_order;
};

} // namespace Vantri
