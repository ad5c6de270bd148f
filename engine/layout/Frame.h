// CFrame: the host's side of one or more columns. The engine asks it what only the host knows
// about where a column stands: its page number, visible area, vertical alignment, whether it
// begins a new frame, and where an anchored object may go. Every operation takes the column that
// asks. The base answers through its parent frame when there is one, and otherwise as suits a
// single text frame; a host overrides what it needs.
//
// Frames never own columns, nor columns frames: the host keeps a frame alive while a column
// refers to it, and rebinds such columns (to the null frame, say) before destroying it.
#pragma once

#include "attributes/BreakNames.h"
#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "layout/VAlign.h"

namespace Vantri {

class CColumn;
class CGlyphString;
class CWrapShape;

class CFrame {
public:
    CFrame() = default;
    // A copy shares nothing with its original.
    CFrame(const CFrame&) {}
    CFrame& operator=(const CFrame&) { return *this; }
    virtual ~CFrame();

    // The frame every column asks until the host binds it to one of its own; it lives as long as
    // the process.
    static CFrame* GetNullFrame();

    // The frame this one forwards its questions to; the base has none.
    virtual CFrame* GetParentFrame() const { return nullptr; }
    CFrame* GetParentFrame() { return static_cast<const CFrame*>(this)->GetParentFrame(); }

    // Without a parent: every column begins a frame.
    virtual bool IsBegin(const CColumn* column, Break::Type type);
    // Never forwarded: a column's own shapes decide (one of style Inside).
    virtual bool IsIrregularFlowShape(const CColumn* column);
    // Without a parent: an overflow column, and a column of artistic text that may hold more than
    // one line, ignore column breaks.
    virtual bool IsIgnoreColumnBreakRequests(const CColumn* column);
    virtual int GetPageNumber(const CColumn* column);
    // Appends the decimal page number (at least one digit, with its sign).
    virtual void AddPageNumber(CGlyphString* text, const CColumn* column);
    // What the int selects belongs to the host; the base leaves the text empty.
    virtual void AddWebPageInfo(int info, CGlyphString* text, const CColumn* column);
    virtual VAlign::Type GetVAlignType(const CColumn* column);
    // Without a parent: the column's flow box.
    virtual CRect GetVisibleArea(const CColumn* column);
    // The base stores nothing.
    virtual void Serialize(CArchive& ar);
    virtual bool GetProperties(IClassProperty* node);
    virtual bool SetProperties(IClassProperty* node);
    // A note column was placed at the bottom of the column, or taken away again.
    virtual void AddNoteColumn(CColumn* column, CColumn* noteColumn);
    virtual void RemoveNoteColumn(CColumn* column, CColumn* noteColumn);
    // Moves the shape of an anchored object into the area widened by its borders (saturating at
    // ±2^30), and, for a non-zero size, clear of the shapes of the column's frame run; withoutSize
    // fits as if the size were (0, 0). False when it cannot be placed; the shape stays then.
    virtual bool TryFitWrapShape(const CColumn* column, CWrapShape* shape, const CRect& area, const CSize& size,
                                 bool withoutSize);

    // The limits of a widened fitting area.
    static constexpr int c_lowestCoordinate = -(1 << 30);
    static constexpr int c_highestCoordinate = (1 << 30) - 1;

protected:
    // Lets rect avoid the shapes of every column of the column's frame run, in rounds until a
    // round moves it no more; after ten rounds that still moved it, reports and fails. Shapes of
    // ignoredOwner (the object being placed) are not in its way.
    virtual bool TryAvoidWrapShapes(const CColumn* column, CRect* rect, const CRect& area, const CSize& size,
                                    const CObject* ignoredOwner = nullptr);
};

} // namespace Vantri
