/*
 * Holds the assignments of a chain of property records, each calling its base's before copying
 * fields of its own, and gathers the cell data of a table. A cell is one number, row *
 * m_columnCount + column, and m_currentCell selects the cell that borders, preferred widths and
 * the merge without a point apply to; the row and column counts must therefore be set before
 * merges are recorded. MergeCells stores areas clipped to the grid, and MergePreferredWidths, run
 * after merges and widths are in, derives a width for each area.
 */
#include "model/ImportedObjectProps.h"

#include "win/Arithmetic.h"

#include <algorithm>
#include <climits>

namespace Vantri {

AnchorProps::~AnchorProps() = default;

// The fields are listed by hand here and in the classes below, so a field added to one of them is
// not assigned until it is listed too.
AnchorProps& AnchorProps::operator=(const AnchorProps& other) {
    m_horizontalReference = other.m_horizontalReference;
    m_verticalReference = other.m_verticalReference;
    m_firstPlacementFlag = other.m_firstPlacementFlag;
    m_secondPlacementFlag = other.m_secondPlacementFlag;
    m_wrapType = other.m_wrapType;
    m_distanceFromText = other.m_distanceFromText;
    m_position = other.m_position;
    m_anchored = other.m_anchored;
    return *this;
}

BaseProps& BaseProps::operator=(const BaseProps& other) {
    AnchorProps::operator=(other);
    m_offset = other.m_offset;
    m_extent = other.m_extent;
    m_horizontalAlignmentSet = other.m_horizontalAlignmentSet;
    m_verticalAlignmentSet = other.m_verticalAlignmentSet;
    m_horizontalAlignment = other.m_horizontalAlignment;
    m_verticalAlignment = other.m_verticalAlignment;
    m_rotation = other.m_rotation;
    m_flipHorizontally = other.m_flipHorizontally;
    m_flipVertically = other.m_flipVertically;
    m_shapeKind = other.m_shapeKind;
    m_fill = other.m_fill;
    m_borders = other.m_borders;
    return *this;
}

FrameProps& FrameProps::operator=(const FrameProps& other) {
    BaseProps::operator=(other);
    m_frameRect = other.m_frameRect;
    return *this;
}

ImageProps& ImageProps::operator=(const ImageProps& other) {
    BaseProps::operator=(other);
    m_effectExtent = other.m_effectExtent;
    m_fillRect = other.m_fillRect;
    m_cropRect = other.m_cropRect;
    m_stretch = other.m_stretch;
    m_tile = other.m_tile;
    m_brightness = other.m_brightness;
    m_contrast = other.m_contrast;
    m_adjustmentFlags = other.m_adjustmentFlags;
    return *this;
}

ObjectProps& ObjectProps::operator=(const ObjectProps& other) {
    ImageProps::operator=(other);
    m_objectType = other.m_objectType;
    m_programId = other.m_programId;
    m_source = other.m_source;
    return *this;
}

TableProps::TableProps(const TableProps& other)
    : FrameProps(other),
      m_currentCell(other.m_currentCell),
      m_columnCount(other.m_columnCount),
      m_rowCount(other.m_rowCount),
      m_columnWidths(other.m_columnWidths),
      m_rowHeights(other.m_rowHeights),
      m_rowHeightRules(other.m_rowHeightRules),
      m_mergedAreas(other.m_mergedAreas),
      m_mergedAreaWidths(other.m_mergedAreaWidths),
      m_cellShading(other.m_cellShading),
      m_cellPreferredWidths(other.m_cellPreferredWidths),
      m_automaticWidth(other.m_automaticWidth) {
    // The map owns its borders through unique pointers, so the copy needs objects of its own. A
    // null entry is left out of the copy.
    for (const auto& [cell, borders] : other.m_cellBorders) {
        if (borders)
            m_cellBorders.emplace(cell, std::make_unique<BaseProps::Borders>(*borders));
    }
}

TableProps& TableProps::operator=(const TableProps& other) {
    FrameProps::operator=(other);
    m_columnCount = other.m_columnCount;
    m_rowCount = other.m_rowCount;
    m_automaticWidth = other.m_automaticWidth;
    return *this;
}

// Takes ownership of the borders for the current cell; null removes the cell's entry and deletes
// what it held.
void TableProps::SetBorders(BaseProps::Borders* borders) {
    const auto held = m_cellBorders.find(m_currentCell);
    // Resetting a unique pointer to the object it already holds would delete that object and keep
    // its address, so the same pointer must return early.
    if (held != m_cellBorders.end() && held->second.get() == borders)
        return;
    if (borders == nullptr) {
        if (held != m_cellBorders.end())
            m_cellBorders.erase(held);
        return;
    }
    m_cellBorders[m_currentCell].reset(borders);
}

void TableProps::SetPreferredWidth(int width) {
    m_cellPreferredWidths[m_currentCell] = width;
}

// With 4 columns, current cell 6 is row 1, column 2. A horizontal merge of 2 covers columns 2 to 3
// of row 1; a vertical one covers rows 1 to 2 of column 2, as far as the table has them.
void TableProps::MergeCells(int count, bool horizontal) {
    if (m_columnCount <= 0 || count <= 0 || m_currentCell < 0)
        return;
    // 64 bits, so that adding a very large count cannot overflow before the area is clipped.
    const std::int64_t row = m_currentCell / m_columnCount;
    const std::int64_t column = m_currentCell % m_columnCount;
    if (horizontal)
        RecordMergedArea(column, row, column + count, row + 1);
    else
        RecordMergedArea(column, row, column + 1, row + count);
}

// Merges downwards from the given cell, whatever the current cell is. A start above the table is
// clipped: row -1 with count 3 leaves rows 0 and 1.
void TableProps::MergeCells(const CPoint& cell, int count) {
    if (count <= 0)
        return;
    const std::int64_t column = cell.x;
    const std::int64_t row = cell.y;
    RecordMergedArea(column, row, column + 1, row + count);
}

// An area takes its widest row's total divided by its columns. Rows of 100 + 201 and 150 + 120
// give 301 and 270, so the width is 301 / 2 = 150, the remainder dropped. Widths are appended in
// the order of the areas, so the two lists match by index after a single call.
void TableProps::MergePreferredWidths() {
    for (const CRect& merged : m_mergedAreas) {
        // Clipped again, since the counts may have changed after the area was recorded.
        const CRect area = ClampToGrid(merged.left, merged.top, merged.right, merged.bottom);
        const int columns = area.Width();
        if (columns <= 0 || area.Height() <= 0) {
            // The zero keeps the place of an area that has no cells left, so that later widths
            // still line up.
            m_mergedAreaWidths.push_back(0);
            continue;
        }
        m_mergedAreaWidths.push_back(SaturateToInt(TakeLargestRowTotal(area) / columns));
    }
}

// Rows stop where a cell index would no longer fit an int.
CRect TableProps::ClampToGrid(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
    if (m_columnCount <= 0 || m_rowCount <= 0)
        return CRect();
    // With 3 columns at most 715827882 rows remain, and the last index, 2147483645, still fits.
    const std::int64_t rows = std::min<std::int64_t>(m_rowCount, INT_MAX / m_columnCount);
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, m_columnCount);
    bottom = std::min<std::int64_t>(bottom, rows);
    if (left >= right || top >= bottom)
        return CRect();
    return CRect(int(left), int(top), int(right), int(bottom));
}

void TableProps::RecordMergedArea(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const CRect area = ClampToGrid(left, top, right, bottom);
    if (!area.IsRectEmpty())
        m_mergedAreas.push_back(area);
}

// A row holds fewer than 2^31 cells of 32 bits, so its total cannot overflow 64 bits.
std::int64_t TableProps::TakeLargestRowTotal(const CRect& area) {
    // The lowest value lets the first row's total win even if it is negative; the caller has made
    // sure that there is a row.
    std::int64_t largest = INT64_MIN;
    for (int row = area.top; row < area.bottom; ++row) {
        std::int64_t total = 0;
        for (int column = area.left; column < area.right; ++column) {
            // A reference, so that setting it to zero below clears the stored width. A cell shared
            // by two areas thus counts for the earlier one alone.
            int& width = m_cellPreferredWidths[row * m_columnCount + column];
            total += width;
            width = 0;
        }
        largest = std::max(largest, total);
    }
    return largest;
}

} // namespace Vantri
