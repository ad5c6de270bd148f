// A column selection: a rectangular selection across the columns of one layout, from an anchor
// point in one column to a current point in the same or a later or earlier column. Each column
// covered gets one rectangle (CColumnRect); the text that the rectangles cut out of the composed
// lines becomes the ranges of the owning selection, so every operation on a selection works on a
// column selection too.
#pragma once

#include "attributes/Platform.h"

#include <vector>

namespace Vantri {

class CColumn;

// One column's share of a column selection, in document units.
class CColumnRect {
public:
    CColumnRect(CColumn* column, const CRect& rect);

    CColumn* GetColumn() const { return m_column.get(); }
    const CRect& GetRect() const { return m_rect; }

    friend bool operator==(const CColumnRect&, const CColumnRect&) = default;

private:
    Kernel::CPtr<CColumn> m_column;
    CRect m_rect;
};

using ColumnRects = std::vector<CColumnRect>;

} // namespace Vantri
