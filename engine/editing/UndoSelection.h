// CUndoSelection: a whole selection kept as numbers, so that a command can put the selection back
// on undo and redo although every live position may have moved: a root selection as its root
// alone; any other as its ranges in index order (further ranges first, the current one last), the
// caret-at-end flag of the current range and, when there is one, its column selection.
//
// A record is meaningful while the text is in the state it had when the record was made (undo and
// redo in order keep it so). Indexes that the text no longer holds are reported and their range
// skipped, never followed.
#pragma once

#include "editing/UndoRange.h"
#include "layout/ColumnSelecter.h"

#include <boost/container/small_vector.hpp>

#include <memory>

namespace Vantri {

class CRoot;
class CSelection;

class CUndoSelection {
public:
    // Typing records one range at a time, kept without an allocation of its own.
    using CRanges = boost::container::small_vector<CUndoRange, 1>;

    CUndoSelection() = default;
    explicit CUndoSelection(const CSelection* selection) { Set(selection); }
    CUndoSelection(const CUndoSelection& other);
    CUndoSelection& operator=(const CUndoSelection& other);
    CUndoSelection(CUndoSelection&&) noexcept = default;
    CUndoSelection& operator=(CUndoSelection&&) noexcept = default;
    // Inline: typing drops three records with each merged keystroke, mostly empty ones.
    ~CUndoSelection() = default;

    void Set(const CSelection* selection);
    void Set(const CLogPos& begin, const CLogPos& end, bool smart, bool caretAtEnd);
    void Set(CRoot* root);
    // The record Set makes of a plain selection of one range from begin to end (begin first, the
    // caret at the end, no smart word) seen through layout, without the selection.
    void SetRange(const CLogPos& begin, const CLogPos& end, CLayout* layout);
    // The record Set makes of a caret of one range at that position.
    void SetCaret(CVantri* vantri, CLayout* layout, const CUndoRange::CPos& position, bool smart);
    void AddRange(const CLogPos& begin, const CLogPos& end, bool smart);
    // No root, no ranges, no column selection, the caret at the end.
    void clear();

    bool HasPosition() const { return !m_ranges.empty() || m_columnSelection != nullptr || m_root != nullptr; }
    bool IsColumnSelection() const { return m_columnSelection != nullptr; }
    bool IsCaretAtEnd() const { return m_caretAtEnd; }
    // Carets only: every range empty, a column selection without width, no root.
    bool empty() const {
        // Typing asks this of its one range at every merge.
        if (m_ranges.size() == 1 && m_root == nullptr && m_columnSelection == nullptr)
            return m_ranges.front().empty();
        return IsEmptyOtherwise();
    }
    const CRanges& GetRanges() const { return m_ranges; }
    CRoot* GetRoot() const { return m_root; }

    bool operator==(const CUndoSelection& other) const {
        return m_ranges == other.m_ranges && m_caretAtEnd == other.m_caretAtEnd && m_root == other.m_root;
    }
    bool operator!=(const CUndoSelection& other) const { return !(*this == other); }

    // Puts the record into a live selection; a root record changes nothing.
    void Apply(CSelection* selection) const;

    // One range each, the same caret side, this one neither a root nor a column selection, and
    // this range ends where the other's begins (or, for HasSameBegin, both begin alike).
    bool IsContiguous(const CUndoSelection& other) const;
    bool HasSameBegin(const CUndoSelection& other) const;
    // A single range that the other continues or shares its begin with reaches to the other's
    // end; otherwise the other's ranges are appended.
    void Merge(const CUndoSelection& other);

    // The live selection the record belongs to: the root's own selection for a root record, else
    // the root's current selection while its caret stands in the recorded object; null otherwise.
    CSelection* GetSelection() const;

private:
    // empty() for any record but one plain range.
    bool IsEmptyOtherwise() const;
    // The shared conditions of IsContiguous and HasSameBegin.
    bool IsSingleRangeLike(const CUndoSelection& other) const;

    CRoot* m_root = nullptr;
    CRanges m_ranges;
    std::unique_ptr<CUndoColumnSelection> m_columnSelection;
    bool m_caretAtEnd = true;
};

} // namespace Vantri
