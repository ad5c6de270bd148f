// CSelection: where text is selected and where the caret stands. A current range, which the caret
// belongs to, and further ranges, each a pair of edit-stable positions in one flowing-text object
// seen through one layout. Every change of the ranges is wrapped in Show(false)/Show(true), so a
// shown selection joins the root's visible selections and tells the host when its caret moved.
// The selection also carries the character attributes that the next typed text takes.
//
// Ranges are numbered 0 to n: below n the further ranges in the order they were pushed, n the
// current range. Here: every logical operation; the forms that take layout positions, column
// selection, drawing and the caret's geometry join with composed text.
//
// CRootSelection, the root's own selection, has no position and stands for the whole document.
#pragma once

#include "attributes/GlyphAtts.h"
#include "layout/ColumnSelecter.h"
#include "layout/LayRange.h"
#include "layout/LinePart.h"
#include "model/AnchorPos.h"
#include "model/LogRange.h"

#include <boost/container/deque.hpp>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace Vantri {

class CColumn;
class CEventRouter;
class CExporter;
class CFactory;
class CGlyphAttsDelta;
class CGlyphAttsRange;
class CGlyphSink;
class CImporter;
class CLayout;
class CParaAtts;
class CParagraph;
class CParaAttsRange;
class CRoot;
class CScheduler;
class CSelecterRelative;
class CSelectionSinkHolder;
class CStyleSheet;
class CVantri;

namespace SelectMode {
enum Type : int { Caret = 0, Word = 1, Line = 2, Paragraph = 3, All = 4 };
}

class CSelection : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr int m_unknownTargetX = INT_MIN;

    struct CRange {
        CAnchorPos caret;
        CAnchorPos anchor;
        CLayout* layout = nullptr;
        bool smartWord = false;

        bool HasPosition() const { return caret->HasPosition(); }
        bool empty() const { return caret.GetLogPos() == anchor.GetLogPos(); }
        CVantri* GetVantri() const { return caret->GetVantri(); }
        CLayout* GetLayout() const { return HasPosition() ? layout : nullptr; }
        // The lesser end, or the start of the object when only glyphs that the layout does not
        // select precede it; the caret for an empty range.
        CLogPos gbegin() const;
        CLogPos gend() const;
        // With smart word, the end before the trailing blanks of the range.
        CLogPos gend_smart() const;
        CLogRange GetCurrent() const { return CLogRange(gbegin(), gend()); }
        int GetGlyphCount() const;
        bool operator==(const CRange& other) const;
    };

    // No position, no layout.
    CSelection();
    // Without a first position the caret goes to the start of the layout's object.
    CSelection(CLayout* layout, CLogPos a, CLogPos b);
    CSelection(CLogPos a, CLogPos b);
    CSelection(const CLogRange& range, CLayout* layout);
    // Nothing without a line part at a; the caret at a, extended to b when b has one.
    CSelection(const CLayPos& a, const CLayPos& b);
    // The ranges, the target x and the proxy flag; hidden, without set attributes.
    CSelection(const CSelection& other);
    CSelection& operator=(const CSelection& other);
    // Leaves the visible list it joined, and stops being its root's current selection.
    ~CSelection() override;

    CSelection* Clone() const { return BaseClone(); }

    bool operator==(const CSelection& other) const;
    bool operator!=(const CSelection& other) const { return !(*this == other); }

    // ---- the root and its objects -----------------------------------------------------------
    CEventRouter* GetEventRouter() const;
    const CStyleSheet* GetStyleSheet() const;
    CFactory* GetFactory() const;
    CImporter* GetImporter() const;
    CExporter* GetExporter() const;
    CScheduler* GetScheduler() const;
    CVantri* GetVantri() const { return m_current.GetVantri(); }
    CVantri* GetVantri(int index) const;

    // ---- queries ------------------------------------------------------------------------------
    // The selection has a root.
    bool HasPosition() const { return GetRoot() != nullptr; }
    bool HasLayout() const { return m_current.GetLayout() != nullptr; }
    bool HasLayout(int index) const;
    bool HasLayouts() const;
    CLayout* GetLayout() const { return m_current.GetLayout(); }
    CLayout* GetLayout(int index) const;
    bool CreatingMultiRange() const { return m_multiRangeDepth > 0; }
    bool HasSetGlyphAtts() const { return m_setAtts != nullptr; }
    int GetTargetX() const { return m_targetX; }
    bool IsSmartWord() const { return m_current.smartWord; }
    bool IsSmartWord(int index) const;
    bool IsProxy() const { return m_proxy; }
    void SetProxy(bool proxy) { m_proxy = proxy; }
    bool IsCaretMoved() const { return m_caretMoved; }

    // ---- on composed text ------------------------------------------------------------------------
    // The caret and the anchor in the current layout's composed lines; no position while they are
    // not composed.
    CLayPos GetLayCaret() const;
    CLayPos GetLayAnchor() const;
    // The range's composed stretch; empty while it is not composed.
    CLayRange GetComposed() const;
    CLayRange GetComposed(int index) const;
    // Shown, composed, fully laid and not in an overflow column.
    bool IsCaretVisible() const;
    // Some non-empty range's composed stretch holds the glyph.
    bool Contains(const CLinePart* line, CLinePart::const_iterator state) const;
    bool Contains(const CLayPos& position) const;
    // The end of the glyphs of the line from `first` up to `last` that no range boundary cuts.
    CLinePart::const_iterator GetRunEnd(const CLinePart* line, CLinePart::const_iterator first,
                                        CLinePart::const_iterator last) const;
    // The paragraph of each range's end (or of range `index`'s) composed in the range's layout;
    // nothing for a range without a position or a layout.
    void Compose();
    void Compose(int index);
    // Invalidates the composed area of every non-empty range and has the layouts draw it.
    void Draw();
    // The caret line at the position, its top end then its bottom end, in the coordinates of the
    // line part's column: leaning with the font's slope, as tall as the font, or as the line when
    // the font is taller. With the selection's set attributes at the caret.
    std::pair<CPoint, CPoint> GetCaretPosition(const CLayPos& position) const;
    static std::pair<CPoint, CPoint> GetCaretPosition(CLayPos position, const CGlyphAtts* atts);

    const CLogPos& GetCaret() const { return m_current.caret; }
    const CLogPos& GetAnchor() const { return m_current.anchor; }
    bool IsCaretAtEnd() const { return GetAnchor() <= GetCaret(); }

    // 0 without a root.
    int GetRangeCount() const;
    // Range `index` of 0 to n; outside them reported and null.
    const CRange* GetRange(int index) const { return RangeAt(index); }
    // Range n, the current one, without the check of an index.
    const CRange& GetCurrentRange() const { return m_current; }
    bool IsMultiRange() const { return !m_further.empty(); }
    CLogPos gbegin() const { return m_current.gbegin(); }
    CLogPos gend() const { return m_current.gend(); }
    CLogPos gend_smart() const { return m_current.gend_smart(); }
    CLogPos gbegin(int index) const;
    CLogPos gend(int index) const;
    CLogPos gend_smart(int index) const;
    CLogRange GetCurrent() const { return m_current.GetCurrent(); }
    CLogRange GetCurrent(int index) const;

    // Every range is empty.
    bool empty() const;
    int GetGlyphCount() const;
    bool IsMultiVantri() const;
    bool IsMultiLayout() const;
    // The root's current selection is this one.
    bool IsCurrent() const;
    bool Contains(const CVantri* vantri) const;
    bool Contains(const CLayout* layout) const;
    bool Contains(const CLogPos& position) const;
    bool ContainsInclusive(const CLogPos& position) const;
    // Some range of one ends where some range of the other begins; root selections touch every
    // selection of their root.
    bool Touches(const CSelection* other) const;
    // Some range reaches over a paragraph end.
    bool IsParagraph() const;
    // Every range is a whole object.
    bool IsSelectAll() const;
    // The range, or for a caret the word around it.
    CLogRange GetCurrentWord() const;
    CLogRange GetCurrentParagraph() const;
    CLogRange GetCurrentParagraph(int index) const;
    void GetParagraphs(std::vector<CParagraph*>* paragraphs) const;
    // The glyph at the begin, or for a caret the glyph before it.
    CGlyph* GetGlyph() const;
    CGlyph* GetSingleSelectedGlyph() const;
    CGlyph* FindGlyphByClass(const CRuntimeClass* runtimeClass, CLogPos* where, CLayout** layout) const;
    // The text scale the layouts of the ranges share; def when two differ or none has a layout.
    double GetTextScale(double def) const;

    // ---- column selection ------------------------------------------------------------------------
    // A column selecter exists and its selection is not empty.
    bool IsColumnSelection() const { return m_columnSelecter != nullptr && !m_columnSelecter->IsEmpty(); }
    // The rectangles the column selection covers, snapped to lines; empty without one.
    ColumnRects GetColumnSelectCoverage() const;
    // Null for no or an empty column selection; else a record the caller owns.
    CUndoColumnSelection* GetUndoColumnSelection() const;
    // Null until the first column selection.
    const CColumnSelecter* GetColumnSelecter() const { return m_columnSelecter.get(); }

    // ---- display state -------------------------------------------------------------------------
    bool IsCaretHidden() const { return m_caretHideCount > 0; }
    bool IsHighlightVisible() const { return m_highlightHideCount <= 0 && !empty(); }
    // The caret's paragraph lies before the point its layout's compositor has reached.
    bool IsCaretComposed() const;

    // ---- attributes ----------------------------------------------------------------------------
    // What the next typed text takes: the set attributes, rebound to the paragraph style; else the
    // glyph at the begin; for a caret the glyph before it, without a link that ends there.
    Kernel::CValuePtr<CGlyphAtts> GetGlyphAtts() const;
    const CParaAtts* GetParaAtts() const;
    Kernel::CPtr<CGlyphAttsRange> GetGlyphAttsRange() const;
    void AddDifferences(const Kernel::CPtr<CGlyphAttsRange>& range) const;
    Kernel::CPtr<CParaAttsRange> GetParaAttsRange() const;
    void AddDifferences(const Kernel::CPtr<CParaAttsRange>& range) const;

    // ---- changes without a slot ----------------------------------------------------------------
    void MakeSingleVantri(const CVantri* vantri);
    // The caret to the smart end; answers how many glyphs that dropped.
    int TrimSmartWord();
    // Off the last paragraph end when the range ends in the sentinel; answers 1 when it moved.
    int TrimSmartEop();
    void SpellCheckCurrentWord();
    // After a deletion: empty further ranges go, and a caret left in the sentinel moves to the
    // last paragraph end.
    virtual void OnDelete();

    // ---- virtual operations, in slot order -----------------------------------------------------
    // The root of the object that holds the caret; null when the caret has no position.
    virtual CRoot* GetRoot() const;
    virtual bool IsRootSelection() const { return false; }
    virtual void SetNoPosition();
    virtual void SetEmpty();
    virtual void SelectAll();
    virtual void SelectAllFrom(const CSelection& other);
    // The anchor at a, the caret at b.
    virtual void SetRange(CLogPos a, CLogPos b, CLayout* layout);
    virtual void SetRange(const CLogRange& range, CLayout* layout);
    // The layout-position forms take the logical positions, in the layout of a's line part.
    virtual void SetRange(const CLayPos& a, const CLayPos& b);
    virtual void SetRange(const CLayRange& range);
    virtual void AddRange(CLogPos a, CLogPos b, CLayout* layout);
    virtual void AddRange(const CLogRange& range, CLayout* layout);
    virtual void AddRange(const CLayPos& a, const CLayPos& b);
    virtual void AddRange(const CLayRange& range);
    // Appends without hiding, showing or checking for overlaps.
    virtual void FastAddRange(const CLogRange& range, CLayout* layout);
    virtual void FastAddRange(const CLayRange& range);
    virtual void RemoveRange(int index);
    virtual void RemoveRange(CLogPos position);
    virtual void SetCaretToFirst(bool extend);
    virtual void SetCaretToLast(bool extend);
    virtual void Select(CLogPos position, SelectMode::Type mode, bool extend);
    // Extending only within the layout of the position's line part; otherwise that layout becomes
    // the current range's.
    virtual void Select(const CLayPos& position, SelectMode::Type mode, bool extend);
    // At the position's logical position, in the layout of its line part.
    virtual void SetCaret(const CLayPos& position, bool extend);
    // The one place where the current range's ends change. A null layout keeps the current one
    // while it shows the anchor's object.
    virtual void SetCaret(CLogPos position, bool extend, CLayout* layout);
    virtual void SetTargetX(int x) { m_targetX = x; }
    virtual void SetGlyphAtts(const CGlyphAtts* atts);
    virtual void SetIsSmartWord(bool smartWord) { m_current.smartWord = smartWord; }
    virtual void SetLayout(int index, CLayout* layout);
    virtual void SetLayout(CLayout* layout) { m_current.layout = layout; }
    virtual void MapToLayout(CLayout* to, CLayout* from);
    // The layout's owner changed.
    virtual void OnNewVantri();
    // A sink at the end of the range, which the caller deletes; null without a position.
    virtual CGlyphSink* NewSink(int index);
    virtual CGlyphSink* NewSink();
    // The first sink of a change, at the end of the current range, made right after the change's
    // session prepared the selection (BeforeChange) and before anything else changed: the
    // paragraph the preparation uncomposed is not uncomposed a second time.
    CGlyphSink* NewChangeSink();
    // The same, held by `sink`, in place where it can be.
    CGlyphSink* NewChangeSink(CSelectionSinkHolder* sink);
    virtual void Show(bool show);
    virtual void ShowCaret(bool show);
    // Show(false) for the length of one command, which shows the selection again as it ends: the
    // highlight and caret go as with Show, but the selection keeps its place on the root's visible
    // list until the showing, which leaves the list as taking it off and on again would. Any other
    // hiding meanwhile takes it off the list after all.
    void HideForCommand();
    // Drops the set attributes.
    virtual void UpdateAtts();
    virtual void StartMultiRange();
    virtual void CompleteMultiRange();
    virtual void ApplyToGlyphAtts(const CGlyphAttsDelta* delta);
    // Before every change: the caret may move, and what the selection shows is uncomposed.
    virtual void BeforeChange();
    virtual void swap(CSelection& other);
    // The column selection moves to the point (in document units) of the column; its rectangles
    // become the ranges.
    virtual void ColumnSelect(CColumn* column, const CPoint& point, bool extend);
    virtual void SetNotColumnSelection();
    // The column selection's points only; the ranges are the caller's.
    virtual void UndoColumnSelection(const CUndoColumnSelection& record);

protected:
    virtual CSelection* BaseClone() const;
    // The paragraph of each range's begin, with redrawing.
    virtual void Uncompose();

    // Reports an index outside 0..n and answers null.
    const CRange* RangeAt(int index) const;
    CRange* RangeAt(int index);
    void ClearFurther();

    CRange m_current;
    // Grows without moving its ranges, so their anchors stay where they registered; empty, it
    // holds no memory (a temporary selection is made for every keystroke).
    boost::container::deque<CRange> m_further;

private:
    friend class CRoot;

    virtual void ShowHighlight(bool show);
    // The root's visible list; m_shownIn names the list the selection is on.
    void JoinShownList();
    void LeaveShownList();

    // The unit selection of the word and paragraph modes.
    void Select(CLogPos position, CSelecterRelative& start, CSelecterRelative& end, bool extend);
    void CombineAdjacentRanges();
    void EnsureNonoverlappingRanges();
    // Every range in index order.
    template <class F>
    void ForEachRange(F f) const;
    // Checks the word the caret left.
    static void SpellCheckWord(bool extend, const CLogPos& old, const CLogPos& now);
    // The current range's layout kept while it shows the anchor's object.
    void KeepOrClearLayout();
    void CollapseOnto(const CLogPos& position);
    // NewSink's work; a sink in the paragraph `uncomposed` leaves its composition alone. With a
    // holder given, the sink is the holder's.
    CGlyphSink* NewSinkAt(const CRange* range, const CParagraph* uncomposed, CSelectionSinkHolder* holder = nullptr);
    // Each covered rectangle is invalidated and its column draws.
    void DrawColumnSelection() const;

    mutable Kernel::CValuePtr<CGlyphAtts> m_setAtts;
    int m_caretHideCount = 1;
    int m_highlightHideCount = 1;
    int m_targetX = m_unknownTargetX;
    bool m_caretMoved = false;
    int m_multiRangeDepth = 0;
    bool m_proxy = false;
    // The root whose visible list the selection joined, and the root whose current selection it
    // is: it leaves exactly those, whatever has become of its caret since.
    CRoot* m_shownIn = nullptr;
    CRoot* m_currentOf = nullptr;
    // Hidden by HideForCommand while still on m_shownIn's list.
    bool m_listedWhileHidden = false;
    // Set during HideForCommand's Show(false).
    bool m_hidingForCommand = false;
    // The paragraph of the current range that the last BeforeChange uncomposed, until
    // NewChangeSink takes it.
    const CParagraph* m_uncomposedForChange = nullptr;
    std::unique_ptr<CColumnSelecter> m_columnSelecter;
    // While the column selecter sets the ranges, which must not clear it.
    bool m_columnSelecting = false;
};

class CRootSelection : public CSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CRootSelection(CRoot* root) : m_root(root) {}
    CRootSelection& operator=(const CRootSelection& other);

    CRoot* GetRoot() const override { return m_root; }
    bool IsRootSelection() const override { return true; }
    // A root selection never holds set attributes.
    void UpdateAtts() override {}

protected:
    // A clone carries the root and no ranges.
    CRootSelection(const CRootSelection& other) : CSelection(), m_root(other.m_root) {}

    CSelection* BaseClone() const override { return new CRootSelection(*this); }
    // The whole document.
    void Uncompose() override;

private:
    CRoot* m_root;
};

} // namespace Vantri
