// CGsrCoverage: the glyphs a GSUB subtable covers, each with its coverage index, which addresses
// the subtable's own lists. Ranges {first, last, index of first, index of last} are kept ordered
// by glyph, so a glyph's index is found by bisection; a bitmap over the covered span answers
// "covered at all?" with one subtraction, one shift and one bit test, which is what rejects most
// glyphs before any subtable is asked. Where the indexes count the glyphs in glyph order, as a
// font's coverage tables number them, the bitmap also gives the index: the covered glyphs before
// the glyph's word, kept per word, and those before it within the word.
//
// Made by the GSUB reader and by the engine's own lookups; immutable once finished and shared by
// every subtable and lookup that refers to it. Written to property trees for inspection only.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Types.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"

#include <cstdint>
#include <vector>

namespace Vantri {

class CGsrCoverage : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    struct CRange {
        int first = 0;
        int last = 0;
        int firstIndex = 0;
        int lastIndex = 0;
        friend bool operator==(const CRange&, const CRange&) = default;
    };

    CGsrCoverage() = default;
    CGsrCoverage(const CGsrCoverage& other);
    CGsrCoverage& operator=(const CGsrCoverage&) = delete;

    // The process-wide empty coverage, its bitmap built; a new lookup starts with it.
    static CGsrCoverage* GetEmpty();
    // The glyphs of both: either one when the other is missing, empty or the same object, else a
    // new coverage whose ranges are the sorted, merged glyphs of both (their indexes count the
    // glyphs in order: a union only answers whether a glyph is covered), its bitmap built.
    static Kernel::CPtr<CGsrCoverage> Union(CGsrCoverage* a, CGsrCoverage* b);

    // Inserted before the first range whose last glyph is not below `first`.
    void AddRange(int first, int last, int firstIndex);
    void BuildBitmap();

    // The coverage index of the glyph, -1 when it is not covered.
    int Find(int glyph) const {
        if (m_ranks.empty())
            return FindInRanges(glyph);
        const std::uint32_t bit = std::uint32_t(glyph) - std::uint32_t(m_base);
        if (bit >= m_bitmap.size() * 32u)
            return -1;
        const std::uint32_t word = m_bitmap[bit >> 5];
        if ((word >> (bit & 31u) & 1u) == 0)
            return -1;
        return int(m_ranks[bit >> 5]) + CountBits(word & ((1u << (bit & 31u)) - 1u));
    }
    // The glyph of a coverage index, -1 when no glyph has it.
    int GetGlyph(int index) const;
    // The bitmap as plain values, for a loop that asks of many glyphs: a copy that a call
    // between two questions cannot make the compiler read again. Valid while the coverage
    // lives and builds no bitmap anew.
    struct CBitmapView {
        int base = 0;
        std::size_t bits = 0;
        const std::uint32_t* words = nullptr;

        bool IsCovered(int glyph) const {
            const std::uint32_t bit = std::uint32_t(glyph) - std::uint32_t(base);
            return bit < bits && (words[bit >> 5] >> (bit & 31u) & 1u) != 0;
        }
    };
    CBitmapView GetBitmapView() const { return {m_base, m_bitmap.size() * 32u, m_bitmap.data()}; }
    // The bitmap test: false beyond the bitmap, and for every glyph before BuildBitmap.
    bool IsCovered(int glyph) const { return GetBitmapView().IsCovered(glyph); }
    // Whether any two ranges share a glyph, or a range ends before it starts.
    bool HasBadRanges() const;

    const std::vector<CRange>& GetRanges() const { return m_ranges; }
    ULONG GetGlyphCount() const { return m_glyphCount; }
    bool empty() const { return m_ranges.empty(); }
    int GetBitmapBase() const { return m_base; }
    int GetBitmapWords() const { return int(m_bitmap.size()); }

    using ZKObject::Serialize;
    // The base properties, then "Verify failed": a coverage is written by its ranges only where a
    // context holds it (WriteRanges).
    bool GetProperties(IClassProperty* node) const override;
    // Never read: reports and answers true.
    bool SetProperties(IClassProperty* node) override;
    // "Ranges": one "first-last@index" text each.
    void WriteRanges(IClassProperty* node) const;

protected:
    ~CGsrCoverage() override;

private:
    // In a few plain operations: the build targets no instruction for it, and the library's
    // fallback is a call.
    static int CountBits(std::uint32_t x) {
        x -= (x >> 1) & 0x55555555u;
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        return int((x * 0x01010101u) >> 24);
    }
    int FindInRanges(int glyph) const;
    // The bitmap alone: a union only answers whether a glyph is covered.
    void BuildBits();
    // The ranks, where the ranges number their glyphs in order without a gap or an overlap.
    void BuildRanks();

    std::vector<CRange> m_ranges;
    ULONG m_glyphCount = 0;
    int m_base = 0;
    std::vector<std::uint32_t> m_bitmap;
    // Per bitmap word, the covered glyphs in the words before it; empty where Find bisects, which
    // is also what any range added after the bitmap was built leaves.
    std::vector<std::uint32_t> m_ranks;
};

} // namespace Vantri
