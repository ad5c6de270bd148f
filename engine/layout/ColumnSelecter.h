// A column selection: a rectangular selection across the columns of one layout, dragged from an
// anchor point in one column to a current point in the same or another column. Every column from
// the earlier point's to the later point's is covered over the horizontal span of the two points,
// the first from the earlier point's height down, the last down to the later point's height, and
// those between whole. The text that each column's rectangle (CColumnRect) cuts out of each
// composed line becomes one range of the owning selection, so every operation on a selection
// works on a column selection too.
//
// Points are kept relative to the top-left corner of their column's flow box. The selecter
// clears itself when the composed text of its layout is thrown away.
#pragma once

#include "base/Geometry.h"
#include "kernel/Ptr.h"

#include <vector>

namespace Vantri {

class CColumn;
class CEventRouter;
class CLayout;
class CSelection;
struct CUncomposeEvent;

// One column's share of a column selection, in document units.
class CColumnRect {
public:
    CColumnRect(CColumn* column, const CRect& rect);
    CColumnRect(const CColumnRect& other);
    CColumnRect& operator=(const CColumnRect& other);
    ~CColumnRect();

    CColumn* GetColumn() const { return m_column.get(); }
    const CRect& GetRect() const { return m_rect; }

    friend bool operator==(const CColumnRect&, const CColumnRect&) = default;

private:
    Kernel::CPtr<CColumn> m_column;
    CRect m_rect;
};

using ColumnRects = std::vector<CColumnRect>;

// A point in a column, relative to the corner of the column's flow box.
struct CColumnPoint {
    Kernel::CPtr<CColumn> column;
    CPoint point;

    friend bool operator==(const CColumnPoint&, const CColumnPoint&) = default;
};

// The undo record of a column selection: the columns by their index in the layout.
class CUndoColumnSelection {
public:
    CUndoColumnSelection(CLayout* layout, int anchorIndex, int currentIndex, const CPoint& anchor, const CPoint& current);
    CUndoColumnSelection(const CUndoColumnSelection& other);
    CUndoColumnSelection& operator=(const CUndoColumnSelection& other);
    ~CUndoColumnSelection();

    CUndoColumnSelection* Clone() const { return new CUndoColumnSelection(*this); }

    CLayout* GetLayout() const { return m_layout.get(); }
    int GetAnchorColumnIndex() const { return m_anchorIndex; }
    int GetCurrentColumnIndex() const { return m_currentIndex; }
    const CPoint& GetAnchorPoint() const { return m_anchor; }
    const CPoint& GetCurrentPoint() const { return m_current; }

private:
    Kernel::CPtr<CLayout> m_layout;
    int m_anchorIndex;
    int m_currentIndex;
    CPoint m_anchor;
    CPoint m_current;
};

class CColumnSelecter {
public:
    // Listens for uncomposition through the event router of the selection's root, if it has one.
    explicit CColumnSelecter(const CSelection* selection);
    CColumnSelecter(const CColumnSelecter& other);
    CColumnSelecter& operator=(const CColumnSelecter& other);
    ~CColumnSelecter();

    const CColumnPoint& GetAnchor() const { return m_anchor; }
    const CColumnPoint& GetCurrent() const { return m_current; }
    // The anchor and the current point are one.
    bool IsEmpty() const { return m_anchor == m_current; }

    // The point, in document units, becomes the current point, and the anchor too unless
    // extending; the selection's ranges follow.
    void Select(CColumn* column, const CPoint& point, bool extend, CSelection* selection);
    // One rectangle per column covered, in the layout's order; empty without a current point or
    // with both points at one x. Snapped, the first and last edges move out to whole lines and
    // each rectangle is clipped to its column. The last column is composed first.
    ColumnRects GetCoverage(bool snap) const;
    // Null for an empty column selection; else a record the caller owns.
    CUndoColumnSelection* GetUndoColumnSelection() const;
    // The points only: the ranges are restored by whoever holds the record.
    void UndoColumnSelection(const CUndoColumnSelection& record);
    void Clear();

private:
    void Register();
    void Unregister();
    void OnUncompose(const CUncomposeEvent* event);
    // The selection's ranges from the unsnapped coverage; a caret when it covers nothing.
    void UpdateSelection(CSelection* selection) const;
    void PlaceCaret(CSelection* selection) const;
    // The flow box of the line at the height in the column.
    static CRect GetLineBoxAt(const CColumn* column, int y);

    CColumnPoint m_anchor;
    CColumnPoint m_current;
    Kernel::CPtr<CEventRouter> m_router;
};

} // namespace Vantri
