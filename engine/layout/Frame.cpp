/*
 * Passes questions about a column up the chain of parent frames, and gives a fixed answer or one
 * read from the column where there is no parent; the flow shape test is answered on the spot.
 * Placing an anchored object's shape is forwarded too. Without a parent it widens the area, fits a
 * copy of the shape's box into it, pushes that copy clear of other shapes, and moves the shape
 * itself last.
 */
#include "layout/Frame.h"

#include "layout/Column.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/Reports.h"
#include "layout/WrapShape.h"
#include "model/glyphs/GlyphString.h"
#include "win/Format.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

constexpr int c_avoidRounds = 10;

// The area widened by the borders; the outer limits hold each side.
CRect WidenedArea(const CRect& area, const CRect& borders) {
    // Borders are applied in 64 bits and then clamped: a left edge of -2^30 with a border of 100
    // stays at -2^30.
    const auto lowest = [](std::int64_t v) { return SaturateToInt(std::max<std::int64_t>(v, CFrame::c_lowestCoordinate)); };
    const auto highest = [](std::int64_t v) { return SaturateToInt(std::min<std::int64_t>(v, CFrame::c_highestCoordinate)); };
    return CRect(lowest(std::int64_t(area.left) - borders.left), lowest(std::int64_t(area.top) - borders.top),
                 highest(std::int64_t(area.right) + borders.right),
                 highest(std::int64_t(area.bottom) + borders.bottom));
}

} // namespace

CFrame::~CFrame() = default;

CFrame* CFrame::GetNullFrame() {
    // Never destroyed: columns may still ask it while other statics go.
    static CFrame* const nullFrame = new CFrame();
    return nullFrame;
}

bool CFrame::IsBegin(const CColumn* column, Break::Type type) {
    if (CFrame* parent = GetParentFrame())
        return parent->IsBegin(column, type);
    return true;
}

bool CFrame::IsIrregularFlowShape(const CColumn* column) {
    return std::any_of(column->wbegin(), column->wend(), [](const Kernel::CPtr<CWrapShape>& shape) {
        return shape->GetWrapStyle() == WrapStyle::Inside;
    });
}

bool CFrame::IsIgnoreColumnBreakRequests(const CColumn* column) {
    if (CFrame* parent = GetParentFrame())
        return parent->IsIgnoreColumnBreakRequests(column);
    // Overflow is tested first, so such a column ignores breaks whatever its layout; a column
    // without overflow or layout honours them.
    if (column->IsOverflow())
        return true;
    const CLayout* layout = column->GetLayout();
    return layout != nullptr && layout->IsArtistic() && !column->IsSingleLineOnly();
}

int CFrame::GetPageNumber(const CColumn* column) {
    if (CFrame* parent = GetParentFrame())
        return parent->GetPageNumber(column);
    return 0;
}

void CFrame::AddPageNumber(CGlyphString* text, const CColumn* column) {
    if (CFrame* parent = GetParentFrame()) {
        parent->AddPageNumber(text, column);
        return;
    }
    // GetPageNumber is virtual, so a parentless frame that overrides only that gets its own number
    // written here; page 0 gives "0".
    text->Add(FormatString(u"%0*d", 1, GetPageNumber(column)).c_str());
}

void CFrame::AddWebPageInfo(int info, CGlyphString* text, const CColumn* column) {
    if (CFrame* parent = GetParentFrame()) {
        parent->AddWebPageInfo(info, text, column);
        return;
    }
    text->clear();
}

VAlign::Type CFrame::GetVAlignType(const CColumn* column) {
    if (CFrame* parent = GetParentFrame())
        return parent->GetVAlignType(column);
    return VAlign::TopBaseline;
}

CRect CFrame::GetVisibleArea(const CColumn* column) {
    if (CFrame* parent = GetParentFrame())
        return parent->GetVisibleArea(column);
    return column->GetFlowBox();
}

void CFrame::Serialize(CArchive&) {}

bool CFrame::GetProperties(IClassProperty*) { return true; }

bool CFrame::SetProperties(IClassProperty*) { return true; }

void CFrame::AddNoteColumn(CColumn*, CColumn*) {}

void CFrame::RemoveNoteColumn(CColumn*, CColumn*) {}

bool CFrame::TryFitWrapShape(const CColumn* column, CWrapShape* shape, const CRect& area, const CSize& size,
                             bool withoutSize) {
    if (CFrame* parent = GetParentFrame())
        return parent->TryFitWrapShape(column, shape, area, size, withoutSize);
    const CRect widened = WidenedArea(area, shape->GetBorders());
    const CRect box = shape->GetBBox();
    // The fitting works on a copy, because the avoidance step can move the rectangle and still
    // fail.
    CRect fitted = box;
    if (!CWrapShape::TryFitRectInsideRect(&fitted, widened, withoutSize ? CSize(0, 0) : size))
        return false;
    // The real size is passed on even when withoutSize made the first fit ignore it.
    if (size != CSize(0, 0) && !TryAvoidWrapShapes(column, &fitted, widened, size, shape->GetOwner()))
        return false;
    // Only the corner's movement is applied: a box at (100, 50) fitted at (130, 50) shifts the
    // shape by (30, 0). Two distant ints can differ by more than an int holds, hence the 64 bits.
    if (fitted.TopLeft() != box.TopLeft())
        shape->Offset(CSize(SaturateToInt(std::int64_t(fitted.left) - box.left),
                            SaturateToInt(std::int64_t(fitted.top) - box.top)));
    return true;
}

bool CFrame::TryAvoidWrapShapes(const CColumn* column, CRect* rect, const CRect& area, const CSize& size,
                                const CObject* ignoredOwner) {
    // The walk starts at the run's first column, not the asking one, so shapes of earlier columns
    // count too.
    const CColumn* first = column->GetFirstInFrame();
    // Clearing one column's shapes can push the rectangle onto another's, so success needs a full
    // round without movement: a rectangle moved only in round one is accepted at the end of round
    // two.
    for (int round = 0; round < c_avoidRounds; ++round) {
        const CPoint before = rect->TopLeft();
        for (const CColumn* at = first; at != nullptr; at = at->GetNextInFrame()) {
            if (!at->TryAvoidWrapShapes(rect, area, size, ignoredOwner))
                return false;
        }
        if (rect->TopLeft() == before)
            return true;
    }
    Verify(false, c_frameWrapShapesUnavoidable);
    return false;
}

} // namespace Vantri
