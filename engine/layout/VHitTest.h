// CVHitTest: finds the layout position under a point or a rectangle (the target). It visits
// layouts, columns or single line parts and keeps, across everything it visits, the candidate
// nearest to the target until the target is reset.
//
// Strictness 0 hits only line parts whose boxes the target overlaps. Strictness 1 gives every
// line the band down to the next line, so a point between lines or above a column's first row
// still hits; strictness 2 does the same without first asking whether the column's box is near.
#pragma once

#include "layout/VisitorLayout.h"

#include <cstdint>

namespace Vantri {

class CGlyph;

namespace HitTestStrictness {
enum Type : int { Overlap = 0, Bands = 1, BandsInEveryColumn = 2 };
}

class CVHitTest : public CVisitorLayout {
public:
    static constexpr std::int64_t c_noHit = 2147483647;

    // The target, flags and best distance are set by ResetTarget before use.
    CVHitTest() = default;
    // The one-unit square at the point.
    CVHitTest(const CPoint& point, bool extend, bool line);
    CVHitTest(const CRect& target, bool extend, bool line);
    CVHitTest(const CVHitTest&) = default;
    CVHitTest& operator=(const CVHitTest&) = default;

    // The overloads this class leaves alone stay visible.
    using CVisitorLayout::VisitColumn;
    using CVisitorLayout::VisitLine;

    // The empty rectangle at the point, or the rectangle; the best distance and the placeholder
    // hit start again, the last result stays until a nearer hit replaces it.
    void ResetTarget(const CPoint& point, bool extend, bool line);
    void ResetTarget(const CRect& target, bool extend, bool line);

    void SetMaxColumnDistance(int distance) { m_maxColumnDistance = distance; }
    int GetMaxColumnDistance() const { return m_maxColumnDistance; }
    void SetStrictness(HitTestStrictness::Type strictness) { m_strictness = strictness; }
    HitTestStrictness::Type GetStrictness() const { return m_strictness; }
    bool HadHit() const { return m_bestDistance < c_noHit; }
    bool HadPlaceHolderHit() const { return m_placeHolderHit; }
    const CLayPos& GetResult() const { return m_result; }
    int GetBestDistance() const { return int(m_bestDistance < c_noHit ? m_bestDistance : c_noHit); }

    // Skipped unless the column's box, grown by the column distance, overlaps the target; its
    // placeholders are tried after its lines.
    void VisitColumn(CColumn* column) override;
    // The whole line, or glyph by glyph.
    void VisitLine(CLinePart* line) override;
    // Placeholders first, the lines only when none was hit; no box test.
    virtual void ForceVisitColumn(CColumn* column);
    // The first placeholder of the column whose shape overlaps the target, unless extending or
    // a hit exists.
    virtual bool HitTestPlaceHolders(CColumn* column);

    // The line as one whole, at its start.
    void HitTestWholeLine(CLinePart* line);
    // The selectable cell whose middle (or end) lies nearest the target's left edge.
    void HitTestGlyph(CLinePart* line);

protected:
    const CRect& GetTarget() const { return m_target; }
    void SetTarget(const CRect& target) { m_target = target; }
    bool IsExtend() const { return m_extend; }
    bool IsLine() const { return m_line; }

    // Whether the target concerns the line part, by the strictness.
    bool IsInLine(const CLinePart* line) const;
    // The hit is the candidate's state or the one after it; extending, after the part's last
    // state is the next part's start when that starts with a selectable glyph.
    void SetHit(CLinePart* line, const_iterator candidate, const_iterator hit, std::int64_t distance);
    // Whether a glyph is hit at its middle rather than at its end.
    virtual bool UseGlyphMiddle(const CGlyph* glyph) const;

private:
    void VisitRun(CLinePart*, const_iterator, const_iterator) override {}
    // The vertical gap between the target and the part's flow box; 0 when they overlap.
    std::int64_t GetDistanceY(const CLinePart* line) const;
    bool IsInBand(const CLinePart* line) const;
    // The record of a placeholder of the column whose shape overlaps the target.
    bool FindPlaceHolder(const CColumn* column, CLayPos* position) const;

    CRect m_target;
    int m_maxColumnDistance = 0;
    HitTestStrictness::Type m_strictness = HitTestStrictness::Bands;
    bool m_extend = false;
    bool m_line = false;
    bool m_placeHolderHit = false;
    CLayPos m_result;
    std::int64_t m_bestDistance = c_noHit;
};

} // namespace Vantri
