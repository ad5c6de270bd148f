// Wrap shapes: outlines that text flows around (a picture, a frame, a placeholder's object), as
// one or more polygons with margins (borders), a wrap style and the side text may go to.
//
// CWrapShape refers to point and count arrays that it does not own and must not outlive them;
// CWrapShapeCopy owns its arrays, keeps its polygons closed, and is the class that archives and
// property trees store. Coordinates are ints in document units, y growing downwards; the bounding
// box's right and bottom are the largest coordinates themselves.
#pragma once

#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "kernel/EnumTraits.h"
#include "layout/WrapLine.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vantri {

namespace WrapStyle {
enum Type : int {
    // Text is not affected.
    None = 0,
    // No text beside the shape.
    TopAndBottom = 1,
    // Text outside the bounding box.
    Square = 2,
    // Text outside the outline.
    Tight = 3,
    // Text inside the outline.
    Inside = 4,
    // Text on both sides of every edge.
    Edge = 5,
};
}

namespace WrapToSide {
enum Type : int {
    All = 0,
    // Left and right of the shape, not between its edges.
    Both = 1,
    Left = 2,
    Right = 3,
    // The larger side of the line (left on a tie).
    Largest = 4,
};
}

// Where a shape comes from: bit flags, so that operations on a column's shapes take a mask.
namespace WrapSource {
enum Type : int {
    // Given by the host; the only shapes stored with a column.
    Host = 1,
    // Made for note placements.
    NotePlacement = 2,
    // Of objects anchored at placeholders.
    PlaceHolderObject = 4,
};
}

} // namespace Vantri

// "None", "TopAndBottom", "Square", "Tight", "Inside", "Edge", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::WrapStyle::Type> {
    static const Platform::CString* Names();
};
// "All", "Both", "Left", "Right", "Largest", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::WrapToSide::Type> {
    static const Platform::CString* Names();
};

namespace Vantri {

class CWrapShape : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // One piece of the outline within a band of lines: its x range and whether it runs through the
    // band from top to bottom, so that it separates the inside of the outline from the outside.
    struct CEdge {
        int left = 0;
        int right = 0;
        bool crossing = false;
        friend bool operator==(const CEdge&, const CEdge&) = default;
    };
    using CEdges = std::vector<CEdge>;

    // Copies every field; the point and count arrays stay shared.
    CWrapShape(const CWrapShape& other) = default;
    CWrapShape& operator=(const CWrapShape&) = delete;
    ~CWrapShape() override;

    // Equal borders, boxes, styles, sides, sources, flags, owners, counts and points, and the
    // same run-time class.
    virtual bool operator==(const CWrapShape& other) const;
    bool operator!=(const CWrapShape& other) const { return !(*this == other); }

    virtual void SetWrapStyle(WrapStyle::Type style) { m_wrapStyle = style; }
    virtual void SetWrapToSide(WrapToSide::Type side) { m_wrapToSide = side; }
    // Takes the old borders out of the bounding box and puts the new ones in.
    virtual void SetBorders(const CRect& borders);
    virtual void SetSource(WrapSource::Type source) { m_source = source; }
    virtual void SetIsColumn() { m_isColumn = true; }
    virtual void SetIsIncludeInUsedWidth(bool include) { m_includeInUsedWidth = include; }
    virtual void SetIsIncludeInUsedHeight(bool include) { m_includeInUsedHeight = include; }
    virtual void SetOwner(const CObject* owner) { m_owner = owner; }
    // Cuts the line's free intervals by the style and side when the line's rectangle overlaps
    // the bounding box strictly, and marks the line wrapped (and inside, for Inside). A shape
    // without points wraps nothing.
    virtual void Apply(IWrapLine* line) const;
    // Moves the outline by size.
    virtual void Offset(const CSize& size) = 0;
    // Moves rect in place so that it lies clear of the shape (or inside it, for the Inside style)
    // within area; false when it cannot. Direction components are −1, 0 or +1: the way the
    // rectangle may move on that axis (0: either way, or for the outside fit not at all). A
    // shape without points leaves every rectangle where it is.
    virtual bool TryFitRect(CRect* rect, const CRect& area, const CSize& direction) const;
    // A new shape of the same class, uncounted.
    virtual CWrapShape* BaseClone() const = 0;
    CWrapShape* Clone() const { return BaseClone(); }

    const CRect& GetBorders() const { return m_borders; }
    const CRect& GetBBox() const { return m_bbox; }
    // The bounding box without the borders: the points' extent.
    CRect GetPolyPolygonBBox() const;
    // The points of all polygons, one after another; null when there are none.
    const CPoint* GetPoints() const { return m_points; }
    // The number of points of each polygon.
    std::span<const int> GetCounts() const;
    int GetPolygonCount() const { return int(GetCounts().size()); }
    // The sum of the counts, negative counts taken as none.
    int GetTotalCount() const;
    bool HasPoints() const { return m_points != nullptr && GetTotalCount() > 0; }
    WrapStyle::Type GetWrapStyle() const { return m_wrapStyle; }
    bool IsNone() const { return m_wrapStyle == WrapStyle::None; }
    WrapToSide::Type GetWrapToSide() const { return m_wrapToSide; }
    WrapSource::Type GetSource() const { return m_source; }
    bool IsAuto() const { return m_source != WrapSource::Host; }
    bool IsColumn() const { return m_isColumn; }
    bool IsIncludeInUsedWidth() const { return m_includeInUsedWidth; }
    bool IsIncludeInUsedHeight() const { return m_includeInUsedHeight; }
    const CObject* GetOwner() const { return m_owner; }

    // One polygon of five points tracing an axis-aligned rectangle from its first corner.
    bool IsRect() const;
    // Strict overlap of the bounding box with the rectangle, or with the other shape's box. A
    // shape without points laps nothing.
    bool DoesLap(const CRect& rect) const;
    bool DoesLap(const CWrapShape* other) const;
    // The point lies in the bounding box, left and top included, right and bottom not.
    bool HitTest(const CPoint& point) const;

    // The rectangle text would have to avoid within area: the bounding box, across the area for
    // TopAndBottom, extended to the area's side that the wrap side closes.
    CRect GetAvoidBox(const CRect& area) const;
    bool TryFitRectOutside(CRect* rect, const CRect& area, const CSize& direction) const;
    bool TryFitRectInside(CRect* rect, const CRect& area, const CSize& direction) const;
    // Moves rect into bounds by the least distance; false when it does not fit or would have
    // to move against a non-zero direction.
    static bool TryFitRectInsideRect(CRect* rect, const CRect& bounds, const CSize& direction);

    // The pieces of the outline within the band y1..y2 (points on its lines lie outside it),
    // sorted by their left x; each closed polygon contributes an even number of crossing pieces.
    void ScanConvert(CEdges& edges, std::int64_t y1, std::int64_t y2) const;
    // ScanConvert over a line's rectangle widened by the borders: for the outside styles by the
    // bottom border above and the top border below (an outline that near reaches the line with
    // its margin), for Inside by the top border above and the bottom border below.
    void ScanConvertEdge(CEdges& edges, const CRect& line) const;
    void ScanConvertInside(CEdges& edges, const CRect& line) const;
    // Marks the last edge crossing when the edges from first on hold an odd number of crossings.
    static void FixFinalIntersection(CEdges& edges, std::size_t first = 0);
    // Widens each edge by the side borders; for Inside the other way round, so that the borders
    // push text inwards.
    void ApplyEdgeBorders(CEdges& edges) const;
    // Whether the style lets text into an interval inside (or outside) the outline.
    bool WrapStyleAllows(bool inside) const;

    // The steps of Apply by style.
    static void ApplyTopAndBottom(IWrapLine& line);
    void ApplySquare(IWrapLine& line) const;
    void ApplyEdge(IWrapLine& line) const;
    void ApplyInside(IWrapLine& line) const;
    // On a line still full width: its extent shrinks to lie between the first and the last edge,
    // so that the paragraph's indents apply within the outline.
    static void ApplyInsideIndents(IWrapLine& line, const CEdges& edges);
    // Rebuilds the line's boxes from the old ones and the sorted edges: the intervals between
    // edges that style and side allow, the parity flipping at every crossing edge.
    void ApplyEdges(IWrapLine& line, const CEdges& edges) const;
    // Whether the side lets text into an interval starting at left.
    bool WrapToSideAllows(const IWrapLine& line, const CEdges& edges, int left) const;
    // The line has at least as much room left of the bounding box as right of it.
    bool IsLeftSideLargest(const IWrapLine& line) const;

    // Schema 10: the kernel's counted part, style and side as one byte each, the borders.
    // Loading clears the point and count pointers and the owner.
    void Serialize(CArchive& ar) override;
    // "wrapStyle", "wrapToSide", "borders", "isColumn".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    // No borders, box, points or counts; Square, All, from the host.
    CWrapShape() = default;

    // Aims the shape at arrays it does not own: points and the counts [first, last).
    virtual void SetPolyPolygon(const CPoint* points, const int* first, const int* last);
    virtual void SetBBox(const CRect& bbox) { m_bbox = bbox; }
    // The points' extent grown by the borders; (0, 0, 0, 0) without points.
    virtual void SetBBox();

private:
    // A new box at the end of the line when style and side allow the interval and it is wide
    // enough for the start indent (the first box) or of any width (the others).
    void AddIfStyleAllows(IWrapLine& line, const CEdges& edges, int left, int right, bool inside) const;
    // The smallest and largest x and y over all points; false without points.
    bool GetPointsExtent(CRect& extent) const;
    // Loading lets go of the arrays and the owner, which belong to the running process.
    void ClearArrays();

    CRect m_borders;
    CRect m_bbox;
    const CPoint* m_points = nullptr;
    const int* m_first = nullptr;
    const int* m_last = nullptr;
    WrapStyle::Type m_wrapStyle = WrapStyle::Square;
    WrapToSide::Type m_wrapToSide = WrapToSide::All;
    WrapSource::Type m_source = WrapSource::Host;
    bool m_isColumn = false;
    bool m_includeInUsedWidth = false;
    bool m_includeInUsedHeight = false;
    const CObject* m_owner = nullptr;
};

class CWrapShapeCopy : public CWrapShape {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CWrapShapeCopy() = default;
    explicit CWrapShapeCopy(const CRect& rect);
    CWrapShapeCopy(const CPoint* first, const CPoint* last);
    CWrapShapeCopy(const CPoint* points, const int* first, const int* last);
    // The fields of other with arrays of its own.
    CWrapShapeCopy(const CWrapShapeCopy& other);
    ~CWrapShapeCopy() override;

    bool operator==(const CWrapShape& other) const override;
    bool operator==(const CWrapShapeCopy& other) const { return CWrapShape::operator==(other); }

    // Copies the counts [first, last) and as many points as they add up to, then closes the
    // polygons. Negative counts, a sum beyond the int range or missing points are reported and
    // change nothing.
    void SetPolyPolygon(const CPoint* points, const int* first, const int* last) override;
    // One polygon of five points: (left, top), (right, top), (right, bottom), (left, bottom),
    // (left, top).
    void SetRectangle(const CRect& rect);
    // One polygon of the points [first, last).
    void SetPolygon(const CPoint* first, const CPoint* last);
    void Offset(const CSize& size) override;
    CWrapShape* BaseClone() const override;

    // Drops polygons of fewer than 3 points and closes the others with a copy of their first.
    void EnsureClosed();

    // Schema 10 (0..10 read): the shape's record, the counts (a 32-bit number, then the ints),
    // the points (a 32-bit number, then x, y pairs). Counts and points that do not agree throw
    // the generic archive exception.
    void Serialize(CArchive& ar) override;
    // The shape's keys, then "Rect" for a rectangle, else "Points" and, for more than one
    // polygon, "Counts". Reading answers false, keeping the polygons, when those disagree.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    // Aims the base at the arrays and recomputes the box.
    void UpdateBase();

    std::vector<CPoint> m_pointArray;
    std::vector<int> m_countArray;
};

} // namespace Vantri
