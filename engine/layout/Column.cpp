#include "layout/Column.h"

#include "composition/Compositor.h"
#include "layout/Frame.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Vantri {

namespace {

bool HasSource(const CWrapShape& shape, WrapSource::Type mask) { return (shape.GetSource() & mask) != 0; }

} // namespace

constinit const CRuntimeClass CColumn::s_runtimeClass =
    MakeRuntimeClass<CColumn, ZKObject>("CColumn", NO_SCHEMA, &CColumn::CreateObject);

CObject* CColumn::CreateObject() { return new CColumn(); }

CColumn::CColumn() : m_frame(CFrame::GetNullFrame()) {}

// A clone is a client column of no layout: only what the host gave is copied.
CColumn::CColumn(const CColumn& other)
    : ZKObject(),
      Kernel::CRefCount(),
      CClientData(),
      CNoteContainer(),
      m_flowBox(other.m_flowBox),
      m_artisticOrigin(other.m_artisticOrigin),
      m_frame(CFrame::GetNullFrame()),
      m_wrapShapes(other.GetHostShapes()),
      m_isSingleLineOnly(other.m_isSingleLineOnly) {}

CColumn::~CColumn() = default;

Kernel::CPtr<CColumn> CColumn::BaseClone() const { return new CColumn(*this); }

// ---- the layout and what it reaches ----------------------------------------------------------------

CVantri* CColumn::GetVantri() const { return m_layout != nullptr ? m_layout->GetVantri() : nullptr; }

CRoot* CColumn::GetRoot() const { return m_layout != nullptr ? m_layout->GetRoot() : nullptr; }

CFactory* CColumn::GetFactory() const { return m_layout != nullptr ? m_layout->GetFactory() : nullptr; }

CEventRouter* CColumn::GetEventRouter() const { return m_layout != nullptr ? m_layout->GetEventRouter() : nullptr; }

ZKCriticalSection* CColumn::GetCriticalSection() const {
    return m_layout != nullptr ? m_layout->GetCriticalSection() : nullptr;
}

CCompositor* CColumn::GetCompositor() const { return m_layout != nullptr ? m_layout->GetCompositor() : nullptr; }

CGlyphNote* CColumn::GetGlyphNote() const { return m_layout != nullptr ? m_layout->GetGlyphNote() : nullptr; }

bool CColumn::IsNote() const { return m_layout != nullptr && m_layout->IsNote(); }

bool CColumn::IsArtistic() const { return m_layout != nullptr && m_layout->IsArtistic(); }

bool CColumn::IsArtisticHeight() const { return m_layout != nullptr && m_layout->IsArtisticHeight(); }

bool CColumn::ArtisticAlignOveridesPara() const {
    return m_layout != nullptr && m_layout->IsArtisticAlignOveridesPara();
}

ColumnWrapping::Type CColumn::GetColumnWrapping() const {
    return m_layout != nullptr ? m_layout->GetColumnWrapping() : ColumnWrapping::Wrap;
}

ComposeTarget::Type CColumn::GetComposeTarget() const {
    return m_layout != nullptr ? m_layout->GetComposeTarget() : ComposeTarget::Normal;
}

bool CColumn::IsComposed() const { return m_layout != nullptr && m_layout->IsComposed(this); }

bool CColumn::IsComposedVisible() const { return m_layout != nullptr && m_layout->IsComposedVisible(this); }

// ---- neighbours ---------------------------------------------------------------------------------------

CColumn* CColumn::GetNextColumn() const { return m_layout != nullptr ? m_layout->GetColumn(m_index + 1) : nullptr; }

CColumn* CColumn::GetPrevColumn() const { return m_layout != nullptr ? m_layout->GetColumn(m_index - 1) : nullptr; }

CColumn* CColumn::GetNextColumnWithText() const {
    CColumn* at = GetNextColumn();
    while (at != nullptr && !at->HasText())
        at = at->GetNextColumn();
    return at;
}

CColumn* CColumn::GetPrevColumnWithText() const {
    CColumn* at = GetPrevColumn();
    while (at != nullptr && !at->HasText())
        at = at->GetPrevColumn();
    return at;
}

bool CColumn::IsLastClient() const {
    if (m_isOverflow)
        return false;
    const CColumn* next = GetNextColumn();
    return next == nullptr || next->IsOverflow();
}

// ---- the frame ----------------------------------------------------------------------------------------

CRect CColumn::GetVisibleArea() const { return m_frame->GetVisibleArea(this); }

VAlign::Type CColumn::GetVAlignType() const { return m_frame->GetVAlignType(this); }

int CColumn::GetPageNumber() const { return m_frame->GetPageNumber(this); }

void CColumn::AddPageNumber(CGlyphString* text) const { m_frame->AddPageNumber(text, this); }

void CColumn::AddWebPageInfo(int info, CGlyphString* text) const { m_frame->AddWebPageInfo(info, text, this); }

bool CColumn::IsIrregularFlowShape() const { return m_frame->IsIrregularFlowShape(this); }

bool CColumn::IsBegin(Break::Type type) const { return m_frame->IsBegin(this, type); }

bool CColumn::IsIgnoreColumnBreakRequests() const { return IsNote() || m_frame->IsIgnoreColumnBreakRequests(this); }

bool CColumn::TryFitWrapShape(CWrapShape* shape, const CRect& area, const CSize& size, bool withoutSize) const {
    return m_frame->TryFitWrapShape(this, shape, area, size, withoutSize);
}

void CColumn::SetFrame(CFrame* frame) { m_frame = frame != nullptr ? frame : CFrame::GetNullFrame(); }

CColumn* CColumn::GetFirstInFrame() const {
    const CColumn* at = this;
    while (!at->IsBegin(Break::Frame)) {
        const CColumn* previous = at->GetPrevColumn();
        if (previous == nullptr)
            break;
        at = previous;
    }
    return const_cast<CColumn*>(at);
}

CColumn* CColumn::GetLastInFrame() const {
    const CColumn* at = this;
    for (const CColumn* next = at->GetNextInFrame(); next != nullptr; next = at->GetNextInFrame())
        at = next;
    return const_cast<CColumn*>(at);
}

CColumn* CColumn::GetNextInFrame() const {
    CColumn* next = GetNextColumn();
    return next != nullptr && !next->IsBegin(Break::Frame) ? next : nullptr;
}

bool CColumn::IsLastInFrame() const {
    const CColumn* next = GetNextColumn();
    return next == nullptr || next->IsBegin(Break::Frame);
}

// ---- flags and geometry ---------------------------------------------------------------------------

void CColumn::SetIsOverflow() {
    m_isOverflow = true;
    SetFlowBoxNoUncompose(CRect(0, 0, INT_MAX, INT_MAX));
}

void CColumn::SetIsSingleLineOnly(bool singleLineOnly) {
    m_isSingleLineOnly = singleLineOnly;
    Uncompose(true);
}

int CColumn::GetMeasure() const { return SaturateToInt(Width64(m_flowBox)); }

const CRect& CColumn::GetBBox() const {
    // Without lines the box is the flow box alone.
    if (m_bbox.IsRectNull())
        m_bbox = m_flowBox;
    return m_bbox;
}

void CColumn::SetFlowBoxNoUncompose(const CRect& box) {
    m_flowBox = box;
    FlushBBox();
}

Align::Type CColumn::GetArtisticAlignType() const {
    return m_layout != nullptr ? m_layout->GetArtisticAlignType() : Align::Left;
}

int CColumn::GetArtisticAlignOffsetX(int width) const {
    switch (GetArtisticAlignType()) {
    case Align::Center:
        return width / 2;
    case Align::Right:
        return width;
    default:
        return 0;
    }
}

int CColumn::GetArtisticAlignOffsetY(int height, int firstBaseline) const {
    switch (GetVAlignType()) {
    case VAlign::Center:
        return height / 2;
    case VAlign::Bottom:
        return height;
    case VAlign::Top:
        return 0;
    default:
        return firstBaseline;
    }
}

void CColumn::SetFlowBox(const CRect& box) {
    if (m_layout == nullptr) {
        SetArtisticOriginAndFlowBox(box.TopLeft(), box);
        return;
    }
    // Composed, the first line tells the baseline; otherwise the origin still keeps it.
    const int firstBaseline = IsComposed() ? GetFirstBaselineAdvance()
                                           : SaturateToInt(std::int64_t(m_artisticOrigin.y) - m_flowBox.top);
    const CPoint origin(SaturatedAdd(box.left, GetArtisticAlignOffsetX(SaturateToInt(Width64(box)))),
                        SaturatedAdd(box.top, GetArtisticAlignOffsetY(SaturateToInt(Height64(box)), firstBaseline)));
    SetArtisticOriginAndFlowBox(origin, box);
}

void CColumn::SetArtisticOrigin(const CPoint& origin) {
    const CRect moved = OffsetSaturated(m_flowBox, std::int64_t(origin.x) - m_artisticOrigin.x,
                                        std::int64_t(origin.y) - m_artisticOrigin.y);
    SetArtisticOriginAndFlowBox(origin, moved);
}

void CColumn::SetArtisticOriginAndFlowBox(const CPoint& origin, const CRect& box) {
    if (origin == m_artisticOrigin && box == m_flowBox)
        return;
    Uncompose(true);
    SetArtisticOriginNoUncompose(origin);
    SetFlowBoxNoUncompose(box);
}

// The box stays; the origin moves to where the alignments put it in the box.
void CColumn::SetArtisticOriginFromFlowBox() {
    const CRect box = m_flowBox;
    const CPoint origin(
        SaturatedAdd(box.left, GetArtisticAlignOffsetX(SaturateToInt(Width64(box)))),
        SaturatedAdd(box.top, GetArtisticAlignOffsetY(SaturateToInt(Height64(box)), GetFirstBaselineAdvance())));
    SetFlowBoxNoUncompose(box);
    SetArtisticOriginNoUncompose(origin);
}

void CColumn::Uncompose(bool invalidate) {
    if (m_layout != nullptr)
        m_layout->Uncompose(this, invalidate);
}

void CColumn::OnArtisticFlowBoxChanged() {
    if (CEventRouter* router = GetEventRouter())
        router->OnArtisticFlowBoxChanged(this);
    if (m_layout != nullptr)
        m_layout->OnArtisticFlowBoxChanged(this);
}

// ---- wrap shapes ------------------------------------------------------------------------------------

CColumn::WrapShapes CColumn::GetHostShapes() const {
    WrapShapes host;
    std::copy_if(m_wrapShapes.begin(), m_wrapShapes.end(), std::back_inserter(host),
                 [](const Kernel::CPtr<CWrapShape>& shape) { return HasSource(*shape, WrapSource::Host); });
    return host;
}

bool CColumn::IsWrapShapesEqual(const WrapShapes& shapes, WrapSource::Type mask) const {
    const auto matches = [mask](const Kernel::CPtr<CWrapShape>& shape) { return HasSource(*shape, mask); };
    auto mine = std::find_if(m_wrapShapes.begin(), m_wrapShapes.end(), matches);
    auto given = std::find_if(shapes.begin(), shapes.end(), matches);
    while (mine != m_wrapShapes.end() && given != shapes.end()) {
        if (**mine != **given)
            return false;
        mine = std::find_if(std::next(mine), m_wrapShapes.end(), matches);
        given = std::find_if(std::next(given), shapes.end(), matches);
    }
    return mine == m_wrapShapes.end() && given == shapes.end();
}

void CColumn::SetWrapShapes(const WrapShapes& shapes, WrapSource::Type mask) {
    // The given list may be this column's own.
    const WrapShapes given = shapes;
    if (IsWrapShapesEqual(given, mask))
        return;
    OnWrapShapesChanged();
    RemoveWrapShapes(mask);
    for (const auto& shape : given) {
        if (HasSource(*shape, mask))
            m_wrapShapes.push_back(shape);
    }
}

void CColumn::RemoveWrapShapes(WrapSource::Type mask) {
    std::erase_if(m_wrapShapes, [mask](const Kernel::CPtr<CWrapShape>& shape) { return HasSource(*shape, mask); });
}

void CColumn::AddWrapShape(CWrapShape* shape) {
    if (shape == nullptr || (shape->GetSource() == WrapSource::NotePlacement && IsNote()))
        return;
    m_wrapShapes.emplace_back(shape);
}

void CColumn::RemoveOwnedWrapShapes(const CObject* owner) {
    std::erase_if(m_wrapShapes, [owner](const Kernel::CPtr<CWrapShape>& shape) { return shape->GetOwner() == owner; });
}

void CColumn::OnWrapShapesChanged() {
    if (!IsArtistic())
        Uncompose(true);
}

bool CColumn::TryAvoidWrapShapes(CRect* rect, const CRect& area, const CSize& size,
                                 const CObject* ignoredOwner) const {
    for (const auto& shape : m_wrapShapes) {
        if (shape->IsColumn() || (ignoredOwner != nullptr && shape->GetOwner() == ignoredOwner))
            continue;
        if (!shape->TryFitRect(rect, area, size))
            return false;
    }
    return true;
}

// ---- invalid area and drawing -------------------------------------------------------------------------

void CColumn::AddInvalidArea(const CRect& area) {
    m_invalidRect.UnionRect(m_invalidRect, area);
    if (m_layout != nullptr)
        m_layout->OnInvalidate();
}

bool CColumn::DrawInvalidArea(DrawInvalidAreaMode::Type mode) {
    if (!HasInvalidArea())
        return false;
    const CRect area = m_invalidRect;
    const bool conditional = mode == DrawInvalidAreaMode::ComposedVisible || mode == DrawInvalidAreaMode::ComposedLines;
    if (conditional && !IsComposedVisible())
        return false;
    // The second mode draws no lower than the last line part, so it needs lines to draw.
    if (mode == DrawInvalidAreaMode::ComposedLines && !HasText())
        return false;
    Draw(area, mode != DrawInvalidAreaMode::ComposedVisible);
    return true;
}

void CColumn::Draw(const CRect& rect, bool flag) {
    CRect overlap;
    if (!overlap.IntersectRect(m_invalidRect, rect))
        return;
    const CRect drawn(m_invalidRect.left, m_invalidRect.top, m_invalidRect.right, rect.bottom);
    m_invalidRect.top = rect.bottom;
    if (m_invalidRect.IsRectEmpty())
        m_invalidRect.SetRectEmpty();
    if (CEventRouter* router = GetEventRouter()) {
        const CDrawEvent event{this, drawn, flag};
        router->Draw(&event);
    }
}

} // namespace Vantri
