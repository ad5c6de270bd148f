/*
 * Keeps a set of glyph ranges and derives two faster forms from it: a bitmap of covered glyphs
 * and, where the numbering allows it, a count of covered glyphs before each bitmap word. AddRange
 * changes the ranges and drops the counts, so Find bisects the ranges until BuildBitmap runs
 * again. The bitmap itself is left as it was, so IsCovered does not know a range added since the
 * last build. Call BuildBitmap after the last AddRange.
 */
#include "opentype/GsrCoverage.h"

#include "attributes/PropertyHelpers.h"
#include "base/Checks.h"
#include "common/AssertFailed.h"
#include "common/FormatString.h"
#include "opentype/Reports.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrCoverage::s_runtimeClass =
    MakeRuntimeClass<CGsrCoverage, ZKObject>("Vantri::CGsrCoverage");

namespace {
} // namespace

// The reference count is not copied: the copy starts with its own. Bitmap and ranks come along, so
// the copy answers as the source does without a new build.
CGsrCoverage::CGsrCoverage(const CGsrCoverage& other)
    : ZKObject(other), Kernel::CRefCount(), m_ranges(other.m_ranges), m_glyphCount(other.m_glyphCount),
      m_base(other.m_base), m_bitmap(other.m_bitmap), m_ranks(other.m_ranks) {}

CGsrCoverage::~CGsrCoverage() = default;

CGsrCoverage* CGsrCoverage::GetEmpty() {
    // Built on first use and held by this pointer from then on, so callers may use the plain
    // pointer without a reference of their own.
    static const Kernel::CPtr<CGsrCoverage> s_empty = [] {
        Kernel::CPtr<CGsrCoverage> empty = new CGsrCoverage();
        empty->BuildBitmap();
        return empty;
    }();
    return s_empty.get();
}

Kernel::CPtr<CGsrCoverage> CGsrCoverage::Union(CGsrCoverage* a, CGsrCoverage* b) {
    // b is judged first, so the result is null when a is null and b is null or empty. A caller
    // must be ready for that.
    if (b == nullptr || b->empty() || a == b)
        return a;
    if (a == nullptr || a->empty())
        return b;
    std::vector<CRange> all;
    all.reserve(a->m_ranges.size() + b->m_ranges.size());
    std::merge(a->m_ranges.begin(), a->m_ranges.end(), b->m_ranges.begin(), b->m_ranges.end(),
               std::back_inserter(all), [](const CRange& x, const CRange& y) { return x.first < y.first; });
    Kernel::CPtr<CGsrCoverage> joined = new CGsrCoverage();
    std::vector<CRange>& merged = joined->m_ranges;
    for (const CRange& range : all) {
        // The + 1 joins ranges that only touch: {3,5} and {6,9} become {3,9}. The max keeps a
        // range lying inside the one before from shortening it: {4,6} after {3,9} leaves {3,9}.
        if (!merged.empty() && range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back({range.first, range.last, 0, 0});
    }
    ULONG count = 0;
    // Numbers the glyphs anew, dropping the indexes of a and b: {3,9} and {20,21} get the indexes
    // 0 to 6 and 7 to 8, and the count ends at 9.
    for (CRange& range : merged) {
        range.firstIndex = int(count);
        count += ULONG(range.last - range.first + 1);
        range.lastIndex = int(count) - 1;
    }
    joined->m_glyphCount = count;
    joined->BuildBits();
    return joined;
}

void CGsrCoverage::AddRange(int first, int last, int firstIndex) {
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                     [](const CRange& range, int glyph) { return range.last < glyph; });
    m_ranges.insert(at, CRange{first, last, firstIndex, firstIndex + (last - first)});
    // The ranks counted the earlier ranges and would now give wrong indexes; empty, they send Find
    // to FindInRanges.
    m_ranks.clear();
    // A range that ends before it starts is stored but adds nothing to the count. Overlaps are
    // counted twice: {5,7} and {7,9} give 6.
    if (last >= first)
        m_glyphCount += ULONG(last - first + 1);
}

void CGsrCoverage::BuildBitmap() {
    BuildBits();
    BuildRanks();
}

// Spans the least to the greatest covered glyph: ranges are ordered by their last glyph, which
// for the overlapping ranges a program may add need not order their first glyphs.
void CGsrCoverage::BuildBits() {
    m_bitmap.clear();
    m_ranks.clear();
    m_base = 0;
    if (m_ranges.empty())
        return;
    int least = m_ranges.front().first;
    int greatest = m_ranges.front().last;
    for (const CRange& range : m_ranges) {
        least = std::min(least, range.first);
        greatest = std::max(greatest, range.last);
    }
    // Holds when no range has a glyph, as with {9,5} alone; the bitmap then stays empty.
    if (greatest < least)
        return;
    m_base = least;
    // Rounds the span up to whole words: glyphs 10 to 41 take (31 + 32) / 32 = 1 word, 10 to 42
    // take 2. The sum is made in 64 bits because the span of two ints may not fit an int.
    m_bitmap.assign(std::size_t((std::int64_t(greatest) - least + 32) / 32), 0u);
    for (const CRange& range : m_ranges) {
        // A 64-bit counter, so that a range ending at the greatest int still ends the loop.
        for (std::int64_t g = range.first; g <= range.last; ++g) {
            const std::uint64_t bit = std::uint64_t(g - least);
            m_bitmap[bit >> 5] |= 1u << (bit & 31u);
        }
    }
}

void CGsrCoverage::BuildRanks() {
    int next = 0;
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        const CRange& range = m_ranges[i];
        // Ranks count glyphs in glyph order, so they equal the stored indexes only if each range
        // starts where the count stands: {3,5} at 0 and {40,41} at 3 pass. Otherwise m_ranks stays
        // empty and Find bisects.
        if (range.last < range.first || range.firstIndex != next || (i > 0 && range.first <= m_ranges[i - 1].last))
            return;
        next += range.last - range.first + 1;
    }
    m_ranks.resize(m_bitmap.size());
    std::uint32_t count = 0;
    // With {3,5} and {40,41} the base is 3 and the ranks are 0 and 3. Glyph 41 is bit 38, in word
    // 1 with one covered glyph before it there, so Find gives 3 + 1 = 4.
    for (std::size_t w = 0; w < m_bitmap.size(); ++w) {
        m_ranks[w] = count;
        if (m_bitmap[w] != 0)
            count += std::uint32_t(CountBits(m_bitmap[w]));
    }
}

int CGsrCoverage::FindInRanges(int glyph) const {
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), glyph,
                                     [](const CRange& range, int g) { return range.last < g; });
    // The range found is the first that does not end before the glyph; if it starts behind the
    // glyph, the glyph lies in a gap.
    if (at == m_ranges.end() || at->first > glyph)
        return -1;
    return at->firstIndex + (glyph - at->first);
}

int CGsrCoverage::GetGlyph(int index) const {
    // A plain scan, because the ranges are ordered by glyph and their indexes need not be.
    for (const CRange& range : m_ranges) {
        if (index >= range.firstIndex && index <= range.lastIndex)
            return range.first + (index - range.firstIndex);
    }
    return -1;
}

bool CGsrCoverage::HasBadRanges() const {
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        if (m_ranges[i].last < m_ranges[i].first)
            return true;
        if (i > 0 && m_ranges[i].first <= m_ranges[i - 1].last)
            return true;
    }
    return false;
}

bool CGsrCoverage::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    Verify(false, c_gsrCoverageNotStorable);
    return true;
}

bool CGsrCoverage::SetProperties(IClassProperty*) {
    Verify(false, c_gsrCoverageNotLoadable);
    return true;
}

void CGsrCoverage::WriteRanges(IClassProperty* node) const {
    for (const CRange& range : m_ranges)
        WriteListProperty(node, u"Ranges", ZKFormatString(u"%d-%d@%d", range.first, range.last, range.firstIndex));
}

} // namespace Vantri
