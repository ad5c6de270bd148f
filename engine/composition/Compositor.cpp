/*
 * Lays the text of a layout into its columns and keeps two positions, the first paragraph not yet
 * composed and the column being filled. ComposeUntil repeats passes until a target is met; a pass
 * composes a group of combined paragraphs under the page-break, keep and widow rules, then gives
 * notes and vertical alignment their turn. Going back runs through ResetTo, which moves both
 * positions and cuts the lines behind them, and ResetVAlign has to follow it because it uses the
 * column ResetTo leaves. An object whose shape pushes earlier text sets m_restartParagraph; the
 * loops below stop while it is set, and ComposeNormalStep goes back to it. The last paragraph is a
 * sentinel that marks the end and is not laid.
 */
#include "composition/Compositor.h"

#include "attributes/ParaAtts.h"
#include "base/Limits.h"
#include "base/Locks.h"
#include "composition/NotePlacer.h"
#include "composition/Numberer.h"
#include "composition/ParagraphCompositor.h"
#include "composition/Reports.h"
#include "layout/Frame.h"
#include "layout/Geometry.h"
#include "model/Factory.h"
#include "layout/Column.h"
#include "layout/LayRange.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/PlaceHolders.h"
#include "layout/VAlign.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vantri {

namespace {

// Ceiling for m_repeatCounter and for the allowed overset it starts from after an edit: starting
// at 1, ShouldRepeat grants three more attempts, at 2, 3 and 4.
constexpr int c_maxRepeat = 4;
// Passes that move nothing: composition cannot go on (a column that takes no line, a paragraph
// compositor that places nothing), so the run stops instead of spinning.
constexpr int c_maxStalledPasses = 3;
// Restarts of one step for objects placed at placeholders.
constexpr int c_maxRestarts = 32;

// A paragraph without attributes has none of the flags.
bool Has(const CParagraph* paragraph, ParaBool::Type flag) {
    const auto& atts = paragraph->GetAtts();
    return atts && atts->Get(flag);
}

// A column whose layout composes a note body, or whose frame lets no break request move text on.
bool IsBreakExempt(const CColumn* column) { return column == nullptr || column->IsIgnoreColumnBreakRequests(); }

// Null for a missing layout or one without a root, so callers pass the result on without a test of
// their own.
ZKCriticalSection* LockOf(const CLayout* layout) {
    const CRoot* root = layout != nullptr ? layout->GetRoot() : nullptr;
    return root != nullptr ? root->GetCriticalSection() : nullptr;
}

} // namespace

CCompositor::CCompositor(CLayout* layout) : m_layout(layout) {}

CCompositor::~CCompositor() = default;


// The clone takes over neither the layout nor the progress. Most methods dereference m_layout, so
// it needs a layout before it is put to work.
CCompositor* CCompositor::Clone() const { return new CCompositor(nullptr); }

// A negative allowance becomes 0; one of 7 becomes 4, and ShouldRepeat then refuses any repeat.
int CCompositor::AllowedOverset() const { return std::clamp(int(m_layout->GetAllowedOverset()), 0, c_maxRepeat); }

// Null once m_currentColumn equals the number of columns; the rest of the code reads that null as
// "past the last column".
CColumn* CCompositor::GetCurrentColumn() const { return m_layout->GetColumn(m_currentColumn); }

// With three text paragraphs and the sentinel the size is 4, so the text is through at paragraph
// 3. That alone is not enough: the columns must be passed and no note layout may be waiting.
bool CCompositor::IsComposed() const {
    const CVantri* vantri = m_layout->GetVantri();
    if (vantri == nullptr || m_currentParagraph < vantri->size() - 1)
        return false;
    // The last column must lie behind the current index: with columns 0 to 2, m_currentColumn has
    // to be 3.
    return (m_layout->empty() || m_layout->GetLastColumn()->GetIndex() < m_currentColumn) &&
           GetPendingNoteLayout() == nullptr;
}

// Columns before the current one count as composed and later ones do not. The current one counts
// once its last line reaches the visible bottom: with that at 500, a line ending at 480 is too
// short and one ending at 505 is enough.
bool CCompositor::IsComposedVisible(const CColumn* column) const {
    if (column->GetIndex() != m_currentColumn)
        return column->GetIndex() < m_currentColumn;
    return column->HasText() && column->GetLastLine()->GetFlowBox().bottom >= column->GetVisibleArea().bottom;
}

CLayPos CCompositor::GetComposedEnd() const {
    if (m_layout->empty())
        return CLayPos();
    // Past the last column there is no current one, so the end of the last column stands in.
    const CColumn* column = GetCurrentColumn();
    return (column != nullptr ? column : m_layout->GetLastColumn())->gend();
}

// Steps back over columns without text and answers the last position in the last line part found,
// or an empty position when nothing is laid.
CLayPos CCompositor::GetComposedBack() const {
    for (int i = std::min(m_currentColumn + 1, m_layout->size()) - 1; i >= 0; --i) {
        const CColumn* column = m_layout->GetColumn(i);
        if (column->HasText())
            return CLayPos(column->GetLastLine(), column->GetLastLine()->size() - 1);
    }
    return CLayPos();
}

// ---- paragraph compositors and columns -----------------------------------------------------------------

IParagraphCompositor* CCompositor::GetParagraphCompositor(const CParagraph* group) {
    // One paragraph compositor per type is made on first use and kept, so later paragraphs of that
    // type share it. A type out of range is reported and treated as 0, which keeps the index
    // inside the array.
    const auto& atts = group->GetAtts();
    int type = atts ? atts->Get(ParaInt::Compositor) : 0;
    if (!Verify(type >= 0 && type < int(m_paragraphCompositors.size()), c_compositorUnknownParagraphType))
        type = 0;
    auto& slot = m_paragraphCompositors[std::size_t(type)];
    if (slot == nullptr) {
        CFactory* factory = m_layout->GetFactory();
        slot.reset((factory != nullptr ? factory : CFactory::GetDefault())
                       ->NewParagraphCompositor(this, ParagraphCompositor::Type(type)));
        slot->SetCompositor(this);
        slot->SetLayout(m_layout);
    }
    return slot.get();
}

// Finds how far back composition must go for a change in the paragraph. It steps back over keep
// and combination rules, then to the paragraph that begins an aligned column, then to text
// affected by placed objects, and starts over until a round moves nothing.
const CParagraph* CCompositor::GetRecomposeStart(const CParagraph* paragraph) const {
    const CVantri* vantri = m_layout->GetVantri();
    // An artistic box is fitted to its text and auto-fit scales the whole text, so a change
    // anywhere can alter the layout from the first paragraph on.
    if (m_layout->IsArtistic() || (m_layout->CanTextAutoFit() && m_layout->GetTextAutoFit() != TextAutoFit::None))
        return vantri->GetFirstParagraph();
    // Keep and combination rules and column alignment reach back over the paragraphs before.
    const auto reachesOn = [this](const CParagraph* previous) {
        if (previous->IsCombined(m_layout) || Has(previous, ParaBool::IsKeepWithNext))
            return true;
        // A paragraph with no line yet has no column to ask, so its alignment gives no reason to
        // go further back.
        const CLinePart* line = previous->GetFirstLine(m_layout);
        const CColumn* column = line != nullptr ? line->GetColumn() : nullptr;
        return column != nullptr && !IsTopAligned(column->GetVAlignType());
    };
    // An aligned column is aligned from its first line, which may continue an earlier paragraph.
    const auto alignedFrom = [this, vantri](const CParagraph* start) {
        const CLinePart* line = start->GetFirstLine(m_layout);
        const CColumn* column = line != nullptr ? line->GetColumn() : nullptr;
        if (column == nullptr || !column->HasText())
            return start;
        const CParagraph* owner = column->GetFirstLine()->GetParagraph();
        // Paragraph indices can be compared only within one text object, hence the GetVantri test
        // ahead of the index test.
        const bool earlier = owner != nullptr && owner->GetVantri() == vantri && owner->GetIndex() < start->GetIndex();
        return earlier && !IsTopAligned(column->GetVAlignType()) ? owner : start;
    };
    const CParagraph* start = paragraph;
    for (;;) {
        for (const CParagraph* previous = start->GetPrevParagraph(); previous != nullptr && reachesOn(previous);
             previous = start->GetPrevParagraph())
            start = previous;
        // Each round moves strictly back, so the loop ends.
        const CParagraph* owner = alignedFrom(start);
        const CParagraph* affected = GetFirstAffectedByPlaceHolders(owner);
        // The comparison is with start, not owner: a move made by the column alignment alone also
        // needs another round, since the new start may have keep-with-next paragraphs before it.
        if (affected == start)
            return start;
        start = affected;
    }
}

void CCompositor::Uncompose(CParagraph* paragraph, bool redraw) {
    ZKRecursiveLock lock(LockOf(m_layout), true);
    const CParagraph* start = GetRecomposeStart(paragraph);
    // Records kept past the composed end by a restart would otherwise outlive the edit.
    RemovePlaceHoldersFrom(start);
    // Nothing from start on has been composed, so there are no lines to cut, and the repaint, the
    // event and the layout's OnUncompose are skipped.
    if (start->GetIndex() >= m_currentParagraph)
        return;
    // This has to precede ResetTo: m_currentParagraph still marks the old composed end here, and
    // the lines to repaint still exist.
    if (redraw) {
        InvalidateRun(start, GetParagraph(m_currentParagraph));
        if (CEventRouter* router = m_layout->GetEventRouter()) {
            const CUncomposeEvent event{m_layout, const_cast<CParagraph*>(start)};
            router->OnUncompose(&event);
        }
    }
    // The count goes back to the allowance, so repeats spent on the text before the edit do not
    // use up those of the text after it.
    m_repeatCounter = AllowedOverset();
    ResetTo(start);
    ResetVAlign(m_currentColumn);
    m_layout->OnUncompose();
}

void CCompositor::Uncompose(bool redraw) {
    if (CVantri* vantri = m_layout->GetVantri(); vantri != nullptr && !vantri->empty()) {
        Uncompose(vantri->GetFirstParagraph(), redraw);
        return;
    }
    ZKRecursiveLock lock(LockOf(m_layout), true);
    m_repeatCounter = AllowedOverset();
    UncomposeFrom(nullptr);
    m_layout->OnUncompose();
}

// From the paragraph of a line part in the column, or else of the last one before it.
void CCompositor::Uncompose(CColumn* column, bool redraw) {
    if (column->HasText()) {
        Uncompose(column->GetFirstLine()->GetParagraph(), redraw);
        return;
    }
    if (const CColumn* previous = column->GetPrevColumnWithText()) {
        Uncompose(previous->GetLastLine()->GetParagraph(), redraw);
        return;
    }
    // Neither this column nor one before it has a line to start from, so the whole text is taken
    // back.
    Uncompose(redraw);
}

// ---- targets ----------------------------------------------------------------------------------------

CCompositor::CTarget::CTarget(const CCompositor& from)
    : CTarget(&from, from.GetParagraph(from.m_currentParagraph), from.GetCurrentColumn(), false) {}

// Either half of the target is enough, a paragraph passed or a column passed, and a target with
// neither is met at once. Progress is read from m_measured, which need not be the compositor that
// runs: ComposePortion may measure the compositor of a note layout.
bool CCompositor::CTarget::IsMet() const {
    if (m_paragraph == nullptr && m_column == nullptr)
        return true;
    if (m_paragraph != nullptr) {
        // The sentinel is never composed: it is reached once nothing is left, columns included.
        const int index = m_paragraph->GetIndex();
        // m_currentParagraph is the first paragraph not composed, so paragraph 5 is reached when
        // it stands at 6.
        if (index < m_measured->m_currentParagraph || (index >= m_measured->GetSentinelIndex() && m_measured->IsTextComposed()))
            return true;
    }
    if (m_column != nullptr) {
        if (m_column->GetIndex() < m_measured->m_currentColumn)
            return true;
        if (m_visibleOnly && m_measured->IsComposedVisible(m_column))
            return true;
    }
    return false;
}

// ---- helpers ---------------------------------------------------------------------------------------

int CCompositor::GetSentinelIndex() const {
    // Without a text object the answer is 0, so any current paragraph already counts as the end.
    const CVantri* vantri = m_layout->GetVantri();
    return vantri != nullptr ? vantri->size() - 1 : 0;
}

// Null outside the object; the sentinel at the current index once everything is composed.
CParagraph* CCompositor::GetParagraph(int index) const {
    const CVantri* vantri = m_layout != nullptr ? m_layout->GetVantri() : nullptr;
    return vantri != nullptr && index >= 0 && index < vantri->size() ? vantri->GetParagraph(index) : nullptr;
}

// Unlike IsComposed this leaves notes aside: it can be true while a note layout is still waiting
// to be composed.
bool CCompositor::IsTextComposed() const {
    return m_currentParagraph >= GetSentinelIndex() &&
           (m_layout->empty() || m_layout->GetLastColumn()->GetIndex() < m_currentColumn);
}

// A group is named by its last paragraph. If 3, 4 and 5 are combined, the caller passes 5 and gets
// the line parts from the first of 3 to the last of 5, across columns.
std::vector<CLinePart*> CCompositor::GetGroupLines(const CParagraph* group) const {
    std::vector<CLinePart*> lines;
    const CParagraph* front = group->GetCombinedFront(m_layout);
    for (CLinePart* line = front->GetFirstLine(m_layout);
         line != nullptr && line->GetParagraph()->GetIndex() <= group->GetIndex(); line = line->GetNextLine())
        lines.push_back(line);
    return lines;
}

// False as well for a group that laid no line. Callers use it to see that moving the group to
// another column would gain nothing.
bool CCompositor::StartsColumn(const CParagraph* group) const {
    const CLinePart* line = group->GetCombinedFront(m_layout)->GetFirstLine(m_layout);
    return line != nullptr && line->GetColumn() != nullptr && line->GetColumn()->GetFirstLine() == line;
}

// ---- the run ---------------------------------------------------------------------------------------

void CCompositor::Compose(CLayout* layout, const CParagraph* paragraph, bool invalidate) {
    // The sentinel counts as reached only when the columns are passed too, so a request for it is
    // turned into one for the paragraph before.
    const CVantri* vantri = layout->GetVantri();
    if (vantri != nullptr && paragraph != nullptr && paragraph->GetIndex() == vantri->size() - 1)
        paragraph = paragraph->GetPrevParagraph();
    ComposeUntil(CTarget(layout->GetCompositor(), paragraph, nullptr, false), invalidate);
}

void CCompositor::ComposePortion() {
    if (m_layout->GetVantri() == nullptr || IsComposed())
        return;
    // The target is the place where the measured compositor stands now, so the run ends as soon as
    // it passes that paragraph or that column: one portion of work.
    if (const CCompositor* measured = GetPortionCompositor())
        ComposeUntil(CTarget(*measured), true);
}

// The way into a run: it takes the lock, refuses a nested run, hides the carets in the text to be
// composed and shows them again on both the normal and the failing exit.
void CCompositor::ComposeUntil(const CTarget& target, bool invalidate) {
    ZKRecursiveLock lock(LockOf(m_layout), true);
    const CVantri* vantri = m_layout->GetVantri();
    if (target.IsMet() || vantri == nullptr || vantri->GetRoot() == nullptr)
        return;
    // A listener or a paragraph compositor asking for composition inside the run would compose
    // from a state the run is still changing.
    if (!Verify(!m_composing, c_compositorReport))
        return;
    const std::vector<CSelection*> hidden = HideCarets();
    const auto showCarets = [&hidden] {
        for (CSelection* selection : hidden)
            selection->ShowCaret(true);
    };
    try {
        Run(target, invalidate);
    } catch (...) {
        // Rolling back comes before the carets are shown, so none is shown against a half-laid
        // paragraph.
        RollBackRun();
        showCarets();
        throw;
    }
    ReleaseDiscardedLines();
    showCarets();
}

void CCompositor::RollBackRun() {
    // Composition that the run began is thrown away whole, so no half-laid paragraph remains.
    m_composing = false;
    // The exception may have come out of the middle of a step, past the lines that clear these on
    // the normal way.
    m_restartParagraph = nullptr;
    m_artisticWidth = m_artisticHeight = false;
    // A restart or a repeat may already have moved composition before the place where the run
    // began; the earlier one counts. With a run start of 7 and a current paragraph of 4 it is 4.
    const int start = std::min(m_runStartParagraph, m_currentParagraph);
    if (CParagraph* paragraph = GetParagraph(start); paragraph != nullptr && paragraph->GetFirstLine(m_layout))
        ResetTo(paragraph);
    else if (CColumn* column = m_layout->GetColumn(std::min(m_runStartColumn, m_layout->size() - 1))) {
        // The paragraph composed nothing yet: only lines from later paragraphs can be there.
        m_currentParagraph = start;
        CLinePart* line = nullptr;
        // Looks from the run's first column onwards for the first line part of the start paragraph
        // or a later one; that is where the cut goes.
        for (CColumn* at = column; at != nullptr && line == nullptr; at = at->GetNextColumn())
            for (CLinePart* part : *at)
                if (part->GetParagraph()->GetIndex() >= start) {
                    line = part;
                    break;
                }
        MoveBackToColumn(line != nullptr ? line->GetColumn() : column, line);
        // The line found may stand in a later column, but the next run must not resume beyond the
        // column this one began in.
        m_currentColumn = std::min(m_currentColumn, m_runStartColumn);
    } else
        m_currentParagraph = start;
    ResetVAlign(m_currentColumn);
    RemovePlaceHoldersFrom(GetParagraph(start));
}

void CCompositor::ReleaseDiscardedLines() {
    // Twice the states a run normally composes (a paragraph of a few hundred units), so the lines
    // cut by an edit go faster than composition lays their successors.
    constexpr std::size_t c_statesPerRun = 4096;
    // Once everything is composed no further run is due that could release the rest bit by bit, so
    // all of it goes now.
    if (IsComposed())
        m_discarded.ReleaseAll();
    else
        m_discarded.Release(c_statesPerRun);
}

void CCompositor::Run(const CTarget& target, bool invalidate) {
    bool stalled = false;
    // The inner loop ends with the target met or the run stalled. The outer loop goes round again
    // when a listener told of the result has taken composition back, so that the target is open
    // once more.
    while (!target.IsMet() && !stalled) {
        m_runStartParagraph = m_currentParagraph;
        m_runStartColumn = m_currentColumn;
        m_composing = true;
        int stalledPasses = 0;
        while (!target.IsMet()) {
            const CProgress before = GetProgress();
            ComposePass();
            if (GetProgress() != before)
                stalledPasses = 0;
            else if (++stalledPasses >= c_maxStalledPasses) {
                // Verify answers its condition, so this reports the stall and sets stalled to true
                // in one step.
                stalled = !Verify(false, c_compositorReport);
                break;
            }
        }
        // Cleared before the announcements, because a listener that asks for composition would
        // otherwise be refused by ComposeUntil.
        m_composing = false;
        if (invalidate) {
            // A run can begin past the last column, so the index is pulled back to an existing
            // one. A layout without columns gives -1, which OnComposed turns away.
            OnComposed(std::min(m_runStartColumn, m_layout->size() - 1));
            InvalidateRun(GetParagraph(m_runStartParagraph), GetParagraph(m_currentParagraph));
        }
    }
}

void CCompositor::InvalidateRun(const CParagraph* first, const CParagraph* last) {
    if (first != nullptr)
        m_layout->InvalidateRange(CLayRange(m_layout, first, last));
}

void CCompositor::ComposePass() {
    for (;;) {
        ComposeStep();
        if (IsTextComposed() && GetPendingNoteLayout() == nullptr) {
            while (GetCurrentColumn() != nullptr)
                NextColumn(false);
            OnPlaceHoldersComposed();
        }
        if (!ShouldRepeat())
            return;
        // Counting up is what ends this loop: from 0 the text is composed afresh at most four
        // times before ShouldRepeat refuses.
        ++m_repeatCounter;
        UncomposeFrom(nullptr);
    }
}

// The start of the text went past the client columns: compose again with rules relaxed one step.
bool CCompositor::ShouldRepeat() const {
    const CVantri* vantri = m_layout->GetVantri();
    // If the very first column is an overflow column there is no client column the text could be
    // brought back to, so repeating would change nothing.
    if (m_repeatCounter >= c_maxRepeat || m_layout->empty() || m_layout->GetFirstColumn()->IsOverflow() ||
        m_layout->IsNote() || vantri->empty())
        return false;
    // Not composed yet (or nothing to place) is no reason to repeat.
    const CLinePart* first = vantri->GetFirstParagraph()->GetFirstLine(m_layout);
    return first != nullptr && first->GetColumn() != nullptr && first->GetColumn()->IsOverflow();
}

void CCompositor::ComposeStep() {
    // Auto-fit composes the whole text inside this one step, as often as its search needs.
    if (m_layout->CanTextAutoFit() && m_layout->GetTextAutoFit() != TextAutoFit::None) {
        AutoFit();
        return;
    }
    ComposeTextStep();
}

void CCompositor::ComposeTextStep() {
    if (m_currentParagraph >= GetSentinelIndex()) {
        ComposeNotesStep();
        return;
    }
    const CColumn* column = GetCurrentColumn();
    // Without a current column the normal step runs, and the text can go on into overflow columns.
    const CLayout* owner = column != nullptr ? column->GetLayout() : nullptr;
    if (owner != nullptr && owner->IsArtistic())
        ComposeArtisticStep();
    else
        ComposeNormalStep();
}

void CCompositor::ComposeArtisticStep() {
    // Lays the column twice: first in a box opened on the sides that follow the text, then in the
    // box fitted to what was laid. An overflow column is laid once, in the box it has.
    CColumn* column = GetCurrentColumn();
    if (column->IsOverflow()) {
        ComposeColumn(column);
        return;
    }
    const CParagraph* start = GetParagraph(m_currentParagraph);
    const CRect box = column->GetFlowBox();
    CRect open = box;
    m_artisticWidth = m_layout->GetColumnWrapping() == ColumnWrapping::Artistic;
    m_artisticHeight = m_layout->IsArtisticHeight();
    if (m_artisticWidth)
        open.right = c_unbounded;
    if (m_artisticHeight)
        open.bottom = c_unbounded;
    column->SetFlowBoxNoUncompose(open);
    ComposeColumn(column);
    m_artisticWidth = m_artisticHeight = false;
    // The old box is put back before the early return below, so a column that completed no
    // paragraph keeps it, and the comparison after the fitting has the old box to go by.
    column->SetFlowBoxNoUncompose(box);
    if (start->GetIndex() >= m_currentParagraph)
        return;
    // Fit the box to the text, then lay the text again in the fitted box.
    column->UpdateFlowBoxAndOrigin();
    if (column->GetFlowBox() != box)
        column->OnArtisticFlowBoxChanged();
    // The first laying moved both positions past this text, so they go back to its first paragraph
    // before the second.
    UncomposeFrom(start);
    ComposeColumn(column);
}

// The full way back, with a null paragraph for the start of the text. ResetTo has to come first,
// since ResetVAlign works from the column it leaves current.
void CCompositor::UncomposeFrom(const CParagraph* paragraph) {
    ResetTo(paragraph);
    ResetVAlign(m_currentColumn);
    RemovePlaceHoldersFrom(paragraph);
}

void CCompositor::ComposeNormalStep() {
    // Records of objects anchored in text still to be composed are dropped, because composing that
    // text places the objects again.
    RemovePlaceHoldersFrom(GetParagraph(m_currentParagraph));
    m_restartParagraph = nullptr;
    ComposeAndAlign();
    for (int restarts = 0; CParagraph* restart = m_restartParagraph; ++restarts) {
        // Restarts 0 to 31 run freely. At number 32 they are held: AddWrapShape then asks for no
        // further one, and this last restart composes to the end.
        if (restarts == c_maxRestarts)
            HoldPlaceHolderRestarts();
        // The restart reaches text that was finished before this run, so that stretch is marked
        // for repainting while its lines still exist.
        if (restart->GetIndex() < m_runStartParagraph)
            InvalidateRun(restart, GetParagraph(m_runStartParagraph));
        const int reached = m_currentParagraph;
        // Unlike UncomposeFrom this leaves the placeholder records alone. The shape that caused
        // the restart must still be there when the text is laid again, or the text would return to
        // its old place.
        ResetTo(restart);
        ResetVAlign(m_currentColumn);
        // The run now begins earlier, and the announcement, the repaint and a roll-back all have
        // to cover the text laid again.
        m_runStartParagraph = std::min(m_runStartParagraph, m_currentParagraph);
        m_runStartColumn = std::min(m_runStartColumn, m_currentColumn);
        m_restartParagraph = nullptr;
        // Catches up to where composition stood. With 12 reached and a restart at 9, groups are
        // composed until the current paragraph is 12 again, or until another restart or a lack of
        // progress ends it.
        while (m_currentParagraph < reached && m_restartParagraph == nullptr) {
            const CProgress before = GetProgress();
            ComposeAndAlign();
            if (GetProgress() == before)
                break;
        }
    }
    // The hold lasts for this step; the next one may restart again.
    m_restartsHeld = false;
}

void CCompositor::ComposeAndAlign() {
    ComposeGroupAndNotes();
    // Each pass aligns one column; a pass that aligns none ends the loop.
    for (int passes = 0; passes <= m_layout->size() && NeedsAlignment(); ++passes) {
        // The lines are about to be cut by the restart, so aligning them would be wasted.
        if (IsRestartPending())
            return;
        const int aligned = m_alignedColumns;
        AlignNextColumn();
        if (m_alignedColumns == aligned)
            return;
    }
}

bool CCompositor::NeedsAlignment() const {
    // Columns already left need their turn even when top-aligned, because m_alignedColumns counts
    // them one by one. The current column is taken early if it has text and is not top-aligned, so
    // that it is filled and aligned in the same step.
    if (m_alignedColumns < m_currentColumn)
        return true;
    const CColumn* column = GetCurrentColumn();
    return column != nullptr && !column->IsOverflow() && column->HasText() && !IsTopAligned(column->GetVAlignType());
}

bool CCompositor::IsTopAligned(VAlign::Type type) {
    return type == VAlign::TopBaseline || type == VAlign::Top;
}

// ---- text auto-fit ---------------------------------------------------------------------------------

// The scale is searched between the largest that fitted and the smallest that did not, guessing
// from the ratio first and halving the bracket geometrically when the guess leaves it.
void CCompositor::AutoFit() {
    double scale = 1.0;
    ComposeAtScale(scale);
    // With an artistic height the box grows downwards with the text, so the width is what limits
    // the scale.
    const double available = m_layout->IsArtisticHeight() ? double(m_layout->GetGreatestClientColumnWidth())
                                                          : double(m_layout->GetTotalClientHeight());
    // Written as a negated comparison so that a value that is not a number is turned away along
    // with zero and negative ones.
    if (!(available > 0.0))
        return;
    double ratio = GetFitRatio();
    // A ratio of 1.25 means the text needs a quarter more room than there is. When the mode may
    // only shrink, a ratio up to 1 leaves the text at scale 1.
    if (!(ratio > 0.0) || (m_layout->GetTextAutoFit() == TextAutoFit::ShrinkOnOverflow && ratio <= 1.0))
        return;
    const double perTwip = m_layout->GetRoot() != nullptr ? m_layout->GetRoot()->GetUnit().GetPerTwip() : 1.0;
    // Half of 20 twips, in layout units, as a share of the room, and at most one percent. At one
    // unit per twip, 14400 units give 10 / 14400, about 0.0007, while 500 units give 0.02, cut to
    // 0.01.
    const double tolerance = std::min(0.01, perTwip * 20.0 * 0.5 / available);
    constexpr double c_unboundedScale = 2147483647.0;
    double lo = 0.0;
    double hi = c_unboundedScale;
    for (int trial = 0; trial < 20; ++trial) {
        // A scale that filled or exceeded the room lowers the upper bound, one that fitted raises
        // the lower bound, and a ratio of exactly 1 sets both and closes the bracket.
        if (ratio >= 1.0 && scale < hi)
            hi = scale;
        if (ratio <= 1.0 && scale > lo)
            lo = scale;
        // The tolerance applies below 1 only: text slightly too small is accepted, text slightly
        // too large is not.
        if ((ratio >= 1.0 - tolerance && ratio <= 1.0) || hi - lo < tolerance)
            break;
        // The ratio is taken as proportional to the scale: 1.25 at scale 1 suggests 0.8. A ratio
        // of 0 gives no guess, and hi sends it into the branch below.
        double next = ratio > 0.0 ? scale / ratio : hi;
        // A guess within a thousandth of a bound would hardly narrow the bracket. Between 0.5 and
        // 0.8 the geometric middle, about 0.632, is tried instead; with no upper bound found yet
        // the lower one is doubled.
        if (next <= lo * 1.001 || next >= hi * 0.999) {
            if (hi >= c_unboundedScale)
                next = 2.0 * lo;
            else
                // Nothing fitted yet: halve the bound rather than try a scale of 0.
                next = lo > 0.0 ? std::sqrt(hi * lo) : hi / 2.0;
        }
        scale = next;
        ComposeAtScale(scale);
        ratio = GetFitRatio();
    }
    // lo is the largest scale that was seen to fit. If none fitted, the text goes back to its
    // natural size.
    const double best = lo > 0.0 ? lo : 1.0;
    // The last trial may have been one that did not fit, so the text is laid once more unless it
    // already stands at the chosen scale.
    if (scale != best)
        ComposeAtScale(best);
}

void CCompositor::ComposeAtScale(double scale) {
    // Lines laid at the old scale have to go before the scale changes, or the text would mix the
    // two.
    if (m_currentParagraph > 0) {
        UncomposeFrom(GetParagraph(0));
    }
    m_layout->SetTextScale(scale);
    // Every step composes a group or moves on; a step that does neither ends the loop.
    while (!IsComposed()) {
        const CProgress before = GetProgress();
        // After the text the remaining columns are passed one by one without adding overflow
        // columns, until IsComposed holds.
        if (m_currentParagraph < GetSentinelIndex())
            ComposeTextStep();
        else
            NextColumn(false);
        if (GetProgress() == before)
            return;
    }
}

double CCompositor::GetFitRatio() const {
    return m_layout->IsArtisticHeight() ? GetWidthFitRatio() : GetHeightFitRatio();
}

double CCompositor::GetHeightFitRatio() const {
    // Without height there is nothing to compare, and the 0 returned makes AutoFit leave off.
    const double available = m_layout->GetTotalClientHeight();
    return available > 0.0 ? double(m_layout->GetTotalComposedHeight()) / available : 0.0;
}

// The longest paragraph or forced line against its column's width, lines that wrapped carried
// on to the line that ends them.
double CCompositor::GetWidthFitRatio() const {
    double ratio = 0.0;
    for (const auto& column : *m_layout) {
        const int width = column->GetFlowBox().Width();
        // A column without width would lead to a division by zero below.
        if (width == 0)
            continue;
        std::int64_t carried = 0;
        for (const CLinePart* line : *column) {
            if (!IsNaturalLineEnd(line)) {
                carried += line->GetFlowBox().Width();
                continue;
            }
            ratio = std::max(ratio, double(carried + GetNaturalWidth(line)) / width);
            carried = 0;
        }
    }
    return ratio;
}

bool CCompositor::IsNaturalLineEnd(const CLinePart* line) {
    const auto last = line->GetLastVisible();
    if (last == line->end())
        return false;
    return last->GetGlyph()->IsHardLineEnd();
}

// Measures the line without its trailing white space, which needs no room.
std::int64_t CCompositor::GetNaturalWidth(const CLinePart* line) {
    auto end = line->end();
    while (end != line->begin() && (std::prev(end)->GetGlyph()->GetGlyphMask() & GlyphMask::WhiteSpace) != 0)
        --end;
    std::int64_t advances = 0;
    for (auto at = line->begin(); at != end; ++at)
        advances += at->GetAdvance();
    // The outdents hang outside the measure and are taken off, then the indents are added, a
    // negative right indent counting as 0. Advances of 300 with outdents of 5 and 5, a right
    // indent of 20 and a flow box indent of 10 give 290 + 20 + 10 = 320.
    advances -= std::int64_t(line->GetOpticalLeftOutdent()) + line->GetOpticalRightOutdent();
    return std::max<std::int64_t>(advances, 0) + std::max(line->GetParaAtts()->Get(ParaInt::RightIndent), 0) +
           line->GetFlowBoxIndent();
}

// ---- vertical alignment -------------------------------------------------------------------------

void CCompositor::AlignNextColumn() {
    // Works on the first column not aligned yet. If there is none the count stays as it is, which
    // ends the loop in ComposeAndAlign.
    CColumn* column = m_layout->GetColumn(m_alignedColumns);
    if (column == nullptr)
        return;
    // The column has to be filled first: the methods below measure the room left under its text.
    ComposeColumn(column);
    if (IsRestartPending())
        return;
    if (column->HasText()) {
        switch (column->GetVAlignType()) {
        case VAlign::Center:
            AlignCenter(column);
            break;
        case VAlign::Bottom:
            AlignBottom(column);
            break;
        case VAlign::Justify:
            AlignJustify(column);
            break;
        default:
            break;
        }
    }
    // The column is not counted, so it is aligned again after the restart has laid its text anew.
    if (IsRestartPending())
        return;
    ++m_alignedColumns;
    column->UpdateFlowBoxAndOrigin();
    if (!IsComposed())
        return;
    for (int moves = 0; moves < m_layout->size() && GetCurrentColumn() != nullptr && !IsRestartPending(); ++moves)
        NextColumn(false);
}

// The height the text leaves free, 60 for a box of 700 with 640 used. It is 0 when the text is
// taller than the box, and the difference is taken in 64 bits so that it cannot overflow.
int CCompositor::GetSlack(const CColumn* column) {
    const std::int64_t slack = std::int64_t(column->GetFlowBox().Height()) - column->GetTextHeightUsed(true, true);
    return SaturateToInt(std::max<std::int64_t>(slack, 0));
}

CLogPos CCompositor::GetColumnEnd(const CColumn* column) { return column->gend().GetLogPos(); }

// Tells whether the column still ends at or after the saved end, that is, whether shifting its
// lines pushed no text out. An end without a paragraph counts as lying behind all text: it holds
// whatever was saved, and a saved end of that kind is held by nothing less.
bool CCompositor::HoldsText(const CColumn* column, const CLogPos& savedEnd) {
    const CLogPos end = GetColumnEnd(column);
    if (end.GetParagraph() == nullptr || savedEnd.GetParagraph() == nullptr)
        return end.GetParagraph() == nullptr;
    if (end.GetParagraph() == savedEnd.GetParagraph())
        return end.GetIGlyph() >= savedEnd.GetIGlyph();
    return end.GetParagraph()->GetIndex() >= savedEnd.GetParagraph()->GetIndex();
}

// The advances have to be set before the text is laid again, since the lines take their places
// from them. A restart can cut this short, so callers test for one before they measure the result.
void CCompositor::RecomposeAligned(CColumn* column, const CVAlignAdvances& advances) {
    column->SetVAlignAdvances(advances);
    if (column->HasText())
        ResetTo(column->GetFirstParagraph());
    ComposeColumn(column);
}

void CCompositor::AlignCenter(CColumn* column) {
    // Taken before anything is shifted, as the yardstick for text pushed out of the column later.
    const CLogPos savedEnd = GetColumnEnd(column);
    const int half = column->GetLastLine()->GetLeading() / 2;
    int offset = GetSlack(column) / 2;
    bool down = true;
    // The offset walks by half a leading towards the middle and stops when it swings too often.
    for (int changes = 0;;) {
        RecomposeAligned(column, CVAlignAdvances{offset, 0, 0});
        if (IsRestartPending())
            return;
        // Text pushed out of the column counts as no room below, which makes the offset too large
        // and walks it back up.
        const int bottomSpace = column->HasText() && HoldsText(column, savedEnd)
                                    ? SaturatedAdd(column->GetFlowBox().bottom,
                                                   -std::int64_t(column->GetLastLine()->GetFlowBox().bottom))
                                    : 0;
        // Space above and below need to agree only roughly: with a leading of 24 the step is 12
        // and a difference under 6 ends the search.
        if (std::abs(std::int64_t(offset) - bottomSpace) < half / 2 || offset == 0 || half == 0)
            return;
        // The fourth change of direction ends the walk, which could otherwise swing between two
        // offsets without end. The walk is taken to start downwards, so a first move up counts as
        // a change.
        const bool lower = offset < bottomSpace;
        if (lower != down && ++changes > 3)
            return;
        down = lower;
        offset = SaturateToInt(std::max<std::int64_t>(0, std::int64_t(offset) + (lower ? half : -half)));
    }
}

void CCompositor::AlignBottom(CColumn* column) {
    const CLogPos savedEnd = GetColumnEnd(column);
    const int step = column->GetLastLine()->GetLeading();
    // All the free height goes above the text first. If that pushes text out, one leading is given
    // back at a time: a slack of 50 with a leading of 20 tries 50, 30, 10 and 0.
    for (int offset = GetSlack(column);;) {
        RecomposeAligned(column, CVAlignAdvances{offset, 0, 0});
        if (IsRestartPending() || offset == 0 || HoldsText(column, savedEnd))
            return;
        offset = std::max(0, SaturatedAdd(offset, -std::int64_t(step)));
    }
}

void CCompositor::AlignJustify(CColumn* column) {
    const CLogPos savedEnd = GetColumnEnd(column);
    const int step = column->GetLastLine()->GetLeading();
    const int height = column->GetFlowBox().Height();
    // spare is what may still be spread, and taken is the sum of the leadings given up because
    // text was pushed out. With a slack of 50 and a leading of 20, 50 fails, 30 holds and taken is
    // 20.
    std::int64_t spare = GetSlack(column);
    std::int64_t taken = 0;
    for (;;) {
        const int extra = SaturateToInt(std::max<std::int64_t>(spare, 0));
        RecomposeAligned(column, CVAlignAdvances{0, extra, column->GetWholeLineCount()});
        if (IsRestartPending())
            return;
        if (extra == 0 || HoldsText(column, savedEnd))
            break;
        spare -= step;
        taken += step;
    }
    // The lines were spread for an estimate of the used height: refine with the height they use.
    for (int pass = 0; pass < 3; ++pass) {
        // taken is held back here too, or the refined advance would push out the same text again.
        // With taken at 20 and 53 units now free, 33 are spread.
        const std::int64_t free = std::max<std::int64_t>(0, std::int64_t(height) - column->GetTextHeightUsed(true, true));
        const CVAlignAdvances advances{0, SaturateToInt(std::max<std::int64_t>(0, free - taken)),
                                       column->GetWholeLineCount()};
        // The same advances would lay the same lines, so the refinement has settled.
        if (column->GetVAlignAdvances() == advances)
            return;
        RecomposeAligned(column, advances);
        if (IsRestartPending())
            return;
    }
}

// Composes group after group until the column reports that it is composed. It also returns on a
// pending restart or when a group brings no progress, so the column may be unfinished afterwards.
void CCompositor::ComposeColumn(CColumn* column) {
    while (m_restartParagraph == nullptr && !column->IsComposed()) {
        const CProgress before = GetProgress();
        ComposeNextGroup();
        if (GetProgress() == before)
            return;
    }
}

void CCompositor::ComposeNextGroup() {
    CParagraph* current = GetParagraph(m_currentParagraph);
    if (current == nullptr)
        return;
    // Combined paragraphs are composed as one and addressed by their last paragraph, here and in
    // the methods called below.
    CParagraph* group = const_cast<CParagraph*>(current->GetCombinedBack(m_layout));
    if (group->GetIndex() >= GetSentinelIndex()) {
        FinishText();
        return;
    }
    ComposeKeepWithNext(group);
    // The text is finished here because the current paragraph now stands at the sentinel, from
    // where ComposeTextStep turns to the notes and does not come back to this method.
    if (group->GetIndex() == GetSentinelIndex() - 1)
        FinishText();
}

// The note placer hears of the end while the last column may still be current; after the loop
// there is none. A second call at the same end finds no column left to pass.
void CCompositor::FinishText() {
    FinishNotes();
    while (GetCurrentColumn() != nullptr && m_restartParagraph == nullptr)
        NextColumn(false);
}

// A chain of keep-with-next groups is composed as it would be by letting each group compose the
// next one before deciding whether it must follow it, but with the groups waiting for that
// verdict on a stack of their own: a chain can be as long as the text.
void CCompositor::ComposeKeepWithNext(CParagraph* first) {
    const auto followNext = [this](CParagraph* group) {
        const CParagraph* next = group->GetNextCombinedBack(m_layout);
        // A group with a page break before it leaves this one on purpose, and one that does not
        // begin a column still stands next to it. Neither pulls this group along.
        if (next == nullptr || next->GetIndex() >= GetSentinelIndex() || Has(next, ParaBool::IsPageBreakBefore) ||
            !StartsColumn(next))
            return;
        if (IsBreakExempt(next->GetCombinedFront(m_layout)->GetFirstLine(m_layout)->GetColumn()))
            return;
        // The next group was pushed into a new column away from this one: this one goes too.
        ResetTo(group->GetCombinedFront(m_layout));
        // The next group was cut along with this one. The current paragraph ends up right behind
        // this group, and a later step lays the next one again.
        BreakToColumn(Break::Column);
        ComposeKeepTogether(group);
    };
    std::vector<CParagraph*> waiting;
    CParagraph* group = first;
    for (;;) {
        ComposeKeepTogether(group);
        // A group that already begins a column could not be moved to a better place, so it need
        // not wait for the next one.
        if (m_restartParagraph == nullptr && Has(group, ParaBool::IsKeepWithNext) && !StartsColumn(group)) {
            CParagraph* next = GetParagraph(m_currentParagraph);
            next = next != nullptr ? const_cast<CParagraph*>(next->GetCombinedBack(m_layout)) : nullptr;
            if (next != nullptr && next->GetIndex() < GetSentinelIndex()) {
                waiting.push_back(group);
                group = next;
                continue;
            }
            FinishText();
            if (m_restartParagraph == nullptr)
                followNext(group);
        }
        break;
    }
    // Decided from the back. With groups 1 and 2 waiting and 3 composed, 2 is judged against 3 and
    // then 1 against 2, so a move of 2 to a new column can take 1 along.
    while (!waiting.empty()) {
        CParagraph* owner = waiting.back();
        waiting.pop_back();
        if (group->GetIndex() == GetSentinelIndex() - 1)
            FinishText();
        if (m_restartParagraph == nullptr)
            followNext(owner);
        group = owner;
    }
}

// A group that begins a column is accepted as it lies, since another column would offer it no more
// than this one.
void CCompositor::ComposeKeepTogether(CParagraph* group) {
    ComposeGroup(group);
    if (m_restartParagraph != nullptr || StartsColumn(group))
        return;
    if (IsKeptTogether(group) && IsFirstLineKept(group))
        return;
    // The group is laid once more from its first paragraph in a new column, and that result stands
    // unchecked, so a group longer than a column is split rather than moved on for ever.
    ResetTo(group->GetCombinedFront(m_layout));
    BreakToColumn(Break::Column);
    ComposeGroup(group);
}

bool CCompositor::IsKeptTogether(const CParagraph* group) const {
    if (!Has(group, ParaBool::IsKeepTogether))
        return true;
    const std::vector<CLinePart*> lines = GetGroupLines(group);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const CLinePart* line = lines[i];
        const Break::Type type = line->GetBreakType();
        // Only a column that simply ran full splits the group. A column or page break asked for
        // within the text is respected, and so is a column in which breaks are ignored.
        if (line->GetColumn()->GetLastLine() == line && (type == Break::None || type == Break::Line) &&
            !IsBreakExempt(lines[i + 1]->GetColumn()))
            return false;
    }
    return true;
}

bool CCompositor::IsFirstLineKept(const CParagraph* group) const {
    if (!Has(group, ParaBool::IsWidowControl))
        return true;
    const std::vector<CLinePart*> lines = GetGroupLines(group);
    // A whole line can consist of several parts. end stops at the first part of the second whole
    // line, so lines[end - 1] closes the first one; if the column ends softly there, the first
    // line stands alone.
    std::size_t end = 1;
    while (end < lines.size() && !lines[end]->IsWholeLineStart())
        ++end;
    if (end >= lines.size())
        return true;
    const CLinePart* last = lines[end - 1];
    return !last->IsSoftColumnEnd() || lines[end]->IsIgnoreColumnBreakRequests();
}

// Given the second-to-last whole line, this is false when the column ends softly right after it,
// which leaves the last line alone in the next column. Columns that take a single line are
// excused, as two lines can never stand together there.
bool CCompositor::IsLineEndKept(const CLinePart* start) const {
    const CLinePart* last = start->GetLastInWholeLine();
    if (!last->IsSoftColumnEnd() || last->GetColumn()->IsSingleLineOnly())
        return true;
    const CLinePart* next = last->GetNextLine();
    return next != nullptr && IsBreakExempt(next->GetColumn());
}

// Walks the parts keeping the latest two line starts. A group with one whole line has no line
// before its last, and the answer is null.
CLinePart* CCompositor::GetSecondToLastLineStart(const CParagraph* group) const {
    const std::vector<CLinePart*> lines = GetGroupLines(group);
    CLinePart* previous = nullptr;
    CLinePart* last = nullptr;
    for (CLinePart* line : lines) {
        if (line == lines.front() || line->IsWholeLineStart()) {
            previous = last;
            last = line;
        }
    }
    return previous;
}

// The break is done once the current column is empty and begins a page. Without a current column
// it is still open, and ComposeGroup goes on to a new one.
bool CCompositor::IsPageBreakDone(const CParagraph* group) const {
    if (!Has(group, ParaBool::IsPageBreakBefore))
        return true;
    const CColumn* column = GetCurrentColumn();
    return column != nullptr && ((!column->HasText() && column->IsBegin(Break::Page)) || IsBreakExempt(column));
}

void CCompositor::ComposeGroup(CParagraph* group) {
    while (!IsPageBreakDone(group) && m_restartParagraph == nullptr)
        NextColumn(true);
    // NextColumn starts the columns it enters, but the first one is not entered that way, so it is
    // started here while it is still empty.
    if (m_currentColumn == 0 && m_layout->GetFirstColumn() != nullptr && !m_layout->GetFirstColumn()->HasText())
        StartColumn(m_layout->GetFirstColumn());
    ComposeParagraph(group);
    if (m_restartParagraph == nullptr && Has(group, ParaBool::IsWidowControl)) {
        if (CLinePart* start = GetSecondToLastLineStart(group); start != nullptr && !IsLineEndKept(start))
            ComposeParagraphFrom(group, start);
    }
    // A group that laid no line still counts as laid since the latest cut.
    if (group->GetFirstLine(m_layout) == nullptr)
        group->SetFirstLine(m_layout, nullptr);
    // Passes all paragraphs combined in the group at once, since group is the last of them.
    m_currentParagraph = group->GetIndex() + 1;
}

void CCompositor::ComposeParagraph(CParagraph* group) { GetParagraphCompositor(group)->ComposeParagraph(group); }

void CCompositor::ComposeParagraphFrom(CParagraph* group, CLinePart* line) {
    GetParagraphCompositor(group)->ComposeFrom(group, line);
}

// ---- objects anchored at placeholders ---------------------------------------------------------------

void CCompositor::AddWrapShape(CPlaceHolder& record) {
    // Enters an object's shape in the columns it touches and, if text already laid is affected,
    // asks for a restart from there.
    if (record.wrapShape == nullptr || record.column == nullptr)
        return;
    const CParagraph* affected = nullptr;
    bool taken = false;
    // Columns are visited in order and the first paragraph found is kept, so affected comes from
    // the first column whose text the shape disturbs.
    const auto take = [&](CColumn* column, CWrapShape* shape) {
        column->AddWrapShape(shape);
        taken = true;
        if (affected == nullptr)
            affected = column->GetFirstAffectedParagraph(shape);
    };
    for (const auto& column : *m_layout) {
        const Kernel::CPtr<CWrapShape> shape =
            m_layout->GetConvertedWrapShape(column.get(), record.column.get(), record.wrapShape.get());
        if (shape != nullptr && DoRectsOverlap(shape->GetBBox(), column->GetBBox()))
            take(column.get(), shape.get());
    }
    // If the shape overlaps no column, the first column of the frame takes it unconverted, so the
    // object still has a column that knows its shape.
    if (!taken) {
        if (CColumn* first = record.column->GetFirstInFrame())
            take(first, record.wrapShape.get());
    }
    if (affected == nullptr)
        return;
    const CParagraph* restart = GetRecomposeStart(affected);
    // Noted even while restarts are held, so that a later edit finds through
    // GetFirstAffectedByPlaceHolders how far back this object reaches.
    m_layout->GetPlaceHolders()->SetAffects(restart, &record);
    if (m_restartsHeld)
        return;
    // Several objects may ask before the restart is carried out, and the earliest paragraph wins:
    // with 7 pending, a request for 4 replaces it.
    if (m_restartParagraph == nullptr || restart->GetIndex() < m_restartParagraph->GetIndex())
        m_restartParagraph = const_cast<CParagraph*>(restart);
}

// An object that the host places anew, with a shape that pushes earlier text, every time its
// text is composed would restart composition for ever: the last restart composes to the end
// without restarting again.
void CCompositor::HoldPlaceHolderRestarts() {
    Verify(false, c_compositorReport);
    m_restartsHeld = true;
}

void CCompositor::RemoveWrapShapes(const CPlaceHolder& record) {
    for (const auto& column : *m_layout)
        column->RemoveOwnedWrapShapes(record.owner);
}

void CCompositor::RemovePlaceHoldersFrom(const CParagraph* paragraph) {
    if (CPlaceHolders* placeHolders = m_layout->GetPlaceHolders())
        placeHolders->Remove(paragraph, false);
}

// Without a list of placeholders the paragraph itself is the answer, which GetRecomposeStart reads
// as no move.
const CParagraph* CCompositor::GetFirstAffectedByPlaceHolders(const CParagraph* paragraph) const {
    const CPlaceHolders* placeHolders = m_layout->GetPlaceHolders();
    return placeHolders != nullptr ? placeHolders->GetFirstParagraphAffectedBy(paragraph) : paragraph;
}

void CCompositor::OnPlaceHoldersComposed() {
    if (CPlaceHolders* placeHolders = m_layout->GetPlaceHolders())
        placeHolders->OnComposed();
}

// ---- columns ---------------------------------------------------------------------------------------

void CCompositor::NextColumn(bool addOverflow) {
    // With a restart pending the column stays where it is, and the lines under construction are
    // thrown away, since the text around them is about to be cut. Loops that call this must test
    // for the restart themselves or they would not end.
    if (GetCurrentColumn() != nullptr && m_restartParagraph != nullptr) {
        for (const auto& compositor : m_paragraphCompositors) {
            if (compositor != nullptr)
                compositor->DiscardCurrentLine();
        }
        return;
    }
    // The index stops at the number of columns: with three it goes from 2 to 3 and stays there.
    m_currentColumn = std::min(m_currentColumn + 1, m_layout->size());
    while (GetCurrentColumn() == nullptr && addOverflow) {
        const int before = m_layout->size();
        m_layout->AddOverflowColumn();
        if (m_layout->size() == before)
            break;
    }
    CColumn* column = GetCurrentColumn();
    if (column == nullptr)
        return;
    // The first overflow column takes the width of the last client column, so the text wraps there
    // as it did before.
    if (column->IsOverflow() && column->GetIndex() == m_layout->client_size()) {
        const CColumn* lastClient = m_layout->GetLastClientColumn();
        column->SetMeasure(lastClient != nullptr ? lastClient->GetFlowBox().Width() : c_largestCoordinate);
    }
    StartColumn(column);
}

// A line under construction can be carried into the new column, so the paragraph compositors made
// so far adapt theirs before the layout is told.
void CCompositor::StartColumn(CColumn* column) {
    for (const auto& compositor : m_paragraphCompositors) {
        if (compositor != nullptr)
            compositor->ReexpandCurrentLine();
    }
    m_layout->OnStartColumn(column);
}

// Moves on until the current column satisfies the break. A page break in the first of two columns
// on a page passes the second and stops at the empty column that begins the next page.
void CCompositor::BreakToColumn(Break::Type type) {
    for (;;) {
        const CColumn* column = GetCurrentColumn();
        if (column != nullptr) {
            // A line break, or none, is satisfied by the current column unless that column holds
            // just a single line.
            const bool lineKind = type == Break::Line || type == Break::None;
            if (lineKind && !column->IsSingleLineOnly())
                return;
            if (!column->HasText() && (lineKind || type == Break::Column || column->IsBegin(type)))
                return;
            // Overflow columns take whatever is left.
            if (IsBreakExempt(column) || column->IsOverflow() || m_restartParagraph != nullptr)
                return;
        }
        NextColumn(true);
        if (GetCurrentColumn() == nullptr)
            return;
    }
}

// ---- carets and announcements -------------------------------------------------------------------

std::vector<CSelection*> CCompositor::HideCarets() {
    std::vector<CSelection*> hidden;
    HideCarets(m_layout, &hidden);
    return hidden;
}

void CCompositor::HideCarets(const CLayout* layout, std::vector<CSelection*>* hidden) {
    const CRoot* root = layout->GetRoot();
    const CCompositor* compositor = layout->GetCompositor();
    if (root == nullptr || compositor == nullptr)
        return;
    // Hiding a caret takes it off the list walked.
    const CRoot::Selections selections = root->GetSelections();
    for (CSelection* selection : selections) {
        // Indices are judged against the compositor of the layout being walked, as an owned layout
        // has progress of its own. A caret in text already composed is left visible.
        const CLogPos& caret = selection->GetCaret();
        if (caret.HasPosition() && selection->GetLayout() == layout &&
            caret.GetParagraph()->GetIndex() >= compositor->m_currentParagraph) {
            hidden->push_back(selection);
            selection->ShowCaret(false);
        }
    }
    for (auto owned = layout->owned_begin(); owned != layout->owned_end(); ++owned)
        HideCarets(owned->get(), hidden);
}

// Announces the columns finished by a run, the end not included: a run from column 1 to a current
// column of 3 reports 1 and 2. A run that stayed in its column reports nothing.
void CCompositor::OnComposed(int startColumn) {
    if (startColumn < 0 || startColumn == m_currentColumn)
        return;
    const int end = std::min(m_currentColumn, m_layout->size());
    // The notes are told first, and their answer decides whether the event goes out at all.
    if (startColumn >= end || !NotifyNotesComposed(startColumn, end))
        return;
    if (CEventRouter* router = m_layout->GetEventRouter()) {
        const CComposedEvent event{m_layout, startColumn, end};
        router->OnComposed(&event);
    }
}

// Takes composition back to the first line of the paragraph, or to the first column when the
// paragraph is null or has no line. Vertical alignment and placeholder records are left to the
// caller.
void CCompositor::ResetTo(const CParagraph* paragraph) {
    m_currentParagraph = paragraph != nullptr ? paragraph->GetIndex() : 0;
    CLinePart* line = paragraph != nullptr ? paragraph->GetFirstLine(m_layout) : nullptr;
    if (line != nullptr && line->GetColumn() != nullptr)
        MoveBackToColumn(line->GetColumn(), line);
    else if (CColumn* first = m_layout->GetFirstColumn())
        MoveBackToColumn(first, nullptr);
    else
        m_currentColumn = 0;
    // Comes after the cut, because the note placer is handed the column that is current from now
    // on.
    UncomposeNotes(paragraph);
    if (m_layout->HasNumberer())
        m_layout->GetNumberer()->OnUncompose(m_layout, paragraph);
}

// Cuts the later columns first and then this one from the given line on. The cut lines go to
// m_discarded, which ReleaseDiscardedLines empties piece by piece after the runs.
void CCompositor::MoveBackToColumn(CColumn* column, CLinePart* line) {
    const CDiscardedLines::CCutSeries cut(m_discarded);
    const int previousCurrent = m_currentColumn;
    const int last = std::min(previousCurrent, m_layout->size() - 1);
    column->CutFollowing(last);
    column->SetComposedEnd(line);
    CColumn* at = column;
    // A cut at the first line leaves the column empty, and the text then continues behind the last
    // line still standing. With column 3 cut, 2 empty and text in 1, column 1 becomes current.
    while (!at->HasText()) {
        at->SetComposedEnd(nullptr);
        CColumn* previous = at->GetPrevColumn();
        if (previous == nullptr)
            break;
        at = previous;
    }
    m_currentColumn = at->GetIndex();
}

void CCompositor::ResetVAlign(int column) {
    // The column at the aligned count may hold the advances of an alignment a restart cut short.
    const int end = std::min(m_alignedColumns + 1, m_layout->size());
    for (int i = std::max(column, 0); i < end; ++i)
        m_layout->GetColumn(i)->SetVAlignAdvances(CVAlignAdvances{});
    // The count can only fall here. With 4 columns aligned and a reset from 2, columns 2, 3 and 4
    // lose their advances and the count becomes 2.
    m_alignedColumns = std::min(m_alignedColumns, column);
}

// ---- the note steps ------------------------------------------------------------------------------------

CLayout* CCompositor::GetPendingNoteLayout() const {
    // A note layout reports no pending notes even if it has a placer, so it does not wait for, or
    // compose, notes from within a note.
    const CNotePlacer* placer = m_layout->GetNotePlacerIfAny();
    return placer != nullptr && !m_layout->IsNote() ? placer->GetCurrentLayout() : nullptr;
}

void CCompositor::ComposeNotesStep() {
    if (CNotePlacer* placer = m_layout->GetNotePlacerIfAny(); placer != nullptr && !m_layout->IsNote())
        placer->ComposeCurrentLayout();
}

// A column that holds notes is filled up right after the group. The number of rounds is bounded
// because notes and text compete for the same column and could go on displacing each other.
void CCompositor::ComposeGroupAndNotes() {
    ComposeNextGroup();
    for (int step = 0; step < CNotePlacer::c_maxSteps && m_restartParagraph == nullptr; ++step) {
        CColumn* column = GetCurrentColumn();
        if (column == nullptr || column->IsOverflow() || !column->IsNoteTarget() || column->IsComposed())
            return;
        const CProgress before = GetProgress();
        ComposeColumn(column);
        if (GetProgress() == before)
            return;
    }
}

// While a column is open, progress is measured here; after the last one it is measured in the
// waiting note layout. Null means neither has work, and ComposePortion does nothing.
const CCompositor* CCompositor::GetPortionCompositor() const {
    if (GetCurrentColumn() != nullptr || m_layout->empty())
        return this;
    const CLayout* notes = GetPendingNoteLayout();
    return notes != nullptr ? notes->GetCompositor() : nullptr;
}

void CCompositor::FinishNotes() {
    if (CNotePlacer* placer = m_layout->GetNotePlacerIfAny())
        placer->OnVantriEnd(m_layout);
}

void CCompositor::UncomposeNotes(const CParagraph* paragraph) {
    if (CNotePlacer* placer = m_layout->GetNotePlacerIfAny())
        placer->OnUncompose(m_layout, paragraph, GetCurrentColumn());
}

// False for a note layout whose container is a column, which keeps OnComposed from sending an
// event for it. Otherwise each finished column that takes notes is told.
bool CCompositor::NotifyNotesComposed(int startColumn, int endColumn) {
    const CNotePlacer* placer = m_layout->GetNotePlacerIfAny();
    if (placer == nullptr)
        return true;
    if (m_layout->IsNote() && dynamic_cast<const CColumn*>(placer->GetContainerOf(m_layout->GetColumn(startColumn))))
        return false;
    for (int i = startColumn; i < endColumn; ++i) {
        if (const CColumn* column = m_layout->GetColumn(i); column->IsNoteTarget())
            column->NotifyNotesComposed();
    }
    return true;
}

} // namespace Vantri
