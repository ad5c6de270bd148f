// CGsrClassDef: a GSUB class definition, ranges {first glyph, last glyph, class} in table order
// and the largest class met. A glyph's class is that of the first range holding it, 0 when none
// does. Ranges may overlap in a font, so a disjoint, sorted copy in which the first range wins is
// made once (Seal), and each question is one bisection.
#pragma once


#include <vector>

namespace Vantri {

class CGsrClassDef {
public:
    struct CRange {
        int first = 0;
        int last = 0;
        int value = 0;
        friend bool operator==(const CRange&, const CRange&) = default;
    };

    void AddRange(int first, int last, int value);
    // Makes the lookup copy; the reader calls it once the ranges are in.
    void Seal();

    int GetClass(int glyph) const;
    int GetMaxClass() const { return m_maxClass; }
    const std::vector<CRange>& GetRanges() const { return m_ranges; }
    bool empty() const { return m_ranges.empty(); }
    // The first glyph of the first range of the class, -1 when none.
    int GetFirstGlyphOf(int value) const;

private:
    std::vector<CRange> m_ranges;
    std::vector<CRange> m_sorted;
    int m_maxClass = 0;
};

} // namespace Vantri
