/*
 * Walks composed text and appends one entry for each index glyph that has a main entry. Temporary
 * objects and columns without a page number are turned away before the base class goes deeper, so
 * in a walk over whole columns VisitLine meets numbered ones only. It looks at the states itself
 * instead of splitting runs, so VisitRun, which the base class reports as unexpected, is not
 * reached.
 */
#include "layout/VisitorIndex.h"

#include "layout/Column.h"
#include "layout/Frame.h"
#include "model/Vantri.h"

#include <algorithm>
#include <string>

namespace Vantri {

bool IsVisitedForPages(const CVantri* vantri) { return vantri != nullptr && !vantri->IsTemporary(); }

int GetPageNumberOf(const CColumn* column) {
    CFrame* frame = column != nullptr ? column->GetFrame() : nullptr;
    return frame != nullptr ? frame->GetPageNumber(column) : 0;
}

void CVisitorIndex::VisitVantri(CVantri* vantri) {
    if (IsVisitedForPages(vantri))
        CVisitorLayout::VisitVantri(vantri);
}

void CVisitorIndex::VisitColumn(CColumn* column) {
    if (GetPageNumberOf(column) > 0)
        CVisitorLayout::VisitColumn(column);
}

void CVisitorIndex::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    const CColumn* column = line->GetColumn();
    for (const_iterator state = first; state != last; ++state) {
        auto* glyph = DynamicDownCast<CGlyphIndex>(state->GetGlyph());
        if (glyph == nullptr || glyph->GetMainEntry().IsEmpty())
            continue;
        CIndexAtts::CEntry entry;
        entry.glyph = glyph;
        entry.order = m_order;
        // A glyph with a reference shows that text in place of a page number, and entry.page is
        // left as constructed.
        if (!glyph->HasRef()) {
            entry.page = GetPageNumberOf(column);
            if (CFrame* frame = column->GetFrame())
                frame->AddPageNumber(&entry.pageText, column);
        } else {
            // One glyph a character; a line break in the text must not end a paragraph.
            std::u16string ref(glyph->GetRef().view());
            std::replace_if(ref.begin(), ref.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
            entry.pageText.Add(ref.c_str());
        }
        m_entries->push_back(std::move(entry));
    }
}

} // namespace Vantri
