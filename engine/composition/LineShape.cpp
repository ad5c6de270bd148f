/*
 * Frames one line at a time: Init takes the line part and its area, prepares a drop cap, estimates
 * the height and derives the indents. Boxes then come from ResetPartBoxes or from outside, are
 * split by FitDropCap on a drop-cap line, and receive their line parts from the caller.
 * PositionLineParts measures the filled boxes, writes the metrics into their parts and replaces
 * the estimated bottom. The drop-cap fields survive Init on later lines of a paragraph, so its
 * first line has to go through the shape before the lines beside the cap.
 */
#include "composition/LineShape.h"

#include "attributes/Delta.h"
#include "attributes/DropCapAtts.h"
#include "attributes/ListAtt.h"
#include "composition/LineJustifier.h"
#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/LinePart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Vantri {

namespace {

// A part with no visible state has no break to look at and gives false.
bool IsBreakOtherThanLine(const CLinePart* line) {
    const CLinePart::const_iterator last = line->GetLastVisible();
    if (last == line->end())
        return false;
    const Break::Type type = last->GetBreakType();
    return type != Break::None && type != Break::Line;
}

} // namespace

CLineShape::CLineShape(const CLineShape& other)
    : m_line(other.m_line), m_column(other.m_column), m_areaBottom(other.m_areaBottom),
      m_oversetLevel(other.m_oversetLevel), m_leftEdge(other.m_leftEdge), m_top(other.m_top),
      m_rightEdge(other.m_rightEdge), m_bottom(other.m_bottom), m_referenceOffset(other.m_referenceOffset),
      m_leftIndent(other.m_leftIndent), m_rightIndent(other.m_rightIndent), m_startIndent(other.m_startIndent),
      m_dropCapAscent(other.m_dropCapAscent), m_dropCapHeight(other.m_dropCapHeight),
      m_dropCapRight(other.m_dropCapRight), m_inside(other.m_inside), m_wrapped(other.m_wrapped) {
    // The boxes are rebuilt rather than copied, since copies would still point at the other shape.
    // The kept measures stay at their defaults, so the new shape measures its parts afresh.
    m_boxes.reserve(other.m_boxes.size());
    for (const CLinePartBox& box : other.m_boxes)
        InsertPartBox(m_boxes.end(), box.GetLeft(), box.GetRight());
}

CLinePart::const_iterator CLineShape::CBegin() const { return std::as_const(*m_line).begin(); }

CLinePart::const_iterator CLineShape::CEnd() const { return std::as_const(*m_line).end(); }

const CParaAtts& CLineShape::Para() const { return *m_line->GetParaAtts(); }

double CLineShape::Precision() const { return m_line->GetTargetPrecision(); }

int CLineShape::Quantise(double value) const { return Platform::Quantise(value, Precision()); }

bool CLineShape::IsDropCapLine(const CLinePart* line) {
    // A null part gives false, so the question can be asked of a shape that has not been through
    // Init.
    return line != nullptr && line->GetParaAtts()->Get(ParaInt::DropCapType) != 0 &&
           line->IsFormattingParagraphStart() && line->IsParagraphFormattable();
}

// ---- the extent and the indents ---------------------------------------------------------------------------

void CLineShape::Init(int y, CLinePart* line, CColumn* column, int oversetLevel, const CRect& area) {
    m_boxes.clear();
    ForgetMeasures();
    m_inside = false;
    m_wrapped = false;
    m_line = line;
    m_column = column;
    m_oversetLevel = oversetLevel;
    m_areaBottom = area.bottom;
    // The distance from the area's top down to y: with y at 120 and the top at 100 it is 20.
    // PrepareDropCap reads it, so it has to be set first.
    m_referenceOffset = SaturatedAdd(y, -std::int64_t(area.top));
    // Later lines skip this and keep the values of the paragraph's first line. It comes before the
    // height and the extent because both use the cap's size.
    if (line->IsParagraphStart())
        PrepareDropCap();
    m_top = area.top;
    m_bottom = SaturatedAdd(m_top, EstimateHeight());
    SetExtent(area.left, area.right);
}

// At overset level 4 the line has no left or start indent; its right indent follows the rule.
void CLineShape::SetExtent(int left, int right) {
    m_leftEdge = left;
    // A right edge left of the left one gives an extent of no width rather than a negative one.
    m_rightEdge = std::max(left, right);
    if (m_oversetLevel >= 4) {
        m_leftIndent = 0;
        m_startIndent = 0;
    } else if (IsBesideDropCap()) {
        SetDropCapIndents();
    } else {
        SetIndents();
    }
    // The right indent may take no more than the left indent leaves. In an extent from 0 to 100
    // with a left indent of 30, a right indent of 90 is cut to 70. A negative right indent passes
    // through and widens the line.
    const std::int64_t room = std::int64_t(m_rightEdge) - m_leftIndent - m_leftEdge;
    m_rightIndent = SaturateToInt(std::min<std::int64_t>(Para().Get(ParaInt::RightIndent), room));
}

// The left indent holds for the whole line, while the start indent is extra room before the first
// text. Later lines of the paragraph have no start indent.
void CLineShape::SetIndents() {
    const int left = std::max(Para().Get(ParaInt::LeftIndent), 0);
    if (!m_line->IsFormattingParagraphStart()) {
        m_leftIndent = left;
        m_startIndent = 0;
        return;
    }
    const CListAtt* list = Para().GetListAtt(Para().Get(ParaInt::IndentLevel));
    // On the first line of a list item that is not left aligned, both indents are dropped.
    if (list != nullptr && list->GetType() != 0 && list->GetAlign() != Align::Left) {
        m_leftIndent = 0;
        m_startIndent = 0;
        return;
    }
    // The first indent counts from the left indent. With a left indent of 20, a first indent of 15
    // gives left 20 and start 15; a hanging one of -10 gives left 10 and start 0. A sum below 0
    // stops at the edge.
    const std::int64_t first = std::max<std::int64_t>(std::int64_t(Para().Get(ParaInt::FirstIndent)) + left, 0);
    m_startIndent = SaturateToInt(std::max<std::int64_t>(first - left, 0));
    m_leftIndent = SaturateToInt(first - m_startIndent);
}

// With type 2 just the first line counts as beside the cap. With type 1 so do later lines in the
// same column whose top is still above the bottom of the first line's flow box, so m_top must be
// current before the indents are set.
bool CLineShape::IsBesideDropCap() const {
    switch (Para().Get(ParaInt::DropCapType)) {
    case 2:
        return m_line->GetFirstInFormattingParagraph() == m_line;
    case 1: {
        const CLinePart* first = m_line->GetFirstInFormattingParagraph();
        return first == m_line || (first != nullptr && first->GetColumn() == m_column &&
                                   m_top < first->GetFlowBox().bottom);
    }
    default:
        return false;
    }
}

int CLineShape::GetDropCapBoxWidth() const {
    const CLinePart* first = m_line->GetFirstInFormattingParagraph();
    // Without a first line to ask, the current line's own cap is measured.
    if (first == nullptr)
        first = m_line;
    return SaturatedAdd(first->GetDropCapWidth(), -std::int64_t(first->GetOpticalLeftOutdent()));
}

void CLineShape::SetDropCapIndents() {
    const int left = std::max(Para().Get(ParaInt::LeftIndent), 0);
    if (m_line->IsFormattingParagraphStart()) {
        // Here the cap includes its gap to the text. Take a cap of 40, a gap of 5, a left indent
        // of 20 and a first indent of 10: the line gets left 20 and start 10, and the text edge
        // lies 65 from the left edge. With the hanging option the first position drops from 30 to
        // 0, and the text edge lies at 45.
        const std::int64_t cap = std::int64_t(GetDropCapBoxWidth()) + std::max(Para().Get(ParaInt::DropCapIndent), 0);
        std::int64_t first = std::max<std::int64_t>(std::int64_t(Para().Get(ParaInt::FirstIndent)) + left, 0);
        if (Para().Get(ParaBool::IsDropCapHangingIndent))
            first = std::max<std::int64_t>(first - cap, 0);
        m_startIndent = SaturateToInt(std::max<std::int64_t>(first - left, 0));
        m_leftIndent = SaturateToInt(first - m_startIndent);
        // This is a first value; FitDropCap overwrites it once the cap has a box.
        m_dropCapRight = SaturatedAdd(m_leftEdge, std::max(first, m_leftIndent + cap));
        return;
    }
    m_startIndent = 0;
    // Later lines start where the first line left the cap's right side, or at their own left
    // indent if that is further in. The stored edge is absolute, so the current left edge is taken
    // off.
    m_leftIndent = SaturateToInt(std::max<std::int64_t>(left, std::int64_t(m_dropCapRight) - m_leftEdge));
}

int CLineShape::GetIndentedRight() const { return SaturatedAdd(m_rightEdge, -std::int64_t(m_rightIndent)); }

// ---- part boxes -----------------------------------------------------------------------------------------------

void CLineShape::ResetPartBoxes() {
    m_boxes.clear();
    ForgetMeasures();
    // The start indent counts in the test for room but not in the box, because the box adds it
    // itself when asked for its indent. From 0 to 100 with left 20, start 10 and right 10, the box
    // runs from 20 to 90.
    const std::int64_t indents = std::int64_t(m_startIndent) + m_leftIndent + m_rightIndent;
    if (std::int64_t(m_rightEdge) - m_leftEdge > indents)
        InsertPartBox(m_boxes.end(), SaturatedAdd(m_leftEdge, m_leftIndent), GetIndentedRight());
}

// True when the boxes are just what ResetPartBoxes would make, which includes having none when the
// indents use up the extent.
bool CLineShape::IsFullWidth() const {
    if (m_boxes.empty())
        return std::int64_t(m_startIndent) + m_leftIndent + m_rightIndent >= std::int64_t(m_rightEdge) - m_leftEdge;
    if (m_boxes.size() != 1)
        return false;
    const CLinePartBox& box = m_boxes.front();
    return box.GetLeft() == SaturatedAdd(m_leftEdge, m_leftIndent) && box.GetRight() == GetIndentedRight();
}

// An insertion can move the boxes in memory, so iterators and box pointers taken earlier must not
// be used after it.
CLineShape::iterator CLineShape::InsertPartBox(iterator at, int left, int right) {
    return m_boxes.insert(at, CLinePartBox(left, right, this));
}

// The pointers lead into m_boxes and hold until a box is added or removed. Empty boxes are left
// out, so neighbours in the result need not be neighbours on the line.
std::vector<CLinePartBox*> CLineShape::GetPlacedBoxes() {
    std::vector<CLinePartBox*> placed;
    for (CLinePartBox& box : m_boxes) {
        if (box.GetLinePart() != nullptr)
            placed.push_back(&box);
    }
    return placed;
}

// Looks for the leftmost box that holds the start indent, the cap and the gap. With a start indent
// of 10, a cap of 40 and a gap of 5, a box from 20 to 200 becomes a cap box from 20 to 70 and a
// text box from 75 to 200. At overset level 4 and above the boxes stay as they are.
void CLineShape::FitDropCap() {
    if (!IsDropCapLine() || m_oversetLevel >= 4)
        return;
    ForgetMeasures();
    const std::int64_t cap = GetDropCapBoxWidth();
    const std::int64_t gap = std::max(Para().Get(ParaInt::DropCapIndent), 0);
    const auto fits = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const CLinePartBox& box) {
        return std::int64_t(box.GetRight()) - box.GetLeft() >= m_startIndent + gap + cap;
    });
    if (fits == m_boxes.end()) {
        m_boxes.clear();
        return;
    }
    // The bounds are read before the erase, which ends the life of the box they come from.
    const int left = fits->GetLeft();
    const int right = fits->GetRight();
    // The boxes to the left go too, so that no text can be laid ahead of the cap.
    m_boxes.erase(m_boxes.begin(), std::next(fits));
    const int capRight = SaturateToInt(std::int64_t(left) + m_startIndent + cap);
    const int textLeft = SaturatedAdd(capRight, gap);
    const iterator text = InsertPartBox(m_boxes.begin(), textLeft, right);
    // Inserting at the text box puts the cap before it. The cap box starts at the old left edge
    // without the start indent, which the box adds itself.
    InsertPartBox(text, left, capRight);
    // The lines beside the cap take their left indent from this value.
    m_dropCapRight = textLeft;
}

void CLineShape::JustifyAll(bool skip) {
    CLineJustifier justifier(skip);
    for (CLinePartBox& box : m_boxes) {
        if (CLinePart* line = box.GetLinePart())
            justifier.Justify(line);
    }
}

// ---- the drop cap ----------------------------------------------------------------------------------------------

void CLineShape::PrepareDropCap() {
    if (Para().Get(ParaInt::DropCapType) == 0) {
        // -1 marks a paragraph without a drop cap and clears what an earlier paragraph left here.
        m_dropCapAscent = -1;
        m_dropCapHeight = -1;
        m_dropCapRight = -1;
        return;
    }
    // The cap's bounds are held as offsets, and iterators are made anew from them after the calls
    // to Apply that change the line's states.
    const int begin = int(m_line->GetDropCapBegin() - CBegin());
    const int end = int(m_line->GetDropCapEnd(m_line->GetDropCapBegin()) - CBegin());
    const auto* atts = DynamicDownCast<CDropCapAtts>(Para().Get(ParaAtt::DropCap));
    // The cap's own attributes go on before anything is measured, since the heights and ascents
    // below depend on them.
    if (atts != nullptr && atts->Get() != nullptr)
        m_line->Apply(m_line->begin() + begin, m_line->begin() + end, atts->Get());
    // The mark runs from the start of the line, so states ahead of the cap carry it as well. It
    // must be set before ComputeDropCapHeight, which finds the first text after the cap by its
    // absence.
    m_line->Apply(m_line->begin(), m_line->begin() + end, Delta(GlyphBool::IsLayDropCap, true).get());
    const int target = ComputeDropCapHeight(begin, end);
    int height = 1;
    int ascent = -1;
    for (int i = begin; i < end; ++i) {
        const CLinePart::const_iterator it = CBegin() + i;
        // Placeholders and states that leave no mark would distort the cap's measures.
        if (it->GetGlyph()->AsPlaceHolder() != nullptr || !it->Get(GlyphMask::Marking))
            continue;
        height = std::max(height, m_line->GetHeight(it, std::next(it)));
        ascent = std::max(ascent, m_line->GetGlyphAscent(it, std::next(it)));
    }
    // With no ascent to scale by, the height stands in for it, which also keeps the divisor below
    // above 0.
    if (ascent <= 0)
        ascent = height;
    const int leading = m_line->GetInternalLeading(CBegin() + end, CEnd());
    // The glyph height is scaled so that the cap's ascent grows to the target less the internal
    // leading of the text after it. A height of 12 with an ascent of 9, a target of 40 and a
    // leading of 4 gives 12 * 36 / 9 = 48. A result of 0 or less leaves the size alone.
    const int size = MulDiv(height, SaturatedAdd(target, -std::int64_t(leading)), ascent);
    if (size > 0)
        m_line->Apply(m_line->begin() + begin, m_line->begin() + end, Delta(GlyphInt::Height, size).get());
}

// The search runs on into the following lines, because the cap may fill its part, and stops after
// the paragraph's last part. If every state belongs to the cap, the first state of that last part
// answers, or 0 if it is empty.
int CLineShape::GetAscentAfterDropCap() const {
    const CLinePart* last = m_line->GetLastInParagraph();
    for (const CLinePart* part = m_line; part != nullptr; part = part->GetNextLine()) {
        for (const CLayGlyphState& state : *part) {
            if (!state.Get(GlyphBool::IsLayDropCap))
                return state.GetAtts()->GetAscent();
        }
        if (part == last)
            break;
    }
    return last != nullptr && !last->empty() ? last->GetState(0).GetAtts()->GetAscent() : 0;
}

// The target reaches from the baseline of the last line beside the cap to the top of the first
// line's text. For 3 lines with a leading of 14, a text ascent of 10 and a border of 2, the target
// is 2 * 14 + 10 = 38 and the height 3 * 14 + 2 = 44.
int CLineShape::ComputeDropCapHeight(int begin, int end) {
    const std::int64_t lines = std::max(Para().Get(ParaInt::DropCapLineCount), 1);
    const std::int64_t leading = m_line->GetInitialLeading();
    const std::int64_t above = m_line->GetBorderHeightBefore();
    const std::int64_t target = (lines - 1) * leading + GetAscentAfterDropCap();
    m_dropCapHeight = SaturateToInt(lines * leading + above);
    m_dropCapAscent = Para().Get(ParaBool::InitialBaselineAtHeight) ? SaturateToInt(target + above)
                                                                     : SaturatedAdd(m_referenceOffset, m_dropCapHeight);
    // The cap's present glyph ascent is a floor for all three values, so the cap is not squeezed
    // below it.
    const int glyphs = m_line->GetGlyphAscent(CBegin() + begin, CBegin() + end);
    m_dropCapAscent = std::max(m_dropCapAscent, glyphs);
    m_dropCapHeight = std::max(m_dropCapHeight, glyphs);
    return std::max(SaturateToInt(target), glyphs);
}

// ---- vertical metrics ------------------------------------------------------------------------------------------

int CLineShape::EstimateHeight() const {
    if (IsDropCapLine())
        return m_dropCapHeight;
    CLinePart::const_iterator glyph = m_line->GetFirstVisibleMarking();
    if (glyph == CEnd())
        glyph = std::as_const(*m_line).GetFirstVisible();
    if (glyph == CEnd())
        return m_line->GetBorderHeightBefore();
    const CLinePart::const_iterator next = std::next(glyph);
    std::int64_t height = m_line->GetMinimumLeading(glyph, next);
    if (Para().Get(ParaBool::LeadingIncludesAdvances)) {
        const CLinePart::CGlyphAdvances advances = m_line->GetTotalGlyphAdvances(glyph, next);
        height += std::int64_t(advances.up) + advances.down;
    }
    height += m_line->GetBorderHeightBefore();
    return SaturateToInt(height);
}

// Where the text stops while still beside a type 1 cap, the last line must reach down to the cap's
// bottom. With that bottom at 144, the line's top at 130 and no border it gives 14. Elsewhere it
// gives 0, as more lines may follow beside the cap.
int CLineShape::GetDropCapOverhang(const CLinePart* last) const {
    const CLinePart::const_iterator visible = last->GetLastVisible();
    const bool plainEnd = visible == std::as_const(*last).end() || !IsBreakOtherThanLine(last);
    if (plainEnd && !last->IsParagraphEnd() && m_oversetLevel < 4)
        return 0;
    const CLinePart* first = last->GetFirstInFormattingParagraph();
    if (first == nullptr || first->GetParaAtts()->Get(ParaInt::DropCapType) != 1 ||
        first->GetColumn() != last->GetColumn())
        return 0;
    return SaturateToInt(std::int64_t(last->GetBorderHeightAfter()) + first->GetFlowBox().bottom -
                         last->GetFlowBox().top);
}

// Both ends must hold line parts and lie in m_boxes, as the loop steps from one to the other in
// memory. Boxes between them may be empty.
CLineShape::CLineMetrics CLineShape::GetLineMetrics(const CLinePartBox* first, const CLinePartBox* last) const {
    const CLinePart* firstLine = first->GetLinePart();
    const CLinePart* lastLine = last->GetLinePart();
    std::int64_t head = firstLine->GetBorderHeightBefore();
    std::int64_t tail = lastLine->GetBorderHeightAfter(m_column);
    // Each measure is a pass over the glyphs, so only those the paragraph uses are taken.
    const bool withAdvances = Para().Get(ParaBool::LeadingIncludesAdvances);
    const bool baselineAtHeight = Para().Get(ParaBool::InitialBaselineAtHeight);
    int up = 0;
    int down = 0;
    int leading = 1;
    int ascent = 0;
    for (const CLinePartBox* box = first; box <= last; ++box) {
        const CLinePart* line = box->GetLinePart();
        if (line == nullptr)
            continue;
        // Kept measures count for just the part they were taken from, and while the advances
        // setting is the same as then.
        const bool kept = line == m_kept.line && m_kept.withAdvances == withAdvances;
        if (withAdvances) {
            const CLinePart::CLeadingAndAdvances measures =
                kept ? line->GetLeadingAndAdvances(m_kept.raw) : line->GetLeadingAndAdvances();
            up = std::max(up, measures.advances.up);
            down = std::max(down, measures.advances.down);
            leading = std::max(leading, measures.leading);
            ascent = std::max(ascent, measures.leadingAscent);
        } else {
            leading = std::max(leading, kept ? line->GetLeadingAndAdvances(m_kept.raw).leading : line->GetLeading());
            if (baselineAtHeight)
                ascent = std::max(ascent, line->GetLeadingAscent());
        }
    }
    if (withAdvances) {
        head += up;
        tail += down;
    }
    CLineMetrics metrics;
    // With a leading of 14, an ascent of 10, a head of 2 and no reference offset, the baseline
    // lies at 12 when it is set by the ascent and at 16 otherwise.
    const std::int64_t baseline =
        baselineAtHeight ? ascent + head : std::int64_t(m_referenceOffset) + leading + head;
    metrics.baselineOffset = Quantise(double(baseline));
    std::int64_t height = leading + head + tail + (m_column != nullptr ? m_column->GetCurrentPerLineAdvance() : 0);
    height = std::max<std::int64_t>(height, GetDropCapOverhang(lastLine));
    // The limit comes after the overhang, so below overset level 2 not even a drop cap pushes the
    // line past the area's bottom.
    if (m_oversetLevel < 2)
        height = std::min<std::int64_t>(height, std::int64_t(m_areaBottom) - m_top);
    metrics.height = Quantise(double(height));
    // Taken from the quantised height, so the rounding ends up here. It turns negative when the
    // limit above has cut into the leading.
    metrics.advanceAfterBaseline = Quantise(double(std::int64_t(metrics.height) - (leading + head)));
    return metrics;
}

void CLineShape::KeepMeasures(const CLinePart* line, const CLinePart::CRawLeadingAndAdvances& raw) {
    m_kept = CKeptMeasures{line, line->GetParaAtts()->Get(ParaBool::LeadingIncludesAdvances), raw};
}

CLineShape::CLineMetrics CLineShape::GetDropCapMetrics(bool onlyBox) const {
    std::int64_t height = m_dropCapHeight;
    // With text beside the cap, the text's metrics carry the line advance and the border after;
    // alone, the cap has to carry them.
    if (onlyBox)
        height += std::int64_t(m_column != nullptr ? m_column->GetCurrentPerLineAdvance() : 0) +
                  m_line->GetBorderHeightAfter(m_column);
    CLineMetrics metrics;
    metrics.baselineOffset = Quantise(m_dropCapAscent);
    metrics.height = Quantise(double(height));
    metrics.advanceAfterBaseline = SaturateToInt(std::int64_t(metrics.height) - m_dropCapHeight);
    return metrics;
}

void CLineShape::SetVerticalPositions(const CLinePartBox* first, const CLinePartBox* last,
                                      const CLineMetrics& metrics) {
    for (const CLinePartBox* box = first; box <= last; ++box) {
        if (CLinePart* line = box->GetLinePart())
            line->SetLineHeightMetrics(metrics.height, metrics.baselineOffset, metrics.advanceAfterBaseline);
    }
}

void CLineShape::PositionLineParts() {
    const std::vector<CLinePartBox*> placed = GetPlacedBoxes();
    // With nothing placed, m_bottom keeps its earlier value.
    if (placed.empty())
        return;
    const CLinePartBox* first = placed.front();
    const CLinePartBox* last = placed.back();
    if (!IsDropCapLine(first->GetLinePart())) {
        const CLineMetrics metrics = GetLineMetrics(first, last);
        SetVerticalPositions(first, last, metrics);
        m_bottom = SaturatedAdd(m_top, metrics.height);
        return;
    }
    const CLineMetrics cap = GetDropCapMetrics(placed.size() == 1);
    SetVerticalPositions(first, first, cap);
    if (placed.size() == 1) {
        m_bottom = SaturatedAdd(m_top, cap.height);
        return;
    }
    CLineMetrics text = GetLineMetrics(placed[1], last);
    // A type 2 cap shares its baseline with the text beside it, so the text is moved down and its
    // height grows as much. A cap ascent of 40 against a text baseline of 14 and height of 18
    // gives 40 and 44. Text that is already lower stays put.
    if (Para().Get(ParaInt::DropCapType) == 2) {
        const int grow = std::max(0, SaturatedAdd(m_dropCapAscent, -std::int64_t(text.baselineOffset)));
        text.baselineOffset = SaturatedAdd(text.baselineOffset, grow);
        text.height = SaturatedAdd(text.height, grow);
    }
    SetVerticalPositions(placed[1], last, text);
    // The bottom follows the text and not the taller cap, which leaves room for further lines
    // beside it.
    m_bottom = SaturatedAdd(m_top, text.height);
}

IWrapLine::CIntervals CLineShape::GetPartBoxExtents() const {
    CIntervals extents;
    extents.reserve(m_boxes.size());
    for (const CLinePartBox& box : m_boxes)
        extents.push_back({box.GetLeft(), box.GetRight()});
    return extents;
}

} // namespace Vantri
