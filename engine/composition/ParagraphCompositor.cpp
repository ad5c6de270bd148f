/*
 * Places a paragraph group line by line into columns, retrying each line until it fits or is given
 * up. ComposeParagraph and ComposeFrom set m_currentLine, the text still to place, and call
 * PlaceLine until it is null or a restart is pending. PlaceLine has TryPlaceLine shape, break and
 * position one whole line; on failure it moves the line area down or asks the compositor for
 * another column. BeginLineArea must run after a line is finished or the column changes, because
 * m_lineArea and m_baseline are derived from what the current column holds.
 */
#include "composition/ParagraphCompositor.h"

#include "attributes/ParaAtts.h"
#include "composition/Compositor.h"
#include "composition/FieldExpander.h"
#include "composition/NotePlacer.h"
#include "composition/Reports.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

bool IsColumnBreakGlyph(const CGlyph* glyph) {
    const Break::Type type = glyph->GetBreakType();
    return type != Break::Line && type != Break::None;
}

// The column's last part that starts a whole line; end() without one.
CColumn::iterator LastWholeLineStart(const CColumn* column) {
    for (auto it = column->end(); it != column->begin(); --it) {
        if ((*std::prev(it))->IsWholeLineStart())
            return std::prev(it);
    }
    return column->end();
}

} // namespace

IParagraphCompositor::~IParagraphCompositor() = default;

CParagraphCompositorBase::~CParagraphCompositorBase() = default;

CLayout* CParagraphCompositorBase::GetLayout() const { return m_compositor->GetLayout(); }

CColumn* CParagraphCompositorBase::GetCurrentColumn() const { return m_compositor->GetCurrentColumn(); }

bool CParagraphCompositorBase::IsRestartPending() const { return m_compositor->IsRestartPending(); }

// ---- the group ---------------------------------------------------------------------------------------

void CParagraphCompositorBase::ComposeParagraph(CParagraph* group) {
    m_currentLine = GetLayout()->GetFieldExpander()->ExpandCombinedParagraph(group);
    PrepareExpandedLine();
    BeginLineArea();
    while (!IsRestartPending() && m_currentLine != nullptr)
        PlaceLine();
}

void CParagraphCompositorBase::ComposeFrom(CParagraph*, CLinePart* line) {
    m_currentLine = line;
    // Parts leave their columns while they are still linked, before Unbreak joins them back into
    // the first one.
    for (CLinePart* at = line; at != nullptr; at = at->IsParagraphEnd() ? nullptr : at->GetNextLine()) {
        if (CColumn* column = at->GetColumn())
            column->Remove(at);
    }
    if (CColumn* column = GetCurrentColumn())
        column->SetComposedEnd(nullptr);
    Unbreak(line);
    ReexpandCurrentLine();
    BeginLineArea();
    while (!IsRestartPending() && m_currentLine != nullptr)
        PlaceLine();
}

void CParagraphCompositorBase::ReexpandCurrentLine() {
    if (m_currentLine != nullptr)
        GetLayout()->GetFieldExpander()->Reexpand(m_currentLine);
}

void CParagraphCompositorBase::DiscardCurrentLine() {
    if (m_currentLine == nullptr)
        return;
    if (CLinePart* previous = m_currentLine->GetPrevLine())
        previous->SetNextLine(nullptr);
    // m_currentLine is cleared first, which ends the placing loops, and the next part is read
    // before its predecessor is deleted.
    for (CLinePart* at = std::exchange(m_currentLine, nullptr); at != nullptr;)
        delete std::exchange(at, at->GetNextLine());
}

// ---- the line area -----------------------------------------------------------------------------------

void CParagraphCompositorBase::BeginLineArea() {
    const CColumn* column = GetCurrentColumn();
    if (column == nullptr) {
        m_lineArea.SetRectEmpty();
        m_baseline = 0;
        return;
    }
    m_lineArea = column->GetFlowBox();
    if (!column->HasText()) {
        m_lineArea.top = SaturatedAdd(m_lineArea.top, column->GetVAlignAdvances().topOffset);
        if (const CNotePlacer* placer = GetLayout()->GetNotePlacerIfAny())
            m_lineArea.top = SaturatedAdd(m_lineArea.top, placer->GetColumnTopAdvance(column));
        // Taken before the line's own column-top advance is added, so that advance moves the
        // area's top but not the baseline.
        m_baseline = m_lineArea.top;
        if (m_currentLine != nullptr)
            m_lineArea.top = SaturatedAdd(m_lineArea.top, m_currentLine->GetColumnTopAdvance());
        return;
    }
    const CLinePart* last = column->GetLastLine();
    m_lineArea.top = last->GetFlowBox().bottom;
    m_baseline = last->GetAdvancedBaseline();
    // The larger of the two spaces separates paragraphs, not their sum.
    const int after = last->GetSpaceAfter();
    // A space after of 12 and a space before of 6 move the area by 12. With no pending line only
    // the space after counts; ComposeParagraph computes the area anew for the next group, so
    // nothing is added twice.
    const int before = m_currentLine != nullptr ? m_currentLine->GetSpaceBefore() : 0;
    MoveLineAreaDown(std::max(after, before));
}

void CParagraphCompositorBase::MoveLineAreaDown(int distance) {
    m_lineArea.top = SaturatedAdd(m_lineArea.top, distance);
    m_baseline = SaturatedAdd(m_baseline, distance);
}

// ---- one whole line ----------------------------------------------------------------------------------

bool CParagraphCompositorBase::HasBoxForText() const {
    const int indent = m_lineShape.GetStartIndent();
    const auto& boxes = m_lineShape.GetPartBoxes();
    return std::any_of(boxes.begin(), boxes.end(), [indent](const CLinePartBox& box) {
        // Widened so that extreme edges cannot overflow. A box from 100 to 300 with an indent of
        // 200 leaves no room, as its width must exceed the indent.
        return std::int64_t(box.GetRight()) - box.GetLeft() > indent;
    });
}

// A line whose first visible glyph breaks the column is placed wherever it starts.
bool CParagraphCompositorBase::FitsArea(int bottom) const {
    // From overset level 2 on, only the line's top must lie within the area, so its bottom may
    // hang below.
    const int reach = m_lineShape.GetOversetLevel() >= 2 ? m_lineShape.GetTop() : bottom;
    if (reach <= m_lineArea.bottom)
        return true;
    const auto first = static_cast<const CLinePart*>(m_currentLine)->GetFirstVisible();
    return first != m_currentLine->end() && IsColumnBreakGlyph(first->GetGlyph());
}

bool CParagraphCompositorBase::PrepareLineShape() {
    m_lineShape.Init(m_baseline, m_currentLine, GetCurrentColumn(), m_compositor->GetRepeatCounter(), m_lineArea);
    m_lineShape.ResetPartBoxes();
    m_shapeBottom = m_lineShape.GetBottom();
    return HasBoxForText() && FitsArea(m_shapeBottom);
}

bool CParagraphCompositorBase::BreakInBox(CLinePartBox& box) {
    m_lineShape.ForgetMeasures();
    // Text broken for another box is joined again first, so the new break can draw on all of it.
    if (m_currentLine->IsBroken())
        Unbreak(m_currentLine);
    if (!box.HasWidth())
        return false;
    m_currentLine->SetFromPartBox(box);
    m_currentLine->SetComposed(CLinePart::Positioned);
    return BreakLine(m_currentLine);
}

bool CParagraphCompositorBase::TryPlaceLine() {
    if (GetCurrentColumn() == nullptr || !PrepareLineShape())
        return false;
    if (!BreakInBox(m_lineShape.GetPartBoxes().front()))
        return false;
    const CLinePart::CRawLeadingAndAdvances raw = m_currentLine->GetRawMeasures();
    m_lineShape.KeepMeasures(m_currentLine, raw);
    // The first break supplies real measures, so the area test of PrepareLineShape is repeated
    // with the line's least advance before any part enters the column.
    m_shapeBottom = SaturatedAdd(m_lineShape.GetTop(), m_currentLine->GetMinimumAdvance(GetCurrentColumn(), raw));
    m_lineShape.SetBottom(m_shapeBottom);
    if (!FitsArea(m_shapeBottom))
        return false;
    return PlaceAndFit() && ProcessPlacedGlyphs();
}

bool CParagraphCompositorBase::ShouldMoveDown() const {
    // An area with no height left sends the line to the next column. Otherwise moving down is
    // worth trying only where a drop cap, a wrap shape or an irregular frame may leave more room
    // further down.
    if (m_lineArea.Height() <= 0)
        return false;
    if (m_lineShape.IsBesideDropCap() && !m_currentLine->IsFormattingParagraphStart())
        return true;
    if (m_lineShape.IsWrapped())
        return true;
    CColumn* column = GetCurrentColumn();
    return column->GetFrame()->IsIrregularFlowShape(column) && column->HasInsideFlowShapeBelow(m_lineShape.GetTop());
}

// The move-down loop is capped, and so are the columns one line may try: a line that fits
// nowhere is reported and given up rather than composed for ever.
void CParagraphCompositorBase::PlaceLine() {
    int movesDown = 0;
    for (int columns = 0; columns < c_maxColumns;) {
        if (TryPlaceLine()) {
            FinishLine();
            return;
        }
        if (IsRestartPending() || m_currentLine == nullptr)
            return;
        if (GetCurrentColumn() != nullptr && movesDown < c_maxMoveDown && ShouldMoveDown()) {
            ++movesDown;
            MoveLineAreaDown(m_currentLine->GetInitialLeading());
            continue;
        }
        // With 1000 moves used up in this column the limit is reported; the count starts again for
        // the next column, of which 64 may be tried.
        Verify(movesDown < c_maxMoveDown, c_paragraphCompositorMoveDownLimit);
        movesDown = 0;
        ++columns;
        m_compositor->NextColumn(true);
        BeginLineArea();
        if (IsRestartPending() || m_currentLine == nullptr)
            return;
    }
    Verify(false, c_paragraphCompositorLineNotPlaced);
    DiscardCurrentLine();
}

void CParagraphCompositorBase::FinishLine() {
    CColumn* column = GetCurrentColumn();
    column->AdvanceVAlignLine();
    const std::vector<CLinePartBox*> placed = m_lineShape.GetPlacedBoxes();
    for (CLinePartBox* box : placed)
        box->GetLinePart()->ReduceCapacity();
    // At least one box is placed here, because TryPlaceLine succeeds only after PlaceInBoxes has
    // filled one. The break may change the current column, so the area is computed afterwards.
    m_compositor->BreakToColumn(placed.back()->GetLinePart()->GetBreakType());
    BeginLineArea();
}

// Past a few repeats, and past the first overflow column, shapes no longer cut lines: text that
// cannot get around them is set plainly rather than composed for ever.
bool CParagraphCompositorBase::AreWrapShapesApplied() const {
    return m_compositor->GetRepeatCounter() < 3 &&
           m_compositor->GetCurrentColumnIndex() <= m_compositor->GetLayout()->client_size();
}

bool CParagraphCompositorBase::FitWrapShapes() {
    // The flags describe this fitting only, not one for an earlier height.
    m_lineShape.SetWrapped(false);
    m_lineShape.SetInside(false);
    if (AreWrapShapesApplied())
        GetCurrentColumn()->ApplyWrapShapes(&m_lineShape);
    m_lineShape.FitDropCap();
    return HasBoxForText();
}

bool CParagraphCompositorBase::PlaceAndFit() {
    if (!FitWrapShapes())
        return false;
    const int height = m_shapeBottom - m_lineShape.GetTop();
    if (!PlaceInBoxes())
        return false;
    m_lineShape.PositionLineParts();
    // Fitted for an estimate: once more for the real height.
    if (m_lineShape.GetBottom() - m_lineShape.GetTop() < height) {
        // With an estimate of 14 and a real height of 12 the line is taken back and fitted again,
        // as a lower line may clear a shape the taller one touched. The second fitting is not
        // compared again, so this cannot loop.
        Unplace();
        if (!FitWrapShapes() || !PlaceInBoxes())
            return false;
        m_lineShape.PositionLineParts();
    }
    m_lineShape.JustifyAll(m_compositor->IsArtisticWidth());
    return true;
}

bool CParagraphCompositorBase::PlaceInBoxes() {
    CColumn* column = GetCurrentColumn();
    for (CLinePartBox& box : m_lineShape.GetPartBoxes()) {
        if (m_currentLine == nullptr)
            break;
        // A part already wrapped to this box keeps its break; otherwise it is broken anew, and a
        // box in which no break fits is left empty for the removal below.
        if (!m_currentLine->IsWrappedTo(column, box) && !BreakInBox(box))
            continue;
        CLinePart* line = m_currentLine;
        box.SetLinePart(line);
        column->Append(line);
        m_currentLine = line->IsParagraphEnd() ? nullptr : line->GetNextLine();
        if (line->IsHardLineEnd())
            break;
    }
    auto& boxes = m_lineShape.GetPartBoxes();
    for (auto it = boxes.end(); it != boxes.begin();) {
        --it;
        // Erasing yields the box after the gap, so the next step back reaches the one before it:
        // from A, B, C with B empty, erasing B gives C and the loop goes on to A.
        if (it->GetLinePart() == nullptr)
            it = m_lineShape.EraseBoxes(it, std::next(it));
    }
    return !boxes.empty();
}

void CParagraphCompositorBase::Unplace() {
    auto& boxes = m_lineShape.GetPartBoxes();
    CLinePart* first = boxes.empty() ? nullptr : boxes.front().GetLinePart();
    if (first != nullptr && first != m_currentLine) {
        CColumn* column = GetCurrentColumn();
        // A whole line can span several parts, one for each filled box, so everything from its
        // first part to the column's end goes.
        column->Remove(LastWholeLineStart(column), column->end());
        for (CLinePart* at = first; at != nullptr && at != m_currentLine;) {
            at->SetAlignIndent(0);
            // The parts stay broken and linked, so PlaceInBoxes can reuse a break if the box still
            // matches.
            at->SetComposed(CLinePart::Broken);
            at = at->IsParagraphEnd() ? nullptr : at->GetNextLine();
        }
        // Placing has moved m_currentLine past these parts, to null if the paragraph ended; it
        // returns to the first, so the line is pending again.
        m_currentLine = first;
    }
    m_lineShape.ResetPartBoxes();
}

} // namespace Vantri
