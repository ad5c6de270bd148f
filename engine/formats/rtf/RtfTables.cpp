/*
 * Gathers the fonts, colours and style names of a selection into the tables of an RTF file. Each
 * visitor receives a line, and ForEachRun hands it every attribute set once per run, to be added
 * to the visitor's table. Fonts and style names are checked for duplicates on entry, while colours
 * need Finish after the walk.
 */
#include "formats/rtf/RtfTables.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/RtfFont.h"
#include "formats/rtf/StyleNameTable.h"
#include "layout/LinePart.h"

#include <algorithm>

namespace Vantri::RtfExport {

namespace {

// Runs are told apart by the address of the set, not its content. Parts with the sets A, A, B, A
// give three visits: A, B, A. An empty range gives none.
template <class Visit>
void ForEachRun(CVisitorLayout::const_iterator first, CVisitorLayout::const_iterator last, Visit visit) {
    for (auto run = first; run != last;) {
        const CGlyphAtts* atts = run->GetAtts();
        while (run != last && run->GetAtts() == atts)
            ++run;
        visit(atts);
    }
}

} // namespace

void CFontTableUtils::Add(FontTable& table, const CGlyphAtts* atts) {
    for (const Kernel::CValuePtr<CGlyphAtts>& entry : table) {
        if (CRtfFont::Matches(*entry, *atts))
            return;
    }
    table.emplace_back(atts->GetShared());
}

void CFontTableUtils::CVAddToFontTable::VisitLine(CLinePart*, const_iterator first, const_iterator last) {
    ForEachRun(first, last, [this](const CGlyphAtts* atts) { Add(m_table, atts); });
}

void CColorTableUtils::Add(ColorTable& table, const CAtt* color) {
    // The fallback value marks "no colour". It cannot be mistaken for a real one, since the high
    // byte of an RGB COLORREF is zero.
    const COLORREF rgb = CColorAtt::GetRGB(color, 0xFFFFFFFF);
    if (rgb == 0xFFFFFFFF || (!table.empty() && table.back() == rgb))
        return;
    table.push_back(rgb);
}

// std::unique drops only neighbouring equals, so the sort must come first. Add lets 0x0000FF,
// 0xFF0000, 0x0000FF through as three entries; sorting brings the equal ones together and two
// remain.
void CColorTableUtils::Finish(ColorTable& table) {
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
}

void CColorTableUtils::CVAddToColorTable::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    ForEachRun(first, last, [this](const CGlyphAtts* atts) {
        Add(m_table, atts->Get(GlyphAtt::ForeColor));
        Add(m_table, atts->Get(GlyphAtt::BackColor));
    });
    // The colour of a list number's own formatting (\pncf).
    const CListAtt* list = line->GetParaAtts()->GetCache().GetCurrentListAtt();
    if (list != nullptr && list->GetGlyphAttsDelta() != nullptr)
        Add(m_table, list->GetGlyphAttsDelta()->Get(GlyphAtt::ForeColor));
}

void CStyleNameTableUtils::CVAddToStyleNameTable::VisitLine(CLinePart* line, const_iterator first,
                                                            const_iterator last) {
    m_table.Add(line->GetParaAtts()->Get(ParaString::Style), true);
    ForEachRun(first, last, [this](const CGlyphAtts* atts) { m_table.Add(atts->Get(GlyphString::Style), false); });
}

} // namespace Vantri::RtfExport
