/*
 * Stores the ligatures of all first glyphs in one list and matches them at a position. A glyph's
 * coverage index selects its entry in m_sets, which gives a stretch of m_ligatures and, at the
 * same places, of m_seconds. AddLigature keeps these in step, and PrepareCoverage must follow the
 * last addition to bring the bitmap up to date. Apply works on line states and passes over
 * replaced ones, while ApplyToGlyphIds matches a plain array of ids.
 */
#include "opentype/GsrLigature.h"

#include "attributes/PropertyHelpers.h"
#include "common/FormatString.h"
#include "model/glyphs/Glyph.h"

#include <array>

namespace Vantri {

constinit const CRuntimeClass CGsrLigature::s_runtimeClass =
    MakeRuntimeClass<CGsrLigature, CGsrBase>("Vantri::CGsrLigature");

CGsrLigature::CGsrLigature(CGsrCoverage* coverage) : m_coverage(coverage) {
    m_sets.resize(coverage != nullptr ? coverage->GetGlyphCount() : 0);
}

CGsrLigature::~CGsrLigature() = default;

void CGsrLigature::AddLigature(const std::vector<WORD>& components, CGlyph* result) {
    if (components.empty() || result == nullptr)
        return;
    if (!m_coverage)
        m_coverage = new CGsrCoverage();
    // Works before any bitmap is built, because Find then bisects the ranges.
    int index = m_coverage->Find(components.front());
    if (index < 0) {
        // The copy keeps each glyph's index, so the sets already filled still belong to the right
        // glyphs.
        if (m_coverage->GetRefCount() > 1)
            m_coverage = new CGsrCoverage(*m_coverage);
        // The next free number if the indexes so far run from 0 without a gap: with three glyphs
        // covered, the new one gets index 3 and m_sets grows to 4.
        index = int(m_coverage->GetGlyphCount());
        m_coverage->AddRange(components.front(), components.front(), index);
        if (m_sets.size() <= std::size_t(index))
            m_sets.resize(std::size_t(index) + 1);
    }
    // A coverage may give an index beyond its glyph count; such a glyph has no set and its
    // ligature is dropped.
    if (std::size_t(index) >= m_sets.size())
        return;
    CSetRange& set = m_sets[std::size_t(index)];
    // An empty set has no place yet and takes the end of the list, so the shift below is needed
    // only for a set that already has ligatures.
    if (set.count == 0)
        set.first = std::uint32_t(m_ligatures.size());
    const std::uint32_t at = set.first + set.count;
    // An insertion amid the list moves the sets behind it. With A at 0 holding 2 and B at 2
    // holding 3, adding to A inserts at 2 and B then starts at 3. A starts before the insertion
    // and keeps its place.
    if (at != m_ligatures.size()) {
        for (CSetRange& later : m_sets) {
            if (later.count > 0 && later.first >= at)
                ++later.first;
        }
    }
    m_ligatures.insert(m_ligatures.begin() + at, CGsrLigatureEntry{components, result});
    // Must go in at the same place as the ligature: Apply uses one number for both lists.
    m_seconds.insert(m_seconds.begin() + at, components.size() > 1 ? int(components[1]) : -1);
    ++set.count;
}

double CGsrLigature::GetCost() const {
    return double(m_ligatures.size());
}

CString CGsrLigature::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    CString description;
    CString text;
    for (const CSetRange& set : m_sets) {
        for (std::uint32_t k = set.first; k < set.first + set.count; ++k) {
            // A ligature whose components give no text is left out, while one that does not fit
            // ends the whole description.
            if (!TextOf(map, m_ligatures[k].components, text))
                continue;
            if (!AppendWithin(description, text, maxLength))
                return description;
        }
    }
    return description;
}

void CGsrLigature::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) {
    if (m_coverage)
        m_coverage->BuildBitmap();
    m_firstGlyphs = m_coverage;
}

int CGsrLigature::SetIndexOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    // Find's -1 is below any size and passes through; an index without a set becomes -1 too.
    return index < int(m_sets.size()) ? index : -1;
}

namespace {

// The states behind a first component that no substitution replaced, with their glyph ids, read
// as far as a ligature asks and kept for the next: the ligatures of a set mostly share leading
// components. The second is read at once, as every ligature of more than one asks for it.
class CComponentsAhead {
public:
    using iterator = CGsrBase::iterator;
    // Ligatures with more further components than this are matched by CGsrLigature::Match.
    static constexpr std::size_t c_kept = 8;

    // Starts on the first component itself: ReadNext steps before it reads, so `first` must be a
    // real state and not `end`.
    CComponentsAhead(iterator first, iterator end) : m_first(first), m_last(first), m_end(end) { ReadNext(); }

    // The second component's glyph id, -1 when no state follows.
    int Second() const { return m_read > 0 ? m_glyphs[0] : -1; }

    // Whether the further components after the second follow, of a ligature whose second is
    // Second() or which has none; `last` is then the state of its last.
    bool MatchFurther(const CGsrLigatureEntry& ligature, iterator& last) {
        const std::vector<WORD>& components = ligature.components;
        const std::size_t further = components.size() - 1;
        // Glyph k here is component k + 1, since the first component is not kept. For three
        // components, further is 2: the loop compares only m_glyphs[1] with components[2], as the
        // caller has already compared the second.
        for (std::size_t k = 1; k < further; ++k) {
            // Earlier rounds or earlier ligatures have read all below k, so at most one more state
            // is needed here.
            if (k == m_read && !ReadNext())
                return false;
            if (m_glyphs[k] != int(components[k + 1]))
                return false;
        }
        // A ligature of one component ends on the first state; otherwise the offset of the last
        // component read for it counts.
        last = m_first + (further == 0 ? 0 : m_offsets[further - 1]);
        return true;
    }

private:
    bool ReadNext() {
        // Once the end is reached m_last stays there, so later calls fail here without stepping
        // past it.
        if (m_last == m_end)
            return false;
        do
            ++m_last;
        while (m_last != m_end && m_last->Get(GlyphBool::IsLaySubstituted));
        if (m_last == m_end)
            return false;
        // No bound is tested: Apply passes only ligatures of at most c_kept further components, so
        // m_read is below c_kept here.
        m_offsets[m_read] = m_last - m_first;
        m_glyphs[m_read] = CGsrBase::GlyphOf(*m_last);
        ++m_read;
        return true;
    }

    iterator m_first;
    iterator m_last;
    iterator m_end;
    std::size_t m_read = 0;
    // Written as they are read, and read only below m_read: clearing them would cost more than
    // a match does (iterators would be cleared, hence distances).
    std::array<std::ptrdiff_t, c_kept> m_offsets;
    std::array<int, c_kept> m_glyphs;
};

} // namespace

// Walks the states afresh for each ligature and so has no limit on components. It returns `end` on
// failure, which no match can yield, and `it` for a ligature of one component.
CGsrBase::iterator CGsrLigature::Match(const CGsrLigatureEntry& ligature, iterator it, iterator end) {
    iterator last = it;
    for (std::size_t k = 1; k < ligature.components.size(); ++k) {
        do
            ++last;
        while (last != end && IsSubstituted(*last));
        if (last == end || GlyphOf(*last) != int(ligature.components[k]))
            return end;
    }
    return last;
}

bool CGsrLigature::Apply(CLinePart* line, iterator, iterator& it, iterator end, OpenTypeFeature::Type) const {
    const int index = SetIndexOf(GlyphOf(*it));
    if (index < 0)
        return false;
    const CSetRange set = m_sets[std::size_t(index)];
    // Spares reading ahead for a covered glyph that has no ligatures.
    if (set.count == 0)
        return false;
    const std::uint32_t setEnd = set.first + set.count;
    CComponentsAhead ahead(it, end);
    const int second = ahead.Second();
    for (std::uint32_t k = set.first; k < setEnd; ++k) {
        // A stored -1 marks a ligature of one component, which needs no second. When no state
        // follows, `second` is -1 and every longer ligature is skipped here.
        if (m_seconds[k] >= 0 && m_seconds[k] != second)
            continue;
        const CGsrLigatureEntry& ligature = m_ligatures[k];
        iterator last = end;
        // One more than c_kept because the first component is not among those kept: up to 9
        // components are matched from the kept glyphs, 10 or more by Match.
        if (ligature.components.size() > CComponentsAhead::c_kept + 1)
            last = Match(ligature, it, end);
        else if (!ahead.MatchFurther(ligature, last))
            continue;
        if (last == end)
            continue;
        // Counts states, not components, so replaced states in between are included: components at
        // 4 and 6 with a replaced state at 5 give a count of 3.
        it = Substitute(line, it, int(last - it) + 1, &ligature.result, 1);
        return true;
    }
    return false;
}

bool CGsrLigature::ApplyToGlyphIds(int& counter, const WORD*, const WORD* end, const WORD*& position) const {
    const int index = SetIndexOf(*position);
    if (index < 0)
        return false;
    const std::ptrdiff_t left = end - position;
    const CSetRange set = m_sets[std::size_t(index)];
    for (std::uint32_t k = set.first; k < set.first + set.count; ++k) {
        const CGsrLigatureEntry& ligature = m_ligatures[k];
        const std::ptrdiff_t count = std::ptrdiff_t(ligature.components.size());
        // The length must be tested first: std::equal reads as many ids as the ligature has and
        // would otherwise run past `end`.
        if (count > left || !std::equal(ligature.components.begin() + 1, ligature.components.end(), position + 1))
            continue;
        ++counter;
        // Leaves the position on the last component taken, not behind it: three components move it
        // by 2.
        position += count - 1;
        return true;
    }
    return false;
}

bool CGsrLigature::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    for (const CSetRange& set : m_sets) {
        for (std::uint32_t k = set.first; k < set.first + set.count; ++k) {
            const CGsrLigatureEntry& ligature = m_ligatures[k];
            CString text;
            for (WORD component : ligature.components)
                text += ZKFormatString(u"%d,", int(component));
            text += ZKFormatString(u"=>%s; ", ligature.result->GetDescription());
            WriteListProperty(node, u"Rule", text);
        }
    }
    return true;
}

} // namespace Vantri
