/*
 * Holds the line parts composed into one column of text, with the column's box, artistic origin,
 * wrap shapes and the area still to be redrawn. Parts come in through Append, which links each to
 * the last part before it, even across empty columns, and the tail is cut off through
 * SetComposedEnd or CutInRun. Most changes of geometry or shapes ask the layout to uncompose the
 * column, while the setters named NoUncompose leave that to their caller. Running bounding boxes,
 * the cached box and the vertical alignment counters must be kept in step with the list of parts.
 * Drawing consumes the invalid rectangle from the top down.
 */
#include "layout/Column.h"

#include "base/Limits.h"
#include "composition/Compositor.h"
#include "layout/Frame.h"
#include "layout/Geometry.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/PlaceHolders.h"
#include "layout/Reports.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphPlaceHolder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace Vantri {

namespace {

// One common bit is enough, so a mask of several sources selects the shapes of each of them.
bool HasSource(const CWrapShape& shape, WrapSource::Type mask) { return (shape.GetSource() & mask) != 0; }

} // namespace

// With constinit the object is initialised statically, so it can be used while other globals are
// still being constructed.
constinit const CRuntimeClass CColumn::s_runtimeClass =
    MakeRuntimeClass<CColumn, ZKObject>("CColumn", NO_SCHEMA, &CColumn::CreateObject);

CObject* CColumn::CreateObject() { return new CColumn(); }

// The null frame stands in until SetFrame is called, so the frame queries below can use m_frame
// without a null test.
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

// Uncomposition cuts the lines before a column goes; any left are deleted here.
CColumn::~CColumn() {
    if (!m_lines.empty()) {
        Verify(false, c_columnReport);
        // The list is emptied before the parts are deleted, so nothing that runs during a delete
        // can find a dying part through this column.
        const Lines lines = std::exchange(m_lines, Lines());
        for (CLinePart* line : lines) {
            line->OwnerSetColumn(nullptr);
            delete line;
        }
    }
}

Kernel::CPtr<CColumn> CColumn::BaseClone() const { return new CColumn(*this); }

// ---- the layout and what it reaches ----------------------------------------------------------------

CVantri* CColumn::GetVantri() const { return m_layout != nullptr ? m_layout->GetVantri() : nullptr; }

// Without a layout these queries give null, false, zero or a default value. Callers that want a
// pointer must test it, since a clone starts out that way.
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

int CColumn::GetRemainingGlyphCount() const { return m_layout != nullptr ? m_layout->GetRemainingGlyphCount(this) : 0; }

bool CColumn::IsComposed() const { return m_layout != nullptr && m_layout->IsComposed(this); }

bool CColumn::IsComposedVisible() const { return m_layout != nullptr && m_layout->IsComposedVisible(this); }

// ---- neighbours ---------------------------------------------------------------------------------------

CColumn* CColumn::GetNextColumn() const { return m_layout != nullptr ? m_layout->GetColumn(m_index + 1) : nullptr; }

// The first column asks for index -1 and the last one for an index past the end. The walks below
// stop on a null alone, so GetColumn has to answer null for both.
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

// The column next to the overflow, or the last one when no overflow follows. An overflow column
// itself never qualifies.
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

// A note body ignores the breaks whatever its frame says; the frame is asked for other columns.
bool CColumn::IsIgnoreColumnBreakRequests() const { return IsNote() || m_frame->IsIgnoreColumnBreakRequests(this); }

bool CColumn::TryFitWrapShape(CWrapShape* shape, const CRect& area, const CSize& size, bool withoutSize) const {
    return m_frame->TryFitWrapShape(this, shape, area, size, withoutSize);
}

// Null is turned into the null frame, which keeps the rule that m_frame can be dereferenced at any
// time.
void CColumn::SetFrame(CFrame* frame) { m_frame = frame != nullptr ? frame : CFrame::GetNullFrame(); }

CColumn* CColumn::GetFirstInFrame() const {
    const CColumn* at = this;
    // Goes back until a column begins a frame. When the columns run out first, the earliest one
    // reached is the answer, so the result is never null.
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
    // Overflow text gets a box from 0,0 to the largest coordinate, so neither width nor height
    // limits it in practice. Lines already there are not uncomposed by this.
    SetFlowBoxNoUncompose(CRect(0, 0, c_largestCoordinate, c_largestCoordinate));
}

void CColumn::SetIsSingleLineOnly(bool singleLineOnly) {
    m_isSingleLineOnly = singleLineOnly;
    Uncompose(true);
}

// The width is taken in 64 bits, as the difference of two extreme coordinates may not fit an int,
// and is then clamped.
int CColumn::GetMeasure() const { return SaturateToInt(Width64(m_flowBox)); }

const CRect& CColumn::GetBBox() const {
    // An all-zero rectangle marks the cache as stale, so whatever changes the flow box or the
    // lines must flush it. UnionRect ignores an empty rectangle, so an empty column gives just its
    // flow box.
    if (m_bbox.IsRectNull()) {
        const CRect lines = GetLineBBox();
        m_bbox.UnionRect(m_flowBox, lines);
    }
    return m_bbox;
}

CRect CColumn::GetLineBBox() const { return m_lineBBox; }

// Boxes change as lines are justified, just after they were laid: the search starts at the end.
void CColumn::OnLineBBoxChanged(const CLinePart* line) {
    // The distance from the found place to rend, less one, is the forward index. With five parts
    // and a match on the last, the distance is 5 and the index 4, so one box is rebuilt. A part
    // not in the list changes nothing.
    const auto at = std::find(m_lines.rbegin(), m_lines.rend(), line);
    if (at != m_lines.rend())
        UpdateLineBBoxes(std::size_t(m_lines.rend() - at) - 1);
}

void CColumn::UpdateLineBBoxes(std::size_t from) {
    // Entry i is the union of the boxes of parts 0 to i, so a change at one part costs only the
    // parts from there on. After a cut, from equals the new size: the loop does not run, the
    // resize drops the tail, and the last entry left is already the right total.
    m_lineBBoxes.resize(m_lines.size());
    for (std::size_t i = from; i < m_lines.size(); ++i) {
        const CRect before = i > 0 ? m_lineBBoxes[i - 1] : CRect(0, 0, 0, 0);
        m_lineBBoxes[i].UnionRect(before, m_lines[i]->GetBBox());
    }
    m_lineBBox = m_lineBBoxes.empty() ? CRect(0, 0, 0, 0) : m_lineBBoxes.back();
}

// For callers that uncompose themselves or that fit the box to lines which must stay. The cached
// bounding box covers the flow box, so it has to be flushed here.
void CColumn::SetFlowBoxNoUncompose(const CRect& box) {
    m_flowBox = box;
    FlushBBox();
}

Align::Type CColumn::GetArtisticAlignType() const {
    if (m_layout == nullptr)
        return Align::Left;
    // The text's own alignment counts only when the layout does not override it and there are
    // lines to ask. An empty column falls through to the layout's alignment.
    if (!m_layout->IsArtisticAlignOveridesPara() && HasText()) {
        // The widest line decides, but finding it measures every line: where all lines align
        // alike, any of them answers.
        const Align::Type first = m_lines.front()->GetAlignType();
        const auto alike = [first](const CLinePart* line) { return line->GetAlignType() == first; };
        if (std::all_of(m_lines.begin(), m_lines.end(), alike))
            return first;
        // There is at least one line here, so the widest is not null. Of equally wide lines the
        // earliest decides.
        return GetWidestLine(false)->GetAlignType();
    }
    return m_layout->GetArtisticAlignType();
}

int CColumn::GetArtisticAlignOffsetX(int width) const {
    // The distance from the left edge of a box to the origin. For a width of 200 it is 100 when
    // centred, 200 when right aligned and 0 otherwise. Callers add it to the box's left to get the
    // origin, or subtract it from the origin to get the left.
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
    // Any other alignment puts the origin on the first baseline, which is why callers have to pass
    // that distance in.
    default:
        return firstBaseline;
    }
}

void CColumn::SetFlowBox(const CRect& box) {
    if (m_layout == nullptr) {
        // With no layout there is no alignment to apply, so the origin is simply the top left
        // corner.
        SetArtisticOriginAndFlowBox(box.TopLeft(), box);
        return;
    }
    // Composed, the first line tells the baseline; otherwise the origin still keeps it.
    const int firstBaseline = IsComposed() ? GetFirstBaselineAdvance()
                                           : SaturateToInt(std::int64_t(m_artisticOrigin.y) - m_flowBox.top);
    // The origin must be worked out before the call below, which uncomposes, because both the
    // baseline and the alignment may be read from the composed lines. A centred box from 100 to
    // 300 gives an origin x of 200.
    const CPoint origin(SaturatedAdd(box.left, GetArtisticAlignOffsetX(SaturateToInt(Width64(box)))),
                        SaturatedAdd(box.top, GetArtisticAlignOffsetY(SaturateToInt(Height64(box)), firstBaseline)));
    SetArtisticOriginAndFlowBox(origin, box);
}

void CColumn::SetArtisticOrigin(const CPoint& origin) {
    // The box moves by the same distance as the origin, so its size and the origin's place in it
    // stay. An origin going from 10 to 15 shifts the box 5 to the right.
    const CRect moved = OffsetSaturated(m_flowBox, std::int64_t(origin.x) - m_artisticOrigin.x,
                                        std::int64_t(origin.y) - m_artisticOrigin.y);
    SetArtisticOriginAndFlowBox(origin, moved);
}

void CColumn::SetArtisticOriginAndFlowBox(const CPoint& origin, const CRect& box) {
    // Setting the same values again must not cost a composition, hence the early return. Otherwise
    // the layout uncomposes while the column still has its old origin and box.
    if (origin == m_artisticOrigin && box == m_flowBox)
        return;
    Uncompose(true);
    SetArtisticOriginNoUncompose(origin);
    SetFlowBoxNoUncompose(box);
}

// The box stays; the origin moves to where the alignments put it in the box.
void CColumn::SetArtisticOriginFromFlowBox() { UpdateFlowBoxAndOrigin(ColumnWrapping::Wrap, false); }

void CColumn::UpdateFlowBoxAndOrigin() {
    if (m_layout != nullptr)
        UpdateFlowBoxAndOrigin(m_layout->GetColumnWrapping(), m_layout->IsArtisticHeight());
}

// Artistic text keeps its origin; the box is fitted around the text as the alignments say.
void CColumn::UpdateFlowBoxAndOrigin(ColumnWrapping::Type wrapping, bool artisticHeight) {
    CRect box = m_flowBox;
    CPoint origin = m_artisticOrigin;
    // Read before anything is changed, since the baseline is measured from the top of the present
    // flow box.
    const int firstBaseline = GetFirstBaselineAdvance();
    // Captures box by reference, so it gives the aligned x for the box as it stands when called.
    // Both calls come before the box's sides are changed.
    const auto alignedX = [&] { return SaturatedAdd(box.left, GetArtisticAlignOffsetX(SaturateToInt(Width64(box)))); };
    if (wrapping != ColumnWrapping::Artistic) {
        origin.x = alignedX();
    } else {
        const int width = GetTextWidthUsed(true);
        if (!ArtisticAlignOveridesPara())
            origin.x = alignedX();
        // The sides are laid around the origin. With a centred origin at 200 and text 80 wide, the
        // left is 200 - 40 = 160 and the right 240.
        box.left = SaturatedAdd(origin.x, -std::int64_t(GetArtisticAlignOffsetX(width)));
        box.right = SaturatedAdd(box.left, width);
    }
    if (artisticHeight) {
        const int height = GetTextHeightUsed(true, true);
        // The same vertically: with the origin at 500 on a first baseline 12 below the top, the
        // box starts at 488.
        box.top = SaturatedAdd(origin.y, -std::int64_t(GetArtisticAlignOffsetY(height, firstBaseline)));
        box.bottom = SaturatedAdd(box.top, height);
    } else {
        origin.y = SaturatedAdd(box.top, GetArtisticAlignOffsetY(SaturateToInt(Height64(box)), firstBaseline));
    }
    // The new box was derived from the composed lines, so it is stored without uncomposing them.
    SetFlowBoxNoUncompose(box);
    SetArtisticOriginNoUncompose(origin);
}

void CColumn::SetMeasure(int width) {
    if (std::int64_t(width) == Width64(m_flowBox))
        return;
    CRect box = m_flowBox;
    // The origin stays and the box is rebuilt around it. Right aligned with the origin at 300, a
    // width of 120 gives a box from 180 to 300. The alignment may come from the lines, so it is
    // read before they are uncomposed.
    box.left = SaturatedAdd(m_artisticOrigin.x, -std::int64_t(GetArtisticAlignOffsetX(width)));
    box.right = SaturatedAdd(box.left, width);
    SetFlowBoxNoUncompose(box);
    // An overflow column takes the new width but keeps its lines.
    if (!m_isOverflow)
        Uncompose(true);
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
    // Shapes outside the mask are skipped on both sides and the rest are compared by value and in
    // order. With a mask for host shapes, the list host A, note, host B equals the list A, B but
    // not B, A.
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
    // Called while the old shapes are still in place, and only when something differs, so that
    // setting an equal list does not uncompose the text.
    OnWrapShapesChanged();
    RemoveWrapShapes(mask);
    // The new shapes go behind those of other sources. Given shapes outside the mask are dropped,
    // and none is spread to the notes as AddWrapShape would do.
    for (const auto& shape : given) {
        if (HasSource(*shape, mask))
            m_wrapShapes.push_back(shape);
    }
}

void CColumn::RemoveWrapShapes(WrapSource::Type mask) {
    std::erase_if(m_wrapShapes, [mask](const Kernel::CPtr<CWrapShape>& shape) { return HasSource(*shape, mask); });
}

// Notes are never placed inside a note body, so shapes spread over placed notes go one level deep.
void CColumn::AddWrapShape(CWrapShape* shape) {
    if (shape == nullptr || (shape->GetSource() == WrapSource::NotePlacement && IsNote()))
        return;
    m_wrapShapes.emplace_back(shape);
    if (IsNoteTarget() && !IsNote())
        AddWrapShapeToNotes(shape);
}

void CColumn::RemoveOwnedWrapShapes(const CObject* owner) {
    // Owners are compared by identity. A null owner would match the shapes that have none.
    std::erase_if(m_wrapShapes, [owner](const Kernel::CPtr<CWrapShape>& shape) { return shape->GetOwner() == owner; });
    if (IsNoteTarget() && !IsNote())
        RemoveOwnedWrapShapesFromNotes(owner);
}

void CColumn::RegisterPlacement(CNotePlacement* placement) {
    // Marked as registered even when the placement has no body column and nothing else is done.
    placement->SetIsRegistered(true);
    CColumn* body = placement->GetBodyColumn();
    if (body == nullptr)
        return;
    const bool client = !IsOverflow();
    if (client)
        body->AddInvalidArea(body->GetBBox());
    CRect area = body->GetFlowBox();
    // In a client column the shape reaches from the top of the note to the bottom of the column,
    // so that text does not go on below the note. A body from 700 to 760 in a column ending at 800
    // blocks 700 to 800. In the overflow it keeps the body's own box.
    if (client)
        area.bottom = m_flowBox.bottom;
    const Kernel::CPtr<CWrapShapeCopy> shape = new CWrapShapeCopy(area);
    shape->SetSource(WrapSource::NotePlacement);
    // The glyph is the key by which UnregisterPlacement finds this shape again, here and in the
    // notes it was spread to.
    shape->SetOwner(placement->GetGlyph());
    AddWrapShape(shape.get());
    m_frame->AddNoteColumn(this, body);
}

void CColumn::UnregisterPlacement(CNotePlacement* placement) {
    if (CColumn* body = placement->GetBodyColumn()) {
        m_frame->RemoveNoteColumn(this, body);
        if (!IsOverflow()) {
            body->AddInvalidArea(body->GetBBox());
            // The body has just left the frame's notes, so its invalid area is handed to this
            // column, which sees to it that the place is drawn again.
            AddInvalidArea(body->GetInvalidRect());
        }
    }
    // Done with or without a body, so no shape owned by the glyph stays behind.
    RemoveOwnedWrapShapes(placement->GetGlyph());
    placement->SetIsRegistered(false);
}

void CColumn::OnWrapShapesChanged() {
    // Artistic text is left composed, in line with GetFirstAffectedParagraph, which finds no
    // affected text in it.
    if (!IsArtistic())
        Uncompose(true);
}

void CColumn::ApplyWrapShapes(IWrapLine* line) const {
    if (line == nullptr)
        return;
    for (const auto& shape : m_wrapShapes)
        shape->Apply(line);
    // Tested after all the shapes have been applied. In an irregular flow shape, a line that is
    // not inside by then loses its part boxes.
    if (!line->IsInside() && IsIrregularFlowShape())
        line->RemovePartBoxes();
}

bool CColumn::HasInsideFlowShapeBelow(int y) const {
    return std::any_of(wbegin(), wend(), [y](const Kernel::CPtr<CWrapShape>& shape) {
        // The bottom edge decides and the limit is inclusive, so a shape that begins above y but
        // reaches it counts as well.
        return shape->GetWrapStyle() == WrapStyle::Inside && shape->GetBBox().bottom >= y;
    });
}

// A null candidate counts as none.
const CParagraph* CColumn::GetFirstAffectedParagraph(const CWrapShape* shape) const {
    if (shape == nullptr || shape->GetWrapStyle() == WrapStyle::None || IsArtistic())
        return nullptr;
    const CParagraph* own = GetFirstAffectedParagraphThis(shape);
    const CParagraph* notes = IsNoteTarget() ? GetFirstAffectedNoteParagraph(shape) : nullptr;
    if (own == nullptr || notes == nullptr)
        return own != nullptr ? own : notes;
    // Composition has to restart at the earlier of the two paragraphs. For equal indexes the one
    // found through the notes is returned.
    return own->GetIndex() < notes->GetIndex() ? own : notes;
}

const CParagraph* CColumn::GetFirstAffectedParagraphThis(const CWrapShape* shape) const {
    const int top = shape->GetBBox().top;
    if (!HasText() || GetLastLine()->GetFlowBox().bottom <= top || shape->GetOwner() == nullptr)
        return nullptr;
    const auto* owner = DynamicDownCast<CGlyph>(shape->GetOwner());
    for (const CLinePart* line : m_lines) {
        // Only starts of whole lines that reach below the shape's top matter. For a top of 100, a
        // line from 80 to 100 is passed over and one from 90 to 110 is affected.
        if (!line->IsWholeLineStart() || line->GetFlowBox().bottom <= top)
            continue;
        // A line that lies at or below the shape's top and starts with the very glyph that owns
        // the shape is not counted as affected, and the search goes on. An owner that is no glyph
        // gets no such exception.
        if (line->GetFlowBox().top < top || owner == nullptr || !line->IsAtStartOfWholeLine(owner))
            return line->GetParagraph();
    }
    return nullptr;
}

bool CColumn::TryAvoidWrapShapes(CRect* rect, const CRect& area, const CSize& size,
                                 const CObject* ignoredOwner) const {
    for (const auto& shape : m_wrapShapes) {
        if (shape->IsColumn() || (ignoredOwner != nullptr && shape->GetOwner() == ignoredOwner))
            continue;
        // Each shape works on the rectangle as the shapes before it left it, in a single pass. On
        // failure the rectangle is not restored, so callers must not use it after false.
        if (!shape->TryFitRect(rect, area, size))
            return false;
    }
    return true;
}

// ---- line parts -----------------------------------------------------------------------------------

CParagraph* CColumn::GetFirstParagraph() const { return GetFirstLine()->GetParagraph(); }

// Needs a column with text, as does GetFirstParagraph; neither tests for it.
CParagraph* CColumn::GetLastParagraph() const { return GetLastLine()->GetParagraph(); }

CColumn::iterator CColumn::Find(const CLinePart* line) const { return std::find(begin(), end(), line); }

CColumn::iterator CColumn::GetLastWholeLineStart() const {
    const auto last = std::find_if(m_lines.rbegin(), m_lines.rend(),
                                   [](const CLinePart* line) { return line->IsWholeLineStart(); });
    // The base of a reverse iterator lies one past its element, so a step back is needed. For
    // starts at parts 0 and 2 of four, the base is 3 and the result 2.
    return last != m_lines.rend() ? std::prev(last.base()) : end();
}

int CColumn::GetWholeLineCount() const {
    return int(std::count_if(begin(), end(), [](const CLinePart* line) { return line->IsWholeLineStart(); }));
}

// An empty column begins where it ends, so its range is empty but still has a place in the text.
CLayPos CColumn::gbegin() const { return HasText() ? GetFirstLine()->gbegin() : gend(); }

CLayPos CColumn::gend() const {
    if (HasText())
        return GetLastLine()->gend();
    // An empty column takes its position from its neighbours: the start of the next text, or else
    // the end of the text before. With no text anywhere it is a default position.
    if (const CColumn* next = GetNextColumnWithText())
        return next->gbegin();
    if (const CColumn* previous = GetPrevColumnWithText())
        return previous->gend();
    return CLayPos();
}

CLinePart* CColumn::GetPrevLastLine() const {
    if (HasText())
        return GetLastLine();
    const CColumn* previous = GetPrevColumnWithText();
    return previous != nullptr ? previous->GetLastLine() : nullptr;
}

void CColumn::Append(CLinePart* line) {
    // Must be fetched before the push. Afterwards this column has text, so GetPrevLastLine would
    // return the new part itself and it would be linked to itself.
    CLinePart* last = GetPrevLastLine();
    // Into the list first: when that fails, nothing was linked.
    m_lines.push_back(line);
    if (last != nullptr)
        last->SetNextLine(line);
    line->OwnerSetColumn(this);
    UpdateLineBBoxes(m_lines.size() - 1);
    FlushBBox();
}

void CColumn::Remove(iterator first, iterator last) {
    // The parts are detached but not deleted, so they are the caller's to dispose of. Their links
    // to following parts are left as they were.
    for (auto it = first; it != last; ++it)
        (*it)->OwnerSetColumn(nullptr);
    // Taken before the erase, which invalidates the iterators.
    const std::size_t from = std::size_t(first - begin());
    m_lines.erase(first, last);
    UpdateLineBBoxes(from);
    FlushBBox();
}

void CColumn::Remove(CLinePart* line) {
    const iterator at = Find(line);
    if (at != end())
        Remove(at, std::next(at));
}

void CColumn::SetComposedEnd(CLinePart* line) {
    // The given part is the first to go, and null cuts everything. For a part that is not in this
    // column the cut is the end, so nothing is removed.
    const iterator cut = line == nullptr ? begin() : Find(line);
    // Must come before DeleteFrom, because it reads the paragraph of the first part to be cut.
    ForgetPlaceHoldersFrom(cut);
    m_advanceUsed = 0;
    m_linesAdvanced = 0;
    // The lines kept keep their share of the space vertical alignment spread.
    if (m_vAlignAdvances.extraSpace != 0) {
        // The counters are rebuilt by replaying the advance for the start of each whole line kept,
        // which gives the same shares as when they were laid out.
        for (auto it = begin(); it != cut; ++it) {
            if ((*it)->IsWholeLineStart())
                AdvanceVAlignLine();
        }
    }
    DeleteFrom(cut);
}

// Objects anchored in the text cut away are placed again when it is composed again; those that
// pushed earlier text keep their shapes while that text is composed again.
void CColumn::ForgetPlaceHoldersFrom(iterator from) const {
    if (from == end() || m_layout == nullptr || m_layout->GetPlaceHolders() == nullptr || m_layout->GetPlaceHolders()->empty())
        return;
    m_layout->GetPlaceHolders()->Remove((*from)->GetParagraph(), true);
}

void CColumn::DeleteFrom(iterator from) {
    if (from == end())
        return;
    if (CCompositor* compositor = m_layout != nullptr ? m_layout->GetCompositor() : nullptr) {
        // One block, its parts not visited: a cut costs the column, not the lines it held.
        if (from == begin()) {
            compositor->DiscardLines(std::exchange(m_lines, Lines()));
        } else {
            // The span looks straight into the storage of m_lines, so the compositor must be done
            // with it before the erase.
            compositor->DiscardLines(std::span<CLinePart* const>(&*from, std::size_t(end() - from)));
            m_lines.erase(from, end());
        }
    } else {
        // Out of the list first: a part that goes never finds itself still named here.
        const Lines cut(from, end());
        m_lines.erase(from, end());
        for (CLinePart* line : cut) {
            line->OwnerSetColumn(nullptr);
            delete line;
        }
    }
    // The link to the cut parts may come from an earlier column when nothing is left here, so it
    // is cleared on whichever part is now last.
    if (CLinePart* last = GetPrevLastLine())
        last->SetNextLine(nullptr);
    UpdateLineBBoxes(m_lines.size());
    FlushBBox();
}

void CColumn::CutFollowing(int last) {
    if (m_layout == nullptr)
        return;
    bool cut = false;
    // Runs backwards over the columns after this one. With last 9, five columns and this one at
    // index 2, columns 4 and 3 are cut.
    for (int i = std::min(last, m_layout->size() - 1); i > m_index; --i) {
        CColumn* later = m_layout->GetColumn(i);
        // Asked before the cut, which empties the column. The link of the last remaining part is
        // then cleared once for the whole run instead of once per column.
        cut = cut || later->HasText();
        later->CutInRun();
    }
    if (CLinePart* end = cut ? GetPrevLastLine() : nullptr)
        end->SetNextLine(nullptr);
}

void CColumn::CutInRun() {
    CCompositor* compositor = m_layout != nullptr ? m_layout->GetCompositor() : nullptr;
    // A derived class, or a column without a compositor, takes the full path. The short one below
    // calls the base FlushBBox directly and leaves the link of the preceding part to CutFollowing.
    if (typeid(*this) != typeid(CColumn) || compositor == nullptr) {
        SetComposedEnd(nullptr);
        return;
    }
    m_advanceUsed = 0;
    m_linesAdvanced = 0;
    if (m_lines.empty())
        return;
    ForgetPlaceHoldersFrom(begin());
    compositor->DiscardLines(std::exchange(m_lines, Lines()));
    m_lineBBoxes.clear();
    m_lineBBox = CRect(0, 0, 0, 0);
    CColumn::FlushBBox();
}

// ---- text extents ---------------------------------------------------------------------------------------

const CLinePart* CColumn::GetWidestLine(bool withTrailingWhiteSpace) const {
    const CLinePart* widest = nullptr;
    int width = 0;
    for (const CLinePart* line : m_lines) {
        const int total = line->GetTotalLineWidth(withTrailingWhiteSpace);
        // The null test takes the first line even when its width is 0, so the result is null only
        // for an empty column.
        if (widest == nullptr || total > width) {
            widest = line;
            width = total;
        }
    }
    return widest;
}

int CColumn::GetTextWidthUsed(bool withTrailingWhiteSpace) const {
    const CLinePart* widest = GetWidestLine(withTrailingWhiteSpace);
    std::int64_t width = widest != nullptr ? widest->GetTotalLineWidth(withTrailingWhiteSpace) : 0;
    for (const auto& shape : m_wrapShapes) {
        // A shape counts by how far its right edge lies from the left of the box. With the box at
        // 50, a shape ending at 200 widens text of 120 to 150.
        if (shape->IsIncludeInUsedWidth())
            width = std::max(width, std::int64_t(shape->GetBBox().right) - m_flowBox.left);
    }
    // At least 1, so a box fitted around empty text still has a width.
    return std::max(1, SaturateToInt(width));
}

// A shape of an object anchored in another text does not make this text taller.
bool CColumn::IsShapeOfThisText(const CWrapShape& shape) const {
    const auto* glyph = DynamicDownCast<CGlyph>(shape.GetOwner());
    const CGlyphPlaceHolder* placeHolder = glyph != nullptr ? glyph->AsPlaceHolder() : nullptr;
    if (placeHolder == nullptr)
        return true;
    const CParagraph* paragraph = placeHolder->GetLogPos().GetParagraph();
    return paragraph != nullptr && m_layout != nullptr && paragraph->GetVantri() == m_layout->GetVantri();
}

int CColumn::GetTextHeightUsed(bool withNotes, bool withShapes) const {
    // Starting at the top of the box keeps text or shapes that lie above it from making the extent
    // negative.
    std::int64_t bottom = m_flowBox.top;
    if (HasText()) {
        const CLinePart* last = GetLastLine();
        std::int64_t height = std::int64_t(last->GetFlowBox().top) + last->GetMinimumAdvance(this);
        if (GetComposeTarget() == ComposeTarget::Web && last->IsParagraphEnd())
            height += last->GetParaAtts()->Get(ParaInt::SpaceAfter);
        bottom = std::max(bottom, height);
    }
    if (withShapes) {
        for (const auto& shape : m_wrapShapes) {
            if (shape->IsIncludeInUsedHeight() && IsShapeOfThisText(*shape))
                bottom = std::max<std::int64_t>(bottom, shape->GetBBox().bottom);
        }
    }
    const std::int64_t notes = withNotes && IsNoteTarget() ? GetNoteHeightUsed(nullptr) : 0;
    // The space added by vertical alignment is taken out again, leaving the natural height. With
    // the box at 100, text down to 172, notes of 15, a top offset of 10 and extra space of 20, the
    // result is 72 + 15 - 10 - 20 = 57.
    return SaturateToInt(bottom - m_flowBox.top + notes - m_vAlignAdvances.topOffset - m_vAlignAdvances.extraSpace);
}

CRect CColumn::GetTextAreaUsed(bool withTrailingWhiteSpace, bool withNotes) const {
    CRect area = m_flowBox;
    for (const CLinePart* line : m_lines) {
        const CPoint origin = line->GetBaselinePos();
        // The area may grow to the left and upwards to take in the line origins. The right and
        // bottom are then measured from the moved corner.
        area.left = std::min(area.left, LONG(origin.x));
        area.top = std::min(area.top, LONG(origin.y));
    }
    area.right = SaturatedAdd(area.left, GetTextWidthUsed(withTrailingWhiteSpace));
    area.bottom = SaturatedAdd(area.top, GetTextHeightUsed(withNotes, true));
    return area;
}

int CColumn::GetFirstBaselineAdvance() const {
    return HasText() ? SaturatedAdd(GetFirstLine()->GetBaseline(), -std::int64_t(m_flowBox.top)) : 0;
}

// ---- vertical alignment ---------------------------------------------------------------------------------

int CColumn::GetCurrentPerLineAdvance() const {
    const std::int64_t remaining = std::int64_t(m_vAlignAdvances.extraSpace) - m_advanceUsed;
    const std::int64_t gaps = std::int64_t(m_vAlignAdvances.lineCount) - m_linesAdvanced - 1;
    // Dividing what remains by the gaps left lets the last gap absorb the rounding. Extra space of
    // 100 over 4 lines gives 33, 33 and 34. Fewer than two gaps get all that remains, which also
    // avoids dividing by zero.
    return SaturateToInt(gaps < 2 ? remaining : remaining / gaps);
}

void CColumn::AdvanceVAlignLine() {
    // The share depends on both counters, so it is added before the line is counted.
    m_advanceUsed = SaturatedAdd(m_advanceUsed, GetCurrentPerLineAdvance());
    ++m_linesAdvanced;
}

// ---- invalid area and drawing -------------------------------------------------------------------------

void CColumn::AddInvalidArea(const CRect& area) {
    m_invalidRect.UnionRect(m_invalidRect, area);
    if (m_layout != nullptr) {
        // The layout is told even when the union did not grow. Without a layout the area is just
        // kept.
        m_layout->NoteInvalidColumn(m_index);
        m_layout->OnInvalidate();
    }
}

bool CColumn::IsReadyToDraw(DrawInvalidAreaMode::Type mode) const {
    if (!HasInvalidArea())
        return false;
    const bool conditional = mode == DrawInvalidAreaMode::ComposedVisible || mode == DrawInvalidAreaMode::ComposedLines;
    if (conditional && !IsComposedVisible())
        return false;
    // The second mode draws no lower than the last line part, so it needs lines to draw.
    return mode != DrawInvalidAreaMode::ComposedLines || HasText();
}

bool CColumn::DrawInvalidArea(DrawInvalidAreaMode::Type mode) {
    if (!IsReadyToDraw(mode))
        return false;
    CRect area = m_invalidRect;
    // Drawing stops at the bottom of the last line part, and what lies below it stays invalid for
    // a later call. IsReadyToDraw has made sure there is a line.
    if (mode == DrawInvalidAreaMode::ComposedLines)
        area.bottom = std::min(area.bottom, GetLastLine()->GetFlowBox().bottom);
    Draw(area, mode != DrawInvalidAreaMode::ComposedVisible);
    return true;
}

void CColumn::Draw(const CRect& rect, bool flag) {
    CRect overlap;
    if (!overlap.IntersectRect(m_invalidRect, rect))
        return;
    // The strip drawn has the full width of the invalid area and starts at its top, whatever the
    // left, top and right of rect, so the rest is still one rectangle. An invalid area from 100 to
    // 400 with rect ending at 250 draws 100 to 250 and keeps 250 to 400.
    const CRect drawn(m_invalidRect.left, m_invalidRect.top, m_invalidRect.right, rect.bottom);
    m_invalidRect.top = rect.bottom;
    // When rect reaches the old bottom or beyond, the top meets or passes the bottom. The
    // rectangle is then reset to zero, so no inverted one goes into later unions.
    if (m_invalidRect.IsRectEmpty())
        m_invalidRect.SetRectEmpty();
    if (CEventRouter* router = GetEventRouter()) {
        // The invalid area was reduced before this, so anything invalidated during the drawing is
        // kept. The event lives on the stack and is valid only during the call.
        const CDrawEvent event{this, drawn, flag};
        router->Draw(&event);
    }
}

} // namespace Vantri
