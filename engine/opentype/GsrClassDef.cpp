/*
 * Answers the class of a glyph from ranges that may overlap. AddRange collects them in table
 * order, and Seal flattens them into m_sorted, ascending and disjoint, which GetClass searches; a
 * range added later has no effect there until Seal runs again. GetFirstGlyphOf reads the collected
 * ranges directly.
 */
#include "opentype/GsrClassDef.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Vantri {

void CGsrClassDef::AddRange(int first, int last, int value) {
    m_ranges.push_back({first, last, value});
    m_maxClass = std::max(m_maxClass, value);
}

// A sweep over the range boundaries with the open ranges ordered by table position: each stretch
// between two boundaries takes the class of the earliest open range.
void CGsrClassDef::Seal() {
    m_sorted.clear();
    struct Edge {
        int glyph;
        bool opens;
        std::size_t order;
    };
    std::vector<Edge> edges;
    edges.reserve(m_ranges.size() * 2);
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        if (m_ranges[i].last < m_ranges[i].first)
            continue;
        edges.push_back({m_ranges[i].first, true, i});
        edges.push_back({m_ranges[i].last + 1, false, i});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.glyph < b.glyph; });
    std::set<std::size_t> open;
    for (std::size_t e = 0; e < edges.size();) {
        const int glyph = edges[e].glyph;
        // Takes all edges at one glyph before any stretch is written, so their order among
        // themselves does not matter.
        for (; e < edges.size() && edges[e].glyph == glyph; ++e) {
            if (edges[e].opens)
                open.insert(edges[e].order);
            else
                open.erase(edges[e].order);
        }
        if (open.empty() || e == edges.size())
            continue;
        const int value = m_ranges[*open.begin()].value;
        const int last = edges[e].glyph - 1;
        // Joins stretches split by a covered boundary: 10-20 as class 1, then 15-25 as class 2,
        // gives 10-14 and 15-20, joined to 10-20, then 21-25.
        if (!m_sorted.empty() && m_sorted.back().last + 1 == glyph && m_sorted.back().value == value)
            m_sorted.back().last = last;
        else
            m_sorted.push_back({glyph, last, value});
    }
}

int CGsrClassDef::GetClass(int glyph) const {
    // Finds the first range ending at or after the glyph; if it starts later, the glyph lies in a
    // gap and gets class 0.
    const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), glyph,
                                     [](const CRange& range, int g) { return range.last < g; });
    return at != m_sorted.end() && at->first <= glyph ? at->value : 0;
}

int CGsrClassDef::GetFirstGlyphOf(int value) const {
    for (const CRange& range : m_ranges) {
        if (range.value == value)
            return range.first;
    }
    return -1;
}

} // namespace Vantri
