// The horizontal geometry of a line part: its flow box and baseline, where each glyph lies, its
// ink box, the widths it uses, optical outdents, the drop cap's width, tab stops, the base
// hyphenation zone and the writing direction at a glyph. Coordinates are those of the columns'
// flow boxes, y growing downwards; sums are taken in 64 bits and saturated.
#include "layout/LinePart.h"

#include "attributes/LineAtt.h"
#include "composition/LineShape.h"
#include "layout/Column.h"
#include "layout/Geometry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace Vantri {

namespace {

constexpr WCHAR c_space = 0x0020;

std::int64_t SumOfAdvances(CLinePart::const_iterator first, CLinePart::const_iterator last) {
    std::int64_t sum = 0;
    for (auto it = first; it != last; ++it)
        sum += it->GetAdvance();
    return sum;
}

bool IsDigit(const CLayGlyphState& state) { return state.Get(GlyphMask::AlNum) && !state.Get(GlyphMask::Alpha); }

// No box before this one in its shape holds a line part.
bool IsFirstUsedBox(const CLinePartBox& box) {
    for (const CLinePartBox& at : box.GetShape()->GetPartBoxes()) {
        if (&at == &box)
            return true;
        if (at.GetLinePart() != nullptr)
            return false;
    }
    return true;
}

int PartBoxLeft(const CLinePartBox& box) {
    return IsFirstUsedBox(box) ? SaturatedAdd(box.GetLeft(), box.GetShape()->GetStartIndent()) : box.GetLeft();
}

// What the ink box takes of a glyph under a set: its reach above and below the set's baseline, its
// ink's left and right edges from its origin (the origin itself included on the left), and whether
// the glyph or the set adds a box of its own. A line shows few distinct pairs of glyph and set, so
// each pair is measured through its virtual operations once per box; past the memo's room, pairs
// are measured each time.
class CGlyphInkMemo {
public:
    struct CInk {
        const CGlyphAtts* atts;
        std::int64_t right;
        int left;
        int ascent;
        int descent;
        bool addsBBox;
    };

    // Null when the pair is not held.
    const CInk* Find(const CLayGlyphState& state) const {
        for (std::size_t i = Slot(state);; i = (i + 1) % c_slots) {
            if (m_glyphs[i] == state.GetGlyph() && m_inks[i].atts == state.GetAtts())
                return &m_inks[i];
            if (m_glyphs[i] == nullptr)
                return nullptr;
        }
    }

    // For a pair that Find did not answer.
    const CInk& Measure(const CLayGlyphState& state) {
        CInk* ink = &m_unheld;
        if (m_held < c_room) {
            std::size_t i = Slot(state);
            while (m_glyphs[i] != nullptr)
                i = (i + 1) % c_slots;
            m_glyphs[i] = state.GetGlyph();
            ink = &m_inks[i];
            ++m_held;
        }
        const ABC abc = state.GetABCWidths();
        *ink = CInk{state.GetAtts(),
                    abc.abcA + std::int64_t(abc.abcB),
                    std::min(abc.abcA, 0),
                    state.GetGlyphAscent(),
                    state.GetGlyphDescent(),
                    state.GetGlyph()->Get(GlyphMask::HasBBox) || state.GetAtts()->HasBBoxLogic()};
        return *ink;
    }

private:
    static constexpr int c_bits = 6;
    static constexpr std::size_t c_slots = std::size_t(1) << c_bits;
    // Three quarters full, so that a search for a pair not held soon meets an empty slot.
    static constexpr std::size_t c_room = c_slots * 3 / 4;

    static std::size_t Slot(const CLayGlyphState& state) {
        const std::uint64_t key = std::uint64_t(reinterpret_cast<std::uintptr_t>(state.GetGlyph())) ^
                                  (std::uint64_t(reinterpret_cast<std::uintptr_t>(state.GetAtts())) << 1);
        return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - c_bits));
    }

    // Only the glyphs start cleared: an ink is read once its slot's glyph is set.
    std::array<const CGlyph*, c_slots> m_glyphs{};
    std::array<CInk, c_slots> m_inks;
    std::size_t m_held = 0;
    CInk m_unheld;
};

} // namespace

void CLinePart::SetFlowBox(const CRect& box, int indent, bool wholeLineStart) {
    m_flowBox = box;
    m_flowBoxIndent = indent;
    m_wholeLineStart = wholeLineStart;
    m_alignIndent = 0;
}

void CLinePart::SetFromPartBox(const CLinePartBox& box) {
    const CLineShape* shape = box.GetShape();
    SetFlowBox(CRect(PartBoxLeft(box), shape->GetTop(), box.GetRight(), shape->GetBottom()), box.GetIndent(),
               IsFirstUsedBox(box));
}

bool CLinePart::IsWrappedTo(const CColumn*, const CLinePartBox& box) const {
    return IsBroken() && m_flowBox.left == PartBoxLeft(box) && m_flowBox.right == box.GetRight() &&
           m_flowBox.top == box.GetShape()->GetTop();
}

void CLinePart::SetLineHeightMetrics(int height, int ascent, int advance) {
    m_flowBox.bottom = SaturatedAdd(m_flowBox.top, height);
    m_baseline = SaturatedAdd(m_flowBox.top, ascent);
    m_advancedBaseline = SaturatedAdd(m_baseline, advance);
}

CPoint CLinePart::GetBaselinePos() const { return CPoint(SaturatedAdd(m_flowBox.left, m_alignIndent), m_baseline); }

CPoint CLinePart::GetGlyphPos(const_iterator at) const {
    const int x = SaturatedAdd(std::int64_t(m_flowBox.left) + m_alignIndent, SumOfAdvances(begin(), at));
    if (empty())
        return CPoint(x, m_baseline);
    const CLayGlyphState& state = at != end() ? *at : *std::prev(end());
    return CPoint(x, SaturatedAdd(m_baseline, state.GetAtts()->GetTotalAdvance()));
}

int CLinePart::GetLeftBorder() const { return SaturatedAdd(m_flowBox.left, -std::int64_t(m_flowBoxIndent)); }

int CLinePart::GetRightIndent() const { return Atts().Get(ParaInt::RightIndent); }

CRect CLinePart::GetIndentedColumnArea(bool first) const {
    return GetIndentedArea(first, m_column != nullptr ? m_column->GetFlowBox() : CRect());
}

CRect CLinePart::GetIndentedArea(bool first, const CRect& area) const {
    std::int64_t left = Atts().Get(ParaInt::LeftIndent);
    if (first) {
        const CLinePart* start = GetFirstInWholeLine();
        if (start != nullptr && start->IsParagraphStart())
            left += Atts().Get(ParaInt::FirstIndent);
    }
    return CRect(SaturatedAdd(area.left, left), area.top, SaturatedAdd(area.right, -std::int64_t(GetRightIndent())),
                 area.bottom);
}

// The ink of the glyphs, at least the height of the flow box; paragraph rules and ignored breaks
// reach across the column.
CRect CLinePart::GetBBox(const_iterator first, const_iterator last) const {
    std::int64_t x = std::int64_t(m_flowBox.left) + m_alignIndent + SumOfAdvances(begin(), first);
    if (first == last) {
        const int left = SaturateToInt(x);
        return CRect(left, m_baseline, SaturatedAdd(left, 1), SaturatedAdd(m_baseline, 1));
    }
    std::int64_t left = INT_MAX;
    std::int64_t right = INT_MIN;
    std::int64_t top = m_flowBox.top;
    std::int64_t bottom = m_flowBox.bottom;
    CRect own(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    CGlyphInkMemo memo;
    // Everything a state takes from its set goes through the memo: substitution interleaves sets
    // state by state, and a branch on each change of set would mostly guess wrong.
    for (const_iterator it = first; it != last; ++it) {
        const CGlyphInkMemo::CInk* ink = memo.Find(*it);
        if (ink == nullptr) {
            // The pair reaches as high and as low wherever it stands, the baseline being its set's.
            ink = &memo.Measure(*it);
            const std::int64_t baseline = std::int64_t(m_baseline) + it->GetAtts()->GetTotalAdvance();
            top = std::min(top, baseline - ink->ascent);
            bottom = std::max(bottom, baseline + ink->descent);
        }
        const int advance = it->GetAdvance();
        left = std::min(left, x + ink->left);
        right = std::max(right, x + std::max<std::int64_t>(ink->right, advance));
        if (ink->addsBBox)
            it->GetGlyph()->AddBBox(&own, CLayPos(this, it));
        x += advance;
    }
    if (own.left <= own.right && own.top <= own.bottom) {
        left = std::min<std::int64_t>(left, own.left);
        right = std::max<std::int64_t>(right, own.right);
        top = std::min<std::int64_t>(top, own.top);
        bottom = std::max<std::int64_t>(bottom, own.bottom);
    }
    const bool ruled = GetLineAboveSpace() != 0 ||
                       std::int64_t(GetIgnoredColumnBreakAdvance(m_column)) + GetLineBelowSpace() != 0;
    if (ruled) {
        bottom = std::max<std::int64_t>(bottom, m_flowBox.bottom);
        left = std::min<std::int64_t>(left, m_flowBox.left);
        right = std::max<std::int64_t>(right, m_flowBox.right);
        if (m_column != nullptr) {
            left = std::min<std::int64_t>(left, m_column->GetFlowBox().left);
            right = std::max<std::int64_t>(right, m_column->GetFlowBox().right);
        }
    }
    CRect box(SaturateToInt(left), SaturateToInt(top), SaturateToInt(right), SaturateToInt(bottom));
    if (box.left >= box.right) {
        box.left = m_flowBox.left;
        box.right = SaturatedAdd(m_flowBox.left, 1);
    }
    if (box.top >= box.bottom) {
        box.top = m_baseline;
        box.bottom = SaturatedAdd(m_baseline, 1);
    }
    return box;
}

// ---- widths ---------------------------------------------------------------------------------------------

int CLinePart::GetWidthUsed(bool withTrailingWhiteSpace) const {
    const const_iterator last = withTrailingWhiteSpace ? end() : GetTrailingWhiteSpace();
    std::int64_t width = SumOfAdvances(begin(), last) - GetOpticalLeftOutdent();
    if (!withTrailingWhiteSpace)
        width -= GetOpticalRightOutdent();
    return std::max(0, SaturateToInt(width));
}

int CLinePart::GetTotalLineWidth(bool withTrailingWhiteSpace) const {
    return SaturateToInt(std::int64_t(GetWidthUsed(withTrailingWhiteSpace)) + m_flowBoxIndent +
                         std::max(GetRightIndent(), 0));
}

int CLinePart::GetOpticalLeftOutdent() const {
    const const_iterator first = GetFirstVisible();
    if (first == end() || !first->Get(GlyphBool::OpticalJustify))
        return 0;
    const CGlyph* glyph = first->GetGlyph();
    return glyph->GetOpticalOutdent(first->GetAtts(), glyph->GetKern(this, first));
}

int CLinePart::GetOpticalRightOutdent() const {
    for (const_iterator it = end(); it != begin() && std::prev(it) != begin();) {
        --it;
        if (IsVisible(*it) && it->Get(GlyphMask::Marking))
            return it->GetGlyph()->GetOpticalOutdent(it->GetAtts(), 0);
    }
    return 0;
}

int CLinePart::GetDropCapWidth() const {
    std::int64_t x = 0;
    std::int64_t reach = 0;
    for (const_iterator it = begin(); it != end() && it->Get(GlyphBool::IsLayDropCap); ++it) {
        const ABC abc = it->GetABCWidths();
        reach = std::max({reach, x + it->GetAdvance(), x + abc.abcA + std::int64_t(abc.abcB) + std::max(abc.abcC, 0)});
        x += it->GetAdvance();
    }
    return SaturateToInt(reach);
}

// ---- tabs, hyphenation and direction --------------------------------------------------------------------

// Measured from the left edge of the whole line.
CTabStop CLinePart::GetTabStop(int x) const {
    const std::int64_t lineStart = std::int64_t(m_flowBox.left) - m_flowBoxIndent;
    return Atts().GetTabStop(SaturateToInt(x - lineStart), SaturateToInt(m_flowBox.right - lineStart));
}

CTabStop CLinePart::GetTabStop(const_iterator at) const { return GetTabStop(GetGlyphPos(at).x); }

bool CLinePart::HasHyphenationZone() const { return Atts().Get(ParaFloat::RelHyphenationZone) > 0.0; }

int CLinePart::GetBaseHyphenationZone(const_iterator at) const {
    const int space = CGlyph::GetABCWidth(at->GetAtts()->GetABCWidths(c_space));
    return Quantise(space * Atts().Get(ParaFloat::RelHyphenationZone), GetTargetPrecision());
}

ParagraphDirection::Type CLinePart::GetDirection(const_iterator at) const {
    const CGlyphAtts* atts = at->GetAtts();
    switch (atts->Get(GlyphInt::DirectionOverride)) {
    case 1:
        return ParagraphDirection::LeftToRight;
    case 2:
        return ParagraphDirection::RightToLeft;
    default:
        break;
    }
    const auto paragraph = ParagraphDirection::Type(Atts().Get(ParaInt::Direction));
    if (IsDigit(*at))
        return atts->Get(GlyphInt::Digits) == 1 ? paragraph : ParagraphDirection::LeftToRight;
    return paragraph;
}

} // namespace Vantri
