// The vertical measures of a line part: the maxima of its glyphs' ascents, descents, heights and
// baseline shifts, its leading by the paragraph's rule, the space of paragraph rules and ignored
// column breaks, and the least advance it needs in a column.
#include "layout/LinePart.h"

#include "attributes/LineAtt.h"
#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "model/Vantri.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Vantri {

namespace {

using CGlyphAdvances = CLinePart::CGlyphAdvances;

// The larger of each member.
int Larger(int a, int b) { return std::max(a, b); }
CGlyphAdvances Larger(const CGlyphAdvances& a, const CGlyphAdvances& b) {
    return {std::max(a.up, b.up), std::max(a.down, b.down)};
}

// A glyph's ascent and descent without its baseline shift: its own when its metrics count for
// the line, the font's otherwise.
int PlainAscent(const CLayGlyphState& s) { return s.UseGlyphMetrics() ? s.GetGlyphAscent() : s.GetAtts()->GetAscent(); }
int PlainDescent(const CLayGlyphState& s) { return s.UseGlyphMetrics() ? s.GetGlyphDescent() : s.GetAtts()->GetDescent(); }
// Positive downwards.
int Shift(const CLayGlyphState& s) { return s.GetAtts()->GetTotalAdvance(); }

int LeadingAscent(const CLayGlyphState& s) { return PlainAscent(s); }
// Raised glyphs reach higher, lowered ones lower.
int Ascent(const CLayGlyphState& s) { return SaturatedAdd(PlainAscent(s), -std::int64_t(std::min(Shift(s), 0))); }
int Descent(const CLayGlyphState& s) { return SaturatedAdd(PlainDescent(s), std::max(Shift(s), 0)); }
int Height(const CLayGlyphState& s) {
    if (s.UseGlyphMetrics())
        return SaturatedAdd(PlainAscent(s), PlainDescent(s));
    return s.GetAtts()->Get(GlyphInt::Height);
}
CGlyphAdvances Advances(const CLayGlyphState& s) {
    const int shift = Shift(s);
    if (shift < 1)
        return {SaturateToInt(-std::int64_t(shift)), 0};
    return {0, shift};
}
// Ascent with the external leading, and descent.
CGlyphAdvances LeadingPair(const CLayGlyphState& s) {
    return {SaturatedAdd(PlainAscent(s), s.GetAtts()->GetExternalLeading()), PlainDescent(s)};
}
// A leading measure, the baseline shifts and the leading ascent, taken together in one pass.
template <class Leading>
struct CWithAdvances {
    Leading leading{};
    CGlyphAdvances advances;
    int ascent = 0;
};
template <class Leading>
CWithAdvances<Leading> Larger(const CWithAdvances<Leading>& a, const CWithAdvances<Leading>& b) {
    return {Larger(a.leading, b.leading), Larger(a.advances, b.advances), Larger(a.ascent, b.ascent)};
}
CWithAdvances<int> HeightWithAdvances(const CLayGlyphState& s) { return {Height(s), Advances(s), LeadingAscent(s)}; }
CWithAdvances<CGlyphAdvances> PairWithAdvances(const CLayGlyphState& s) {
    return {LeadingPair(s), Advances(s), LeadingAscent(s)};
}

int InternalLeading(const CLayGlyphState& s) { return s.GetAtts()->GetInternalLeading(); }
int ExternalLeading(const CLayGlyphState& s) { return s.GetAtts()->GetExternalLeading(); }

bool IsMarking(const CLayGlyphState& s) { return s.Get(GlyphMask::Marking); }

bool IsLineEnd(const CLayGlyphState& s) { return s.IsParagraphEnd() || s.GetBreakType() != Break::None; }

int SpaceNeeded(const CLineAtt* line) { return line != nullptr ? line->GetSpaceNeeded() : 0; }

// The last few sets measured from counted glyphs. Substitution interleaves a run's set with the
// sets of its substitutes and of the states they replace, so remembering one set alone measured
// nearly every glyph of a line with ligatures again.
class CMeasuredSets {
public:
    bool Has(const CGlyphAtts* atts) const {
        return std::find(m_sets.begin(), m_sets.end(), atts) != m_sets.end();
    }
    void Add(const CGlyphAtts* atts) {
        m_sets[m_next] = atts;
        m_next = (m_next + 1) % m_sets.size();
    }

private:
    std::array<const CGlyphAtts*, 4> m_sets{};
    std::size_t m_next = 0;
};

// A measure passed as a type of its own, so that the loops that take it inline it.
template <auto Measure>
constexpr auto By = [](const CLayGlyphState& s) { return Measure(s); };

} // namespace

template <class Value>
int CLinePart::MaxOverVisible(const_iterator first, const_iterator last, Value value) const {
    int result = 0;
    for (const_iterator it = first; it != last; ++it) {
        if (IsVisible(*it))
            result = std::max(result, value(*it));
    }
    return result;
}

// Ordinary text is measured by its inked glyphs, a part of blanks by its blanks, and a part of a
// paragraph mark or a break alone by that glyph. Every measure taken here is the set's own for a
// glyph that does not use its own metrics, so a run of one set is measured at its first glyph.
template <class T, class Value>
T CLinePart::MaxOverGlyphs(const_iterator first, const_iterator last, T start, Value value) const {
    const CLayout* layout = m_layout;
    const auto visible = [layout](const CLayGlyphState& s) { return layout == nullptr || !layout->IsHidden(&s); };
    const auto maxOver = [&](const_iterator from, const_iterator to, auto counts, bool* any) {
        T result = start;
        CMeasuredSets measured;
        for (const_iterator it = from; it != to; ++it) {
            // A set measured already came from a counted glyph: whether this one counts changes
            // neither the result nor `any`. A glyph of its own metrics is measured by them, not
            // by its set.
            const bool own = it->UseGlyphMetrics();
            if (!own && measured.Has(it->GetAtts()))
                continue;
            if (!visible(*it) || !counts(*it))
                continue;
            *any = true;
            result = Larger(result, value(*it));
            if (!own)
                measured.Add(it->GetAtts());
        }
        return result;
    };
    bool any = false;
    if (!Atts().Get(ParaBool::DoesHeightUseNonMarkingGlyphs) && first != last) {
        const T marked = maxOver(first, last, By<IsMarking>, &any);
        if (any)
            return marked;
    }
    const bool setAside = first != last && IsLineEnd(*std::prev(last));
    const const_iterator rest = setAside ? std::prev(last) : last;
    const T visibleMax = maxOver(first, rest, [](const CLayGlyphState&) { return true; }, &any);
    if (any)
        return visibleMax;
    return setAside ? Larger(start, value(*rest)) : start;
}

int CLinePart::GetLeadingAscent(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<LeadingAscent>);
}

int CLinePart::GetAscent(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<Ascent>);
}

int CLinePart::GetDescent(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<Descent>);
}

int CLinePart::GetHeight(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<Height>);
}

CGlyphAdvances CLinePart::GetTotalGlyphAdvances(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, CGlyphAdvances{}, By<Advances>);
}

int CLinePart::GetInternalLeading(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<InternalLeading>);
}

int CLinePart::GetExternalLeading(const_iterator first, const_iterator last) const {
    return MaxOverGlyphs(first, last, 0, By<ExternalLeading>);
}

int CLinePart::GetGlyphAscent(const_iterator first, const_iterator last) const {
    return MaxOverVisible(first, last, [](const CLayGlyphState& s) { return s.GetGlyphAscent(); });
}

int CLinePart::GetGlyphDescent(const_iterator first, const_iterator last) const {
    return MaxOverVisible(first, last, [](const CLayGlyphState& s) { return s.GetGlyphDescent(); });
}

int CLinePart::GetGlyphHeight(const_iterator first, const_iterator last) const {
    return SaturatedAdd(GetGlyphAscent(first, last), GetGlyphDescent(first, last));
}

int CLinePart::GetDropCapAscent() const { return GetGlyphAscent(begin(), GetDropCapEnd()); }

// ---- leading ------------------------------------------------------------------------------------------

int CLinePart::GetRawLeading(const_iterator first, const_iterator last) const {
    if (Atts().Get(ParaInt::LeadingType) == Leading::ProportionalHeight)
        return GetHeight(first, last);
    const CGlyphAdvances pair = MaxOverGlyphs(first, last, CGlyphAdvances{}, By<LeadingPair>);
    return SaturatedAdd(pair.up, pair.down);
}

int CLinePart::GetRawLeading() const { return GetRawLeading(GetBodyBegin(), end()); }

CLinePart::CRawLeadingAndAdvances CLinePart::GetRawLeadingAndAdvances() const {
    const const_iterator body = GetBodyBegin();
    if (body != begin())
        return {GetRawLeading(body, end()), GetTotalGlyphAdvances(), GetLeadingAscent()};
    if (Atts().Get(ParaInt::LeadingType) == Leading::ProportionalHeight) {
        const CWithAdvances<int> both = MaxOverGlyphs(begin(), end(), CWithAdvances<int>{}, By<HeightWithAdvances>);
        return {both.leading, both.advances, both.ascent};
    }
    const CWithAdvances<CGlyphAdvances> both =
        MaxOverGlyphs(begin(), end(), CWithAdvances<CGlyphAdvances>{}, By<PairWithAdvances>);
    return {SaturatedAdd(both.leading.up, both.leading.down), both.advances, both.ascent};
}

CLinePart::CLeadingAndAdvances CLinePart::GetLeadingAndAdvances() const {
    return GetLeadingAndAdvances(GetRawLeadingAndAdvances());
}

CLinePart::CLeadingAndAdvances CLinePart::GetLeadingAndAdvances(const CRawLeadingAndAdvances& raw) const {
    return {std::max(1, Atts().GetLeading(raw.rawLeading)), raw.advances, raw.leadingAscent};
}

CLinePart::CRawLeadingAndAdvances CLinePart::GetRawMeasures() const {
    if (Atts().Get(ParaBool::LeadingIncludesAdvances))
        return GetRawLeadingAndAdvances();
    return CRawLeadingAndAdvances{GetRawLeading(), {}, 0};
}

int CLinePart::GetLeading(const_iterator first, const_iterator last) const {
    return std::max(1, Atts().GetLeading(GetRawLeading(first, last)));
}

int CLinePart::GetLeading() const { return GetLeading(GetBodyBegin(), end()); }

int CLinePart::GetMinimumLeading(const_iterator first, const_iterator last) const {
    return std::max(1, Atts().GetMinimumLeading(GetRawLeading(first, last)));
}

int CLinePart::GetMinimumLeading() const { return GetMinimumLeading(GetBodyBegin(), end()); }

int CLinePart::GetInitialLeading() const {
    for (const CLinePart* at = this; at != nullptr; at = at->m_next) {
        const const_iterator body = at->GetBodyBegin();
        if (body != at->end())
            return at->GetLeading(body, std::next(body));
        if (at->m_paragraphEnd)
            break;
    }
    const CLinePart* last = GetLastInParagraph();
    if (last == nullptr || last->empty())
        return GetLeading(end(), end());
    return last->GetLeading(last->begin(), std::next(last->begin()));
}

// ---- spacing and rules --------------------------------------------------------------------------------

// The paragraph's setting first: finding the formatting paragraph's start walks its lines.
int CLinePart::GetLineAboveSpace() const {
    const int space = SpaceNeeded(Atts().GetLineAtt(ParaAtt::LineAbove));
    return space != 0 && IsFormattingParagraphStart() ? space : 0;
}

int CLinePart::GetLineBelowSpace() const {
    return m_paragraphEnd ? SpaceNeeded(Atts().GetLineAtt(ParaAtt::LineBelow)) : 0;
}

int CLinePart::GetSpaceBefore() const {
    const int space = Atts().Get(ParaInt::SpaceBefore);
    return space != 0 && IsFormattingParagraphStart() ? space : 0;
}

int CLinePart::GetSpaceAfter() const { return m_paragraphEnd ? Atts().Get(ParaInt::SpaceAfter) : 0; }

int CLinePart::GetBorderHeightBefore() const { return GetLineAboveSpace(); }

int CLinePart::GetBorderHeightAfter(const CColumn* column) const {
    return SaturatedAdd(GetIgnoredColumnBreakAdvance(column), GetLineBelowSpace());
}

int CLinePart::GetIgnoredColumnBreakAdvance(const CColumn* column) const {
    const Break::Type type = GetBreakType();
    if (type == Break::None || type == Break::Line || column == nullptr)
        return 0;
    return column->IsIgnoreColumnBreakRequests() ? GetLeading() : 0;
}

// ---- column and line advances --------------------------------------------------------------------------

int CLinePart::GetColumnTopAdvance() const {
    const CVantri* vantri = m_layout != nullptr ? m_layout->GetVantri() : nullptr;
    const const_iterator body = GetBodyBegin();
    if ((vantri != nullptr && vantri->IsNote()) || body == end())
        return 0;
    const CGlyphAtts* atts = body->GetAtts();
    return std::max(0, SaturatedAdd(atts->Get(GlyphInt::Height), -std::int64_t(atts->GetAscent())));
}

int CLinePart::GetFlowBoxAdvance() const {
    if (Atts().Get(ParaBool::InitialBaselineAtHeight))
        return 0;
    const CLinePart* first = GetFirstInWholeLine();
    if (first == nullptr)
        return 0;
    const CLinePart* last = first->GetLastInWholeLine();
    std::int64_t lowest = m_flowBox.bottom;
    for (const CLinePart* at = first; at != nullptr; at = at->m_next) {
        lowest = std::max(lowest, std::int64_t(at->m_baseline) + at->GetDescent(at->GetBodyBegin(), at->end()));
        if (at == last)
            break;
    }
    return SaturateToInt(lowest - m_flowBox.bottom);
}

int CLinePart::GetMinimumAdvance(const CColumn* column, const CRawLeadingAndAdvances& raw) const {
    const int ignored = GetIgnoredColumnBreakAdvance(column);
    const int below = GetLineBelowSpace();
    const bool withAdvances = Atts().Get(ParaBool::LeadingIncludesAdvances);
    const int leading = std::int64_t(ignored) + below == 0 ? std::max(1, Atts().GetMinimumLeading(raw.rawLeading))
                                                          : std::max(1, Atts().GetLeading(raw.rawLeading));
    std::int64_t advance = std::max(leading, GetDropCapAscent());
    if (withAdvances)
        advance += std::int64_t(raw.advances.up) + raw.advances.down;
    advance += std::int64_t(GetLineAboveSpace()) + below + ignored;
    return std::max(1, SaturateToInt(advance));
}

} // namespace Vantri
