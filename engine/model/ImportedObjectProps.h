// The property records of imported objects: what an importer knows of a picture, an embedded or
// linked object, a text frame or a table that the engine does not model itself. The importer fills
// a record and hands it to the host's object factory. Lengths are in the importer's unit, colours
// COLORREF values. Links, paths and part names are data for the host; the engine never opens them.
//
// Copy construction copies every field. Assignment leaves some fields of the target alone (each
// operator says which): an importer assigns a record's geometry onto one that already carries the
// object's identity and its per-object data.
#pragma once

#include "base/Geometry.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "win/Rect.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Vantri {

// What a position is measured from. 11 is not used.
namespace AnchorReference {
enum Type : int {
    Character = 0,
    Column = 1,
    InsideMargin = 2,
    LeftMargin = 3,
    OutsideMargin = 4,
    RightMargin = 5,
    Margin = 6,
    BottomMargin = 7,
    TopMargin = 8,
    Line = 9,
    Paragraph = 10,
    Page = 12,
};
}

namespace WrapType {
enum Type : int {
    None = 0,
    Square = 1,
    Through = 2,
    Tight = 3,
    TopAndBottom = 4,
};
}

namespace WrapSide {
enum Type : int {
    BothSides = 0,
    LargerSide = 1,
    Left = 2,
    Right = 3,
};
}

namespace ShapeKind {
enum Type : int {
    BentArrow = 0,
    BentUpArrow = 1,
    Chevron = 2,
    Chord = 3,
    CurvedDownArrow = 4,
    CurvedLeftArrow = 5,
    CurvedRightArrow = 6,
    CurvedUpArrow = 7,
    DiagonalStripe = 8,
    Diamond = 9,
    Ellipse = 10,
    Heart = 11,
    Rectangle = 12,
    RoundedRectangle = 13,
};
}

namespace FillType {
enum Type : int {
    None = 0,
    Solid = 1,
    Gradient = 2,
    RadialGradient = 3,
    Tile = 4,
    Pattern = 5,
    Frame = 6,
};
}

// The line style of a border and of the paragraph rules the object factory makes.
namespace ObFactLineStyle {
enum Type : int {
    None = 0,
    Single = 1,
    Dashed = 3,
    Double = 8,
};
}

namespace RowHeightRule {
enum Type : int {
    Automatic = 0,
    Exact = 1,
    AtLeast = 2,
};
}

// Where an object stands and how text flows around it.
struct AnchorProps {
    AnchorProps() = default;
    AnchorProps(const AnchorProps&) = default;
    // Keeps the target's wrap side, object id, name and description.
    AnchorProps& operator=(const AnchorProps& other);
    virtual ~AnchorProps();

    int m_horizontalReference = AnchorReference::Character;
    int m_verticalReference = AnchorReference::Character;
    // Both cleared for a shape positioned absolutely.
    bool m_firstPlacementFlag = true;
    bool m_secondPlacementFlag = true;
    int m_wrapType = WrapType::None;
    int m_wrapSide = WrapSide::BothSides;
    // The gap kept free around the object: left, top, right, bottom.
    CRect m_distanceFromText;
    // left and top are the offsets from the references; right and bottom are not filled.
    CRect m_position;
    // A floating object placed by references and offsets, not one that sits in the line.
    bool m_anchored = false;
    int m_objectId = 0;
    CString m_name;
    CString m_description;
};

// Adds size, transform, shape kind, fill and borders.
struct BaseProps : AnchorProps {
    struct Fill {
        COLORREF m_colour = 0xFFFFFF;
        // The other end of a gradient.
        COLORREF m_secondColour = 0xFFFFFF;
        int m_fillType = FillType::None;
        // A percentage.
        int m_focus = 50;
        // The direction of a gradient.
        int m_angle = 0;
        friend bool operator==(const Fill&, const Fill&) = default;
    };
    struct Border {
        int m_lineStyle = ObFactLineStyle::None;
        int m_width = 0;
        COLORREF m_colour = 0;
        friend bool operator==(const Border&, const Border&) = default;
    };
    struct Borders {
        Border m_left;
        Border m_right;
        Border m_top;
        Border m_bottom;
        friend bool operator==(const Borders&, const Borders&) = default;
    };

    BaseProps() = default;
    BaseProps(const BaseProps&) = default;
    BaseProps& operator=(const BaseProps& other);

    CPoint m_offset;
    CSize m_extent;
    bool m_horizontalAlignmentSet = false;
    bool m_verticalAlignmentSet = false;
    // 3 left, 4 centre, 5 right.
    int m_horizontalAlignment = 4;
    int m_verticalAlignment = 1;
    double m_rotation = 0.0;
    bool m_flipHorizontally = false;
    bool m_flipVertically = false;
    int m_shapeKind = ShapeKind::Rectangle;
    Fill m_fill;
    Borders m_borders;
};

// A text frame.
struct FrameProps : BaseProps {
    FrameProps() = default;
    FrameProps(const FrameProps&) = default;
    FrameProps& operator=(const FrameProps& other);

    // For a table, its default cell margins.
    CRect m_frameRect;
};

// A picture.
struct ImageProps : BaseProps {
    ImageProps() = default;
    ImageProps(const ImageProps&) = default;
    // Keeps the target's four strings and four adjustment values.
    ImageProps& operator=(const ImageProps& other);

    // Extra room on each side for the picture's effects.
    CRect m_effectExtent;
    // What the picture is stretched into.
    CRect m_fillRect;
    CString m_pictureName;
    CString m_pictureDescription;
    // The name of the embedded picture in the imported package.
    CString m_embeddedPart;
    // The path of a linked picture.
    CString m_link;
    // The part of the source picture shown: left, top, right, bottom.
    CRect m_cropRect;
    bool m_stretch = false;
    bool m_tile = false;
    int m_brightness = 0;
    int m_contrast = 0;
    // The second is grey scale (its value a saturation of -100), the fourth black and white (its
    // value a threshold of 127); the first and third are never set.
    std::array<bool, 4> m_adjustmentFlags{};
    std::array<int, 4> m_adjustmentValues{};
};

// An embedded or linked object.
struct ObjectProps : ImageProps {
    ObjectProps() = default;
    ObjectProps(const ObjectProps&) = default;
    ObjectProps& operator=(const ObjectProps& other);

    // "Link" for a linked object, anything else for an embedded one.
    CString m_objectType;
    // The program that serves the object.
    CString m_programId;
    // An embedded object's part in the imported package, or a linked one's path.
    CString m_source;
};

// A table: the grid and the data of its cells. A cell's index is its row times the column count
// plus its column.
struct TableProps : FrameProps {
    TableProps() = default;
    // The copy owns copies of the cell borders.
    TableProps(const TableProps& other);
    // Takes the column and row counts and the automatic width; the current cell and the grid and
    // cell data stay the target's.
    TableProps& operator=(const TableProps& other);

    // The borders of the current cell become the given set, which the record now owns; a set they
    // replace is deleted. Null leaves the cell without borders.
    void SetBorders(BaseProps::Borders* borders);
    void SetPreferredWidth(int width);
    // A merged area from the current cell: count columns of its row when horizontal, else count
    // rows of its column.
    void MergeCells(int count, bool horizontal);
    // A merged area of count rows in column cell.x from row cell.y.
    void MergeCells(const CPoint& cell, int count);
    // For each merged area: the largest of its rows' preferred-width totals divided by its number
    // of columns (0 for an area without columns) is appended to the merged area widths, and the
    // area's cells get preferred width 0.
    void MergePreferredWidths();

    // The grid cell being read; the importer advances it by each cell's span.
    int m_currentCell = 0;
    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<int> m_columnWidths;
    // One per row that gives a height, each with its RowHeightRule.
    std::vector<int> m_rowHeights;
    std::vector<int> m_rowHeightRules;
    // left and top are the first column and row; right and bottom lie one past the last.
    std::vector<CRect> m_mergedAreas;
    // One per merged area, made by MergePreferredWidths.
    std::vector<int> m_mergedAreaWidths;
    std::map<int, COLORREF> m_cellShading;
    std::map<int, std::unique_ptr<BaseProps::Borders>> m_cellBorders;
    std::map<int, int> m_cellPreferredWidths;
    bool m_automaticWidth = false;

private:
    // The area clipped to the grid; empty when nothing of it lies inside.
    CRect ClampToGrid(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;
    void RecordMergedArea(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    // The largest of the area's row totals; the area's cells are left with width 0.
    std::int64_t TakeLargestRowTotal(const CRect& area);
};

} // namespace Vantri
