// CColumn: one rectangle of a layout into which text is composed. The host makes a column, binds
// it to one of its frames, gives it a flow box and appends it to a layout; the layout adds
// overflow columns behind the host's for text that does not fit. A column keeps the wrap shapes
// that text flows around, the part of it that must be drawn again (the invalid area), and the
// vertical-alignment advances of its lines; it raises the draw event through which the host
// repaints it. It keeps the line parts composed into it, in order; the last part of each column
// links to the first part of the next column that has text.
//
// Columns are counted; the layout holds one reference to each of its columns. They are ordered,
// and compare equal, by their index in the layout.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/BreakNames.h"
#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "common/CriticalSection.h"
#include "layout/LayPos.h"
#include "layout/LayoutSettings.h"
#include "layout/NoteContainer.h"
#include "layout/VAlign.h"
#include "layout/WrapShape.h"
#include "model/ClientData.h"

#include <boost/operators.hpp>

#include <vector>

namespace Vantri {

class CCompositor;
class CEventRouter;
class CFactory;
class CFrame;
class CGlyphNote;
class CGlyphString;
class CLayout;
class CLinePart;
class CParagraph;
class CRoot;
class CVantri;

// What vertical alignment added to a column: the offset of its first line, the extra space
// spread over its lines, and the number of lines it was spread over.
struct CVAlignAdvances {
    int topOffset = 0;
    int extraSpace = 0;
    int lineCount = 0;
    friend bool operator==(const CVAlignAdvances&, const CVAlignAdvances&) = default;
};

class CColumn : public ZKObject,
                public Kernel::CRefCount,
                public CClientData,
                public CNoteContainer,
                private boost::totally_ordered<CColumn> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();
    // The name under which pointer records carry a column.
    static constexpr const char* c_displayName = "class Vantri::CColumn";

    using WrapShapes = std::vector<Kernel::CPtr<CWrapShape>>;
    using wrap_iterator = WrapShapes::const_iterator;
    using Lines = std::vector<CLinePart*>;
    using iterator = Lines::const_iterator;

    // Unbound: no layout, the null frame, an empty flow box.
    CColumn();
    CColumn& operator=(const CColumn&) = delete;

    // A client column with this one's flow box, origin, single-line flag and host shapes.
    Kernel::CPtr<CColumn> Clone() const { return BaseClone(); }

    bool operator<(const CColumn& other) const { return m_index < other.m_index; }
    bool operator==(const CColumn& other) const { return m_index == other.m_index; }

    // ---- binding and what is reached through the layout --------------------------------------
    CLayout* GetLayout() const { return m_layout; }
    int GetIndex() const { return m_index; }
    CFrame* GetFrame() const { return m_frame; }
    CNoteContainer* GetOwningNoteContainer() const { return m_owningNoteContainer; }
    // Null without a layout (or, further on, without owner or root).
    CVantri* GetVantri() const;
    CRoot* GetRoot() const;
    CFactory* GetFactory() const;
    CEventRouter* GetEventRouter() const;
    ZKCriticalSection* GetCriticalSection() const;
    CCompositor* GetCompositor() const;
    CGlyphNote* GetGlyphNote() const;
    // The layout's text is the body of a note.
    bool IsNote() const;
    bool IsArtistic() const;
    bool IsArtisticHeight() const;
    bool ArtisticAlignOveridesPara() const;
    ColumnWrapping::Type GetColumnWrapping() const;
    ComposeTarget::Type GetComposeTarget() const;
    // The layout's glyphs after this column; 0 without a layout.
    int GetRemainingGlyphCount() const;
    // The layout's compositor has passed this column.
    bool IsComposed() const;
    // ... or is in it and has reached the bottom of its visible area.
    bool IsComposedVisible() const;

    // ---- neighbours in the layout ---------------------------------------------------------------
    CColumn* GetNextColumn() const;
    CColumn* GetPrevColumn() const;
    CColumn* GetNextColumnWithText() const;
    CColumn* GetPrevColumnWithText() const;
    // A client column that the layout's columns end with, or an overflow column follows.
    bool IsLastClient() const;

    // ---- questions to the frame, and the column's frame run ------------------------------------
    int GetPageNumber() const;
    void AddPageNumber(CGlyphString* text) const;
    void AddWebPageInfo(int info, CGlyphString* text) const;
    bool IsIrregularFlowShape() const;
    bool IsBegin(Break::Type type) const;
    // A note body's columns always do; otherwise the frame decides.
    bool IsIgnoreColumnBreakRequests() const;
    // The run of columns one frame holds: from the last column at or before this one that
    // begins a frame, to the last one before the next that does.
    CColumn* GetFirstInFrame() const;
    CColumn* GetLastInFrame() const;
    // Null when there is no next column or it begins a frame.
    CColumn* GetNextInFrame() const;
    bool IsLastInFrame() const;

    // ---- line parts -----------------------------------------------------------------------------
    int size() const { return int(m_lines.size()); }
    bool empty() const { return m_lines.empty(); }
    bool HasText() const { return !m_lines.empty(); }
    iterator begin() const { return m_lines.begin(); }
    iterator end() const { return m_lines.end(); }
    // The first and last accessors require lines.
    CLinePart* GetFirstLine() const { return m_lines.front(); }
    CLinePart* GetLastLine() const { return m_lines.back(); }
    CParagraph* GetFirstParagraph() const;
    CParagraph* GetLastParagraph() const;
    // end() when the part is not in this column.
    iterator Find(const CLinePart* line) const;
    // The last part that begins a whole line; the column must hold one.
    iterator GetLastWholeLineStart() const;
    int GetWholeLineCount() const;
    // The first glyph of the first part; without lines, gend().
    CLayPos gbegin() const;
    // The end of the last part; without lines, the start of the next column with text, else the
    // end of the previous one, else no position.
    CLayPos gend() const;

    // ---- flags, geometry, shapes, advances, invalid area ----------------------------------------
    bool IsOverflow() const { return m_isOverflow; }
    bool IsSingleLineOnly() const { return m_isSingleLineOnly; }
    const CRect& GetFlowBox() const { return m_flowBox; }
    int GetMeasure() const;
    // The flow box and the ink of the lines.
    const CRect& GetBBox() const;
    // The union of the lines' ink boxes, from (0, 0, 0, 0). Kept as lines come and go, so that
    // invalidating a whole column costs one rectangle rather than a walk over its lines.
    CRect GetLineBBox() const;
    // A part of this column changed its ink box (the line parts tell their column).
    void OnLineBBoxChanged(const CLinePart* line);
    // The widest line's total width and the host shapes counted in it; at least 1.
    int GetTextWidthUsed(bool withTrailingWhiteSpace) const;
    // From the flow box's top to the last line's advance (and the shapes counted in it), less what
    // vertical alignment added.
    int GetTextHeightUsed(bool withNotes, bool withShapes) const;
    CRect GetTextAreaUsed(bool withTrailingWhiteSpace, bool withNotes) const;
    bool HasInsideFlowShapeBelow(int y) const;
    // The paragraph from which the shape changes the column's lines: the first whole line that
    // reaches below its top and is not the owner's own line start. Null for a shape that wraps
    // nothing, in an artistic layout and when no line is affected.
    const CParagraph* GetFirstAffectedParagraph(const CWrapShape* shape) const override;
    wrap_iterator wbegin() const { return m_wrapShapes.begin(); }
    wrap_iterator wend() const { return m_wrapShapes.end(); }
    int wsize() const { return int(m_wrapShapes.size()); }
    bool wempty() const { return m_wrapShapes.empty(); }
    const WrapShapes& GetWrapShapes() const { return m_wrapShapes; }
    const CVAlignAdvances& GetVAlignAdvances() const { return m_vAlignAdvances; }
    const CRect& GetInvalidRect() const { return m_invalidRect; }
    bool HasInvalidArea() const { return !m_invalidRect.IsRectEmpty(); }

    // ---- persistence ------------------------------------------------------------------------------
    // Schema 12; reads 10 to 12. Only the host's wrap shapes are stored.
    void Serialize(CArchive& ar) override;
    // "FlowBox", "ArtisticOrigin" (when not the flow box's corner), "IsSingleLineOnly".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- the note container -------------------------------------------------------------------
    const CRect& GetNoteFlowBox() const override { return m_flowBox; }
    // A note's shape is ignored in a note body's column. Shapes also reach the columns of the
    // notes placed here.
    void AddWrapShape(CWrapShape* shape) override;
    void RemoveOwnedWrapShapes(const CObject* owner) override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    virtual CRect GetVisibleArea() const;
    // The layout's, for a column without lines.
    virtual Align::Type GetArtisticAlignType() const;
    virtual VAlign::Type GetVAlignType() const;
    // The extra space of vertical alignment not yet given out, shared over the gaps left.
    virtual int GetCurrentPerLineAdvance() const;
    virtual const CPoint& GetArtisticOrigin() const { return m_artisticOrigin; }
    // None of the binding setters uncomposes.
    virtual void OwnerSetLayout(CLayout* layout) { m_layout = layout; }
    virtual void SetOwningNoteContainer(CNoteContainer* container) { m_owningNoteContainer = container; }
    // The origin follows the box as the alignments keep it.
    virtual void SetFlowBox(const CRect& box);
    // The box moves with the origin.
    virtual void SetArtisticOrigin(const CPoint& origin);
    // Uncomposes unless both are unchanged.
    virtual void SetArtisticOriginAndFlowBox(const CPoint& origin, const CRect& box);
    virtual void SetArtisticOriginFromFlowBox();
    // A new width about the origin as the alignment keeps it; a client column uncomposes.
    virtual void SetMeasure(int width);
    // Marks the column as overflow, with an unbounded flow box; nothing is uncomposed.
    virtual void SetIsOverflow();
    virtual void SetIsSingleLineOnly(bool singleLineOnly);
    virtual void SetIndex(int index) { m_index = index; }
    // Null stands for the null frame.
    virtual void SetFrame(CFrame* frame);
    virtual void SetVAlignAdvances(const CVAlignAdvances& advances) { m_vAlignAdvances = advances; }
    virtual void SetArtisticOriginNoUncompose(const CPoint& origin) { m_artisticOrigin = origin; }
    virtual void SetFlowBoxNoUncompose(const CRect& box);
    // The last part before it (here or in the previous column with text) links to the part.
    virtual void Append(CLinePart* line);
    // The parts leave the column, which no longer names them; they are not deleted.
    virtual void Remove(iterator first, iterator last);
    // Nothing for a part that is not in this column.
    virtual void Remove(CLinePart* line);
    virtual void Uncompose(bool invalidate);
    // Deletes the parts from the given one on (all of them for null; none for a part that is not
    // here); the part that then ends the chain gets no successor.
    virtual void SetComposedEnd(CLinePart* line);
    // SetComposedEnd(nullptr) for the columns after this one up to the given index, from the last
    // backwards. The parts go to the compositor as the lists they are, unread, and the chain is
    // ended once, before them: the cut costs little more than the columns it passes. A column of
    // a derived class gets its own SetComposedEnd.
    void CutFollowing(int last);
    virtual void FlushBBox() { m_bbox.SetRectEmpty(); }
    // Replaces the shapes whose source the mask holds; nothing when they equal the given ones of
    // that source, in order and by value.
    virtual void SetWrapShapes(const WrapShapes& shapes, WrapSource::Type mask);
    virtual void RemoveWrapShapes(WrapSource::Type mask);
    // Uncomposes unless the layout is artistic.
    virtual void OnWrapShapesChanged();
    // Tells the root's event router, then the layout.
    virtual void OnArtisticFlowBoxChanged();
    // Every shape cuts the line in order. In a column of irregular flow shape a line that no
    // Inside shape overlapped keeps no box: text flows only where such a shape lets it.
    virtual void ApplyWrapShapes(IWrapLine* line) const;
    virtual void AdvanceVAlignLine();
    // The box fitted to artistic text, as the layout's settings ask.
    virtual void UpdateFlowBoxAndOrigin();
    // Without a layout the area grows and nobody is told.
    virtual void AddInvalidArea(const CRect& area);
    // Draws the invalid area when the mode's conditions hold; answers whether it drew.
    virtual bool DrawInvalidArea(DrawInvalidAreaMode::Type mode);
    // Whether there is an invalid area and the mode's conditions hold.
    bool IsReadyToDraw(DrawInvalidAreaMode::Type mode) const;
    // What lies above rect's bottom counts as drawn; the router's draw event carries it.
    virtual void Draw(const CRect& rect, bool flag);
    virtual bool TryFitWrapShape(CWrapShape* shape, const CRect& area, const CSize& size, bool withoutSize) const;
    // Moves rect clear of every shape that is not a column shape, nor one of ignoredOwner.
    virtual bool TryAvoidWrapShapes(CRect* rect, const CRect& area, const CSize& size,
                                    const CObject* ignoredOwner = nullptr) const;

protected:
    CColumn(const CColumn& other);
    ~CColumn() override;

    // A placed note's column becomes a wrap shape reaching down to this column's bottom (for a
    // client column), and the frame is told.
    void RegisterPlacement(CNotePlacement* placement) override;
    void UnregisterPlacement(CNotePlacement* placement) override;

    virtual Kernel::CPtr<CColumn> BaseClone() const;
    virtual void UpdateFlowBoxAndOrigin(ColumnWrapping::Type wrapping, bool artisticHeight);

private:
    // The distances of the origin from the box's left and top that the alignments keep;
    // firstBaseline stands in for the baseline alignments.
    int GetArtisticAlignOffsetX(int width) const;
    int GetArtisticAlignOffsetY(int height, int firstBaseline) const;
    // The first line's baseline below the box's top; 0 without lines.
    int GetFirstBaselineAdvance() const;
    // The line of the greatest total width, the first of equals; null without lines.
    const CLinePart* GetWidestLine(bool withTrailingWhiteSpace) const;
    const CParagraph* GetFirstAffectedParagraphThis(const CWrapShape* shape) const;
    // This column's last part, or the last of the previous column with text; null when none.
    CLinePart* GetPrevLastLine() const;
    // Deletes the parts from the position on.
    void DeleteFrom(iterator from);
    // SetComposedEnd(nullptr) but the chain's end, for a column of CutFollowing.
    void CutInRun();
    // The unions beside the lines from the given one on, after the lines or their boxes changed.
    void UpdateLineBBoxes(std::size_t from);
    void ForgetPlaceHoldersFrom(iterator from) const;
    bool IsShapeOfThisText(const CWrapShape& shape) const;
    bool IsWrapShapesEqual(const WrapShapes& shapes, WrapSource::Type mask) const;
    // The host's shapes, as stored.
    WrapShapes GetHostShapes() const;

    Lines m_lines;
    CLayout* m_layout = nullptr;
    int m_index = 0;
    CRect m_flowBox;
    CPoint m_artisticOrigin;
    CFrame* m_frame;
    CNoteContainer* m_owningNoteContainer = nullptr;
    WrapShapes m_wrapShapes;
    bool m_isOverflow = false;
    bool m_isSingleLineOnly = false;
    mutable CRect m_bbox;
    // Beside each line, the union of its ink box and those of the lines before it.
    std::vector<CRect> m_lineBBoxes;
    // The last of them, kept here too: invalidating a whole column reads no other block.
    CRect m_lineBBox{0, 0, 0, 0};
    CRect m_invalidRect;
    CVAlignAdvances m_vAlignAdvances;
    int m_advanceUsed = 0;
    int m_linesAdvanced = 0;
};

// Pointer records through the archive's pointer map.
CArchive& operator<<(CArchive& ar, const CColumn* column);
// The column read is held by the archive's map until the archive closes; adopt it to keep it.
CArchive& operator>>(CArchive& ar, CColumn*& column);

// The column's run-time class, its three factory-map names with one factory, and its display name.
void RegisterColumnClasses();

} // namespace Vantri
