// How a selection shows itself: its hide counts, the root's visible selections, the caret events
// and the drawing of its ranges on composed lines.
#include "model/Selection.h"

#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/SelectPos.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/Root.h"

#include <algorithm>
#include <cmath>

namespace Vantri {

namespace {

// Hiding adds 1, showing subtracts 1; only the step between 0 and 1 counts. Answers whether the
// count took that step.
bool StepHideCount(int& count, bool show) {
    // A count of 0 or below means shown. From 0, a hide gives 1 and answers true; a second hide
    // gives 2 and answers false. A show from 0 gives -1, so the next hide just returns to 0 and
    // also answers false.
    const bool wasShown = count <= 0;
    count += show ? -1 : 1;
    return wasShown != (count <= 0);
}

} // namespace

void CSelection::Show(bool show) {
    ShowHighlight(show);
    ShowCaret(show);
}

void CSelection::ShowHighlight(bool show) {
    if (StepHideCount(m_highlightHideCount, show))
        Draw();
}

bool CSelection::IsCaretComposed() const {
    const CLayout* layout = m_current.GetLayout();
    // The compositor's current paragraph is still being worked on: with current paragraph 5, a
    // caret in paragraph 4 counts as composed and one in paragraph 5 does not.
    return layout != nullptr && layout->HasCompositor() &&
           GetCaret().GetParagraph()->GetIndex() < layout->GetCompositor()->GetCurrentParagraph();
}

namespace {

// Without client columns the caret can never become composed in one; past the last one the
// compositor will not come back to it.
bool StaysUncomposed(const CLayout& layout) {
    const int clientColumns = layout.client_size();
    // With 3 client columns, a compositor at column index 3 has passed the last one (2 < 3), while
    // one at index 2 may still reach the caret.
    return clientColumns == 0 ||
           (layout.HasCompositor() && clientColumns - 1 < layout.GetCompositor()->GetCurrentColumnIndex());
}

} // namespace

void CSelection::HideForCommand() {
    m_hidingForCommand = true;
    // The destructor drops the flag on the way out, also when Show throws. ShowCaret reads it to
    // tell this hiding from others.
    struct CEnd {
        bool& hiding;
        ~CEnd() { hiding = false; }
    } end{m_hidingForCommand};
    Show(false);
}

void CSelection::LeaveShownList() {
    m_listedWhileHidden = false;
    // m_shownIn is cleared before the root is called, so a second call finds nothing to remove.
    if (CRoot* root = std::exchange(m_shownIn, nullptr))
        root->RemoveSelection(this);
}

void CSelection::JoinShownList() {
    CRoot* root = GetRoot();
    // The flag is used up here whatever the outcome. If the root has changed since the hiding, the
    // selection leaves the old list and joins the new one below.
    if (std::exchange(m_listedWhileHidden, false) && m_shownIn != nullptr && m_shownIn == root) {
        // Still listed: taken off and on again it would stand last.
        const CRoot::Selections& listed = root->GetSelections();
        if (!listed.empty() && listed.back() == this)
            return;
        if (std::find(listed.begin(), listed.end(), this) != listed.end())
            root->RemoveSelection(this);
        // Removing and appending puts the selection last, where a newly shown one stands.
        // m_shownIn already names this root and stays as it is.
        root->AppendSelection(this);
        return;
    }
    LeaveShownList();
    if (root != nullptr) {
        root->AppendSelection(this);
        m_shownIn = root;
    }
}

void CSelection::ShowCaret(bool show) {
    // Another hiding than the command's own: off the list, as the command's hiding would have left it.
    if (!show && m_listedWhileHidden && !m_hidingForCommand)
        LeaveShownList();
    // Nested hides and shows end here: the list and the caret events follow just the step between
    // shown and hidden.
    if (!StepHideCount(m_caretHideCount, show))
        return;
    if (show)
        JoinShownList();
    else if (m_hidingForCommand && m_shownIn != nullptr)
        m_listedWhileHidden = true;
    else
        LeaveShownList();
    const CLayout* layout = m_current.GetLayout();
    if (layout == nullptr)
        return;
    // The caret events go out once the caret is composed, or where it cannot become so.
    bool composed = IsCaretComposed();
    // The caret may still be composed later, so nothing is sent yet. Returning here leaves
    // m_caretMoved set, and the move is still to be announced.
    if (!composed && !StaysUncomposed(*layout))
        return;
    if (show && m_caretMoved) {
        // Cleared before the router is called, so a ShowCaret made from within OnChangeCaret does
        // not announce the same move again.
        m_caretMoved = false;
        if (CEventRouter* router = GetEventRouter()) {
            router->OnChangeCaret(this);
            // The host may have moved or composed the caret on hearing of it.
            composed = IsCaretComposed();
        }
    }
    // The layout is read anew from the current range, because the host may have changed it during
    // OnChangeCaret. An uncomposed caret gives an empty position, and then no show event goes out.
    const CLayPos caret = composed ? CLayPos(m_current.GetLayout(), GetCaret()) : CLayPos();
    if (caret.HasPosition() && caret.GetColumn() != nullptr && !caret.GetColumn()->IsOverflow()) {
        if (CEventRouter* router = GetEventRouter()) {
            const CShowCaretEvent event{caret.GetLine(), caret.GetIndex(), show};
            router->ShowCaret(&event);
        }
    }
}

// ---- on composed text ---------------------------------------------------------------------------

template <class F>
void CSelection::ForEachRange(F f) const {
    // Without a root no range is visited. Otherwise the further ranges come first and the current
    // one last.
    if (GetRoot() == nullptr)
        return;
    for (const CRange& range : m_further)
        f(range);
    f(m_current);
}

namespace {

CLayRange ComposedOf(const CLayout* layout, const CLogRange& range) {
    return layout != nullptr ? CLayRange(layout, range) : CLayRange();
}

} // namespace

CLayPos CSelection::GetLayCaret() const {
    // The caret is judged by how far the compositor has come, the anchor below by the layout's own
    // answer for its paragraph. Either gives an empty position where it is not composed.
    const CLayout* layout = m_current.GetLayout();
    return layout != nullptr && IsCaretComposed() ? CLayPos(layout, GetCaret()) : CLayPos();
}

CLayPos CSelection::GetLayAnchor() const {
    const CLayout* layout = m_current.GetLayout();
    const CLogPos& anchor = GetAnchor();
    return layout != nullptr && layout->IsComposed(anchor.GetParagraph()) ? CLayPos(layout, anchor) : CLayPos();
}

CLayRange CSelection::GetComposed() const { return ComposedOf(m_current.GetLayout(), m_current.GetCurrent()); }

CLayRange CSelection::GetComposed(int index) const {
    const CRange* range = RangeAt(index);
    return range != nullptr ? ComposedOf(range->GetLayout(), range->GetCurrent()) : CLayRange();
}

bool CSelection::IsCaretVisible() const {
    if (IsCaretHidden())
        return false;
    const CLayPos caret = GetLayCaret();
    return caret.HasPosition() && caret.GetLine()->GetComposed() == CLinePart::Composed &&
           caret.GetColumn() != nullptr && !caret.GetColumn()->IsOverflow();
}

bool CSelection::Contains(const CLinePart* line, CLinePart::const_iterator state) const {
    bool contains = false;
    ForEachRange([&](const CRange& range) {
        // Once one range contains the state, the test short-circuits and the remaining ranges are
        // no longer mapped to composed lines.
        contains = contains || (!range.empty() && ComposedOf(range.GetLayout(), range.GetCurrent()).Contains(line, state));
    });
    return contains;
}

bool CSelection::Contains(const CLayPos& position) const {
    const CLinePart* line = position.GetLine();
    // The index is checked before an iterator is made from it. An index equal to the line's size
    // stands after the last glyph and is not contained.
    return line != nullptr && position.GetIndex() >= 0 && position.GetIndex() < line->size() &&
           Contains(line, line->begin() + position.GetIndex());
}

CLinePart::const_iterator CSelection::GetRunEnd(const CLinePart* line, CLinePart::const_iterator first,
                                                CLinePart::const_iterator last) const {
    ForEachRange([&](const CRange& range) {
        // The end found for one range is the limit handed to the next, so the result takes account
        // of the ranges in turn.
        last = ComposedOf(range.GetLayout(), range.GetCurrent()).GetRunEnd(line, first, last);
    });
    return last;
}

void CSelection::Draw() {
    if (IsColumnSelection()) {
        DrawColumnSelection();
        return;
    }
    // Neighbouring ranges in one layout are invalidated together and drawn once. For layouts A, A,
    // B, layout A is drawn when B is reached, and B after the loop.
    CLayout* previous = nullptr;
    const auto drawIfWanted = [](CLayout* layout) {
        if (layout != nullptr && layout->GetWantDrawSelectionNotifications())
            layout->DrawInvalidArea(DrawInvalidAreaMode::ComposedLines);
    };
    ForEachRange([&](const CRange& range) {
        CLayout* layout = range.GetLayout();
        if (layout != previous)
            drawIfWanted(previous);
        // Set before the early return, so a layout is still drawn at the end of its run when its
        // last range is empty.
        previous = layout;
        if (range.empty() || layout == nullptr || !layout->GetWantDrawSelectionNotifications())
            return;
        if (const CLayRange composed = ComposedOf(layout, range.GetCurrent()); !composed.empty())
            layout->InvalidateRange(composed);
    });
    drawIfWanted(previous);
}

} // namespace Vantri


namespace Vantri {

namespace {

// Halfway goes towards positive infinity: 2.5 gives 3, -2.5 gives -2.
int RoundHalfUp(double value) { return int(std::floor(value + 0.5)); }

int BaselineShift(const CGlyphAtts* atts) { return atts->GetTotalAdvance(); }

} // namespace

std::pair<CPoint, CPoint> CSelection::GetCaretPosition(const CLayPos& position) const {
    // The set formatting applies just to the selection's own caret. Another position takes its
    // metrics from the text.
    if (m_setAtts && m_current.GetLayout() != nullptr && position == GetLayCaret())
        return GetCaretPosition(position, m_setAtts.get());
    return GetCaretPosition(position, nullptr);
}

std::pair<CPoint, CPoint> CSelection::GetCaretPosition(CLayPos position, const CGlyphAtts* atts) {
    CLinePart* line = position.GetLine();
    int index = position.GetIndex();
    // A line without glyphs borrows the last glyph of the line before it. If that line is empty
    // too, index becomes -1 and the fallback below answers.
    if (line != nullptr && line->empty()) {
        line = line->GetPrevLine();
        index = line != nullptr ? line->size() - 1 : 0;
    } else if (line != nullptr && index >= line->size())
        index = line->size() - 1;
    // Without a glyph to stand at, the caret stands at the part's origin with the set's extent.
    if (line == nullptr || line->empty() || index < 0) {
        // The origin comes from the position's own line, even if line has moved to the previous
        // one. Without a set both extents are 0 and the two points coincide.
        const CPoint origin = position.GetLine() != nullptr ? position.GetLine()->GetFlowBox().TopLeft() : CPoint(0, 0);
        const int ascent = atts != nullptr ? atts->GetAscent() : 0;
        const int descent = atts != nullptr ? atts->GetDescent() : 0;
        return {CPoint(origin.x, origin.y - ascent), CPoint(origin.x, origin.y + descent)};
    }
    // The glyph whose metrics the caret takes: the one before it, unless it starts a paragraph.
    CSelectPos metrics(CLayPos(line, index).GetLogPos(), line->GetLayout());
    // Unselectable glyphs are skipped before the paragraph start is tested; the step back then
    // finds the glyph before the caret.
    metrics.SkipUnselectable();
    if (!metrics.IsParagraphStart())
        metrics.StepBack();
    CLayPos metricsAt = metrics.GetLayPos();
    // The step may land where no composed glyph stands. The glyph at the caret then serves, which
    // keeps the GetState index below in range.
    if (!metricsAt.HasPosition() || metricsAt.GetIndex() < 0 || metricsAt.GetIndex() >= metricsAt.GetLine()->size())
        metricsAt = CLayPos(line, index);
    const CLinePart* metricsLine = metricsAt.GetLine();

    double scale = 1.0;
    // A set passed in is scaled by the layout's text scale. Metrics read from a glyph's state are
    // used as they are, with scale 1; this also replaces a passed set when the line has no layout.
    if (atts != nullptr && metricsLine->GetLayout() != nullptr)
        scale = metricsLine->GetLayout()->GetTextScale();
    else
        atts = metricsLine->GetState(metricsAt.GetIndex()).GetAtts();

    int lineHeight = 0;
    int lineAscent = 0;
    int lineDescent = 0;
    for (const CLayGlyphState& state : *metricsLine) {
        lineHeight = std::max(lineHeight, state.GetAtts()->Get(GlyphInt::Height));
        lineAscent = std::max(lineAscent, state.GetAtts()->GetAscent());
        lineDescent = std::max(lineDescent, state.GetAtts()->GetDescent());
    }
    double ascent = scale * atts->GetAscent();
    double descent = scale * atts->GetDescent();
    // A caret taller than the line's tallest glyph takes the line's extents. With scale 1.5 and
    // height 200 the caret needs 300, so on a line of height 240 it gets lineAscent and
    // lineDescent.
    if (lineHeight < scale * atts->Get(GlyphInt::Height)) {
        ascent = lineAscent;
        descent = lineDescent;
    }
    const CPoint at = line->GetGlyphPos(line->begin() + index);
    // Takes the standing glyph's own shift off its position and adds the caret's scaled one. With
    // at.y 1000, a glyph shift of 30 and a caret shift of 0, the baseline is 970.
    const double baseline = at.y + scale * BaselineShift(atts) - BaselineShift(line->GetState(index).GetAtts());
    const double slope = atts->GetTotalSlope();
    // The top point comes first, then the bottom; a slope leans them apart. With x 1000, slope
    // 0.2, ascent 200 and descent 50, the top is at x 1040 and the bottom at 990.
    return {CPoint(RoundHalfUp(at.x + slope * ascent), RoundHalfUp(baseline - ascent)),
            CPoint(RoundHalfUp(at.x - slope * descent), RoundHalfUp(baseline + descent))};
}

} // namespace Vantri
