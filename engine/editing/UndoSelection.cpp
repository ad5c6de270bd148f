/*
 * Turns a live selection into index-based ranges and rebuilds a live one from them. The Set
 * functions, SetRange and SetCaret replace what is held, while AddRange and Merge extend it; Apply
 * later resolves the indexes against the text as it then stands. A root record has no use for
 * ranges, so Apply ignores it and GetSelection answers through the root. The column selection
 * belongs to its record and is cloned with it, and one caret-side flag serves all the ranges.
 */
#include "editing/UndoSelection.h"

#include "editing/Reports.h"
#include "model/Root.h"
#include "model/Selection.h"

#include <algorithm>
#include <utility>

namespace Vantri {

namespace {

// A recorded range that the text no longer holds.

std::unique_ptr<CUndoColumnSelection> CloneOf(const std::unique_ptr<CUndoColumnSelection>& record) {
    // The clone belongs to the copy alone, so dropping or changing one record leaves the other's
    // column selection intact.
    return record != nullptr ? std::unique_ptr<CUndoColumnSelection>(record->Clone()) : nullptr;
}

} // namespace

CUndoSelection::CUndoSelection(const CUndoSelection& other)
    : m_root(other.m_root),
      m_ranges(other.m_ranges),
      m_columnSelection(CloneOf(other.m_columnSelection)),
      m_caretAtEnd(other.m_caretAtEnd) {}

CUndoSelection& CUndoSelection::operator=(const CUndoSelection& other) {
    if (this == &other)
        return *this;
    m_root = other.m_root;
    m_ranges = other.m_ranges;
    m_columnSelection = CloneOf(other.m_columnSelection);
    m_caretAtEnd = other.m_caretAtEnd;
    return *this;
}

void CUndoSelection::clear() {
    m_root = nullptr;
    m_ranges.clear();
    m_columnSelection.reset();
    m_caretAtEnd = true;
}

// Updates in place when both the record and the selection are of the plain one-range kind;
// anything else starts from a cleared record. A null selection, or one without a root, leaves the
// record cleared.
void CUndoSelection::Set(const CSelection* selection) {
    // A command records the one range of a caret again after each step: it is updated in place.
    // A fresh record of such a selection takes the range directly.
    if (m_ranges.size() <= 1 && m_root == nullptr && m_columnSelection == nullptr && selection != nullptr &&
        !selection->IsRootSelection() && selection->GetColumnSelecter() == nullptr && !selection->IsMultiRange() &&
        selection->GetRoot() != nullptr) {
        const CSelection::CRange& range = selection->GetCurrentRange();
        // An empty range has no caret side to tell apart, so it counts as at the end; two records
        // of one caret then compare equal.
        m_caretAtEnd = range.empty() || selection->IsCaretAtEnd();
        if (m_ranges.empty())
            m_ranges.emplace_back();
        m_ranges.front().Assign(range);
        return;
    }
    clear();
    if (selection == nullptr)
        return;
    if (selection->IsRootSelection()) {
        m_root = selection->GetRoot();
        return;
    }
    if (selection->GetRoot() == nullptr)
        return;
    m_columnSelection.reset(selection->GetUndoColumnSelection());
    m_caretAtEnd = selection->IsCaretAtEnd();
    const int count = selection->GetRangeCount();
    m_ranges.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        m_ranges.emplace_back(selection, i);
}

void CUndoSelection::Set(const CLogPos& begin, const CLogPos& end, bool smart, bool caretAtEnd) {
    clear();
    m_ranges.emplace_back(begin, end, smart);
    m_caretAtEnd = caretAtEnd;
}

// Relies on clear() to set the caret flag to the end, which is how Set records a caret too.
void CUndoSelection::SetCaret(CVantri* vantri, CLayout* layout, const CUndoRange::CPos& position, bool smart) {
    clear();
    m_ranges.emplace_back(vantri, layout, position, smart);
}

void CUndoSelection::SetRange(const CLogPos& begin, const CLogPos& end, CLayout* layout) {
    // A single plain range is kept, so that Assign can reuse the object and layout it already
    // counts.
    if (m_ranges.size() > 1 || m_root != nullptr || m_columnSelection != nullptr)
        clear();
    m_caretAtEnd = true;
    if (m_ranges.empty())
        m_ranges.emplace_back(begin, end, layout);
    else
        m_ranges.front().Assign(begin, end, layout);
}

void CUndoSelection::Set(CRoot* root) {
    clear();
    m_root = root;
}

void CUndoSelection::AddRange(const CLogPos& begin, const CLogPos& end, bool smart) {
    m_ranges.emplace_back(begin, end, smart);
}

bool CUndoSelection::IsEmptyOtherwise() const {
    if (m_root != nullptr)
        return false;
    // Also true without any ranges, so a cleared record is empty. A column selection is judged by
    // its x values alone: from x 100 to x 100 it is empty however tall it is, from 100 to 140 it
    // is not.
    if (!std::all_of(m_ranges.begin(), m_ranges.end(), [](const CUndoRange& r) { return r.empty(); }))
        return false;
    return m_columnSelection == nullptr ||
           m_columnSelection->GetAnchorPoint().x == m_columnSelection->GetCurrentPoint().x;
}

void CUndoSelection::Apply(CSelection* selection) const {
    if (m_root != nullptr || selection == nullptr)
        return;
    if (m_ranges.empty()) {
        selection->SetNoPosition();
        return;
    }
    selection->Show(false);
    selection->SetEmpty();
    for (const CUndoRange& range : m_ranges) {
        CLogPos b = range.gbegin(), e = range.gend();
        // The ends are compared only once both are known to resolve. A range that fails is
        // skipped, yet the loop goes on, so the others are still set and Show(true) is still
        // reached.
        if (!Verify(b.HasPosition() && e.HasPosition() && b <= e, c_undoSelectionRangeOutside))
            continue;
        // The caret side is passed on by the order of the ends: a range from glyph 3 to 8 goes in
        // as 8, 3 when the caret was at its begin.
        if (!m_caretAtEnd)
            std::swap(b, e);
        // A recorded layout that now shows another object is of no use for these positions, so the
        // range is set without one.
        CLayout* layout = range.GetLayout();
        if (layout != nullptr && layout->GetVantri() != b.GetVantri())
            layout = nullptr;
        selection->StartMultiRange();
        selection->SetRange(b, e, layout);
        selection->SetIsSmartWord(range.IsSmartWord());
        selection->CompleteMultiRange();
    }
    if (m_columnSelection != nullptr)
        selection->UndoColumnSelection(*m_columnSelection);
    selection->Show(true);
}

bool CUndoSelection::IsSingleRangeLike(const CUndoSelection& other) const {
    // Both sizes are tested here, which is what lets the callers use front() on either record.
    return m_ranges.size() == 1 && other.m_ranges.size() == 1 && m_caretAtEnd == other.m_caretAtEnd &&
           m_root == nullptr && m_columnSelection == nullptr;
}

bool CUndoSelection::IsContiguous(const CUndoSelection& other) const {
    return IsSingleRangeLike(other) && m_ranges.front().IsContiguous(other.m_ranges.front());
}

bool CUndoSelection::HasSameBegin(const CUndoSelection& other) const {
    return IsSingleRangeLike(other) && m_ranges.front().HasSameBegin(other.m_ranges.front());
}

void CUndoSelection::Merge(const CUndoSelection& other) {
    if (IsSingleRangeLike(other) && (m_ranges.front().IsContiguous(other.m_ranges.front()) ||
                                     m_ranges.front().HasSameBegin(other.m_ranges.front()))) {
        // Either case keeps this begin and takes the other's end: 5 to 6 followed by 6 to 7 gives
        // 5 to 7, and 5 to 6 with 5 to 9 gives 5 to 9.
        m_ranges.front().Merge(other.m_ranges.front());
        return;
    }
    // Only the ranges come over; this record keeps its own caret flag, root and column selection.
    m_ranges.insert(m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end());
}

CSelection* CUndoSelection::GetSelection() const {
    if (m_root != nullptr)
        return m_root->GetRootSelection();
    CVantri* vantri = nullptr;
    // The last range is the current one, so its object decides; the column selection's layout is
    // asked only when there are no ranges.
    if (!m_ranges.empty())
        vantri = m_ranges.back().GetVantri();
    else if (m_columnSelection != nullptr && m_columnSelection->GetLayout() != nullptr)
        vantri = m_columnSelection->GetLayout()->GetVantri();
    CRoot* root = vantri != nullptr ? vantri->GetRoot() : nullptr;
    CSelection* current = root != nullptr ? root->GetCurrentSelection() : nullptr;
    return current != nullptr && current->GetVantri() == vantri ? current : nullptr;
}

} // namespace Vantri
