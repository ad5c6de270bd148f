// CLinePart: one composed line of a paragraph in one layout, or one part of such a line where
// wrap shapes cut it into several boxes. It holds the glyph states drawn there with their display
// attributes and advances, its place in the column (the flow box), its baseline, how far it is
// composed and the cached ink box of its glyphs.
//
// The line parts of a layout form one chain across paragraphs and columns; a paragraph's layout
// node names its first part, and each column keeps the list of its own. A part holds one
// reference on the glyph and one on the attribute set of every state it holds. It is never stored.
//
// Measures: LinePartMetrics.cpp (vertical), LinePartGeometry.cpp (placement, widths, ink box).
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/BreakNames.h"
#include "attributes/ParaAtts.h"
#include "attributes/TabStop.h"
#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/Types.h"
#include "composition/LogToLayMap.h"
#include "layout/LayGlyphStates.h"
#include "layout/LayPos.h"
#include "layout/LayoutSettings.h"

#include <boost/operators.hpp>

#include <array>
#include <cstdint>
#include <new>

namespace Vantri {

class CColumn;
class CCompositor;
class CFactory;
class CFieldExpander;
class CGlyphAttsDelta;
class CLayout;
class CLinePartBox;
class CParagraph;
class CRoot;
class CVantri;

// n glyphs on from the position, across paragraphs; after the end-of-text glyph is past the end
// (no paragraph, index 0), where stepping one glyph arrives.
CLogPos AdvanceLogical(CLogPos position, int n);

class CLinePart : public CObject, private boost::less_than_comparable<CLinePart> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using iterator = CLayGlyphStates::iterator;
    using const_iterator = CLayGlyphStates::const_iterator;

    // How far composition has taken the part; each state includes the ones before.
    enum ComposeState : int { New = 0, Clean = 1, Positioned = 2, Broken = 3, Composed = 4 };

    // The largest upward and downward baseline shifts of the glyphs.
    struct CGlyphAdvances {
        int up = 0;
        int down = 0;
        friend bool operator==(const CGlyphAdvances&, const CGlyphAdvances&) = default;
    };

    // No states, no links, starts and ends its paragraph.
    CLinePart();
    CLinePart(const CLinePart&) = delete;
    CLinePart& operator=(const CLinePart&) = delete;
    // A part that starts its paragraph clears the paragraph's first line in its layout.
    ~CLinePart() override;

    // A new part from the root's factory (or a plain one without a root).
    CLinePart* NewLine() const;
    // Out of its column, paragraph and layout, holding only its counted glyphs and attributes, so
    // that it can be deleted later, when the paragraph and the layout may be gone.
    void Detach();
    // Lets go of its column, paragraph, layout and successor without telling them: for a part cut
    // out as part of a block, whose paragraph no longer counts it (CDiscardedLines).
    void ForgetLinks();

    // ---- links --------------------------------------------------------------------------------
    CLayout* GetLayout() const { return m_layout; }
    void SetLayout(CLayout* layout) { m_layout = layout; }
    CColumn* GetColumn() const { return m_column; }
    void OwnerSetColumn(CColumn* column) { m_column = column; }
    CParagraph* GetParagraph() const { return m_paragraph; }
    void SetParagraph(CParagraph* paragraph) { m_paragraph = paragraph; }
    CLinePart* GetNextLine() const { return m_next; }
    void SetNextLine(CLinePart* next) { m_next = next; }
    const Kernel::CValuePtr<CParaAtts>& GetParaAtts() const { return m_paraAtts; }
    void SetParaAtts(const CParaAtts* atts) { m_paraAtts = atts; }
    CLogToLayMap* GetLogToLayMap() const { return m_map.get(); }
    void SetLogToLayMap(CLogToLayMap* map) { m_map = map; }

    CRoot* GetRoot() const;
    CFactory* GetFactory() const;
    CVantri* GetVantri() const;
    CCompositor* GetCompositor() const;
    // The set of the paragraph's end.
    const CGlyphAtts* GetParaStartGlyphAtts() const;
    double GetTargetPrecision() const;
    bool IsArtistic() const;
    bool IsWrapping() const;
    ColumnWrapping::Type GetColumnWrapping() const;
    bool IsOverflow() const;

    // ---- glyph states -------------------------------------------------------------------------
    iterator begin() { return m_states.begin(); }
    iterator end() { return m_states.end(); }
    const_iterator begin() const { return m_states.begin(); }
    const_iterator end() const { return m_states.end(); }
    int size() const { return m_states.size(); }
    int capacity() const { return m_states.capacity(); }
    bool empty() const { return m_states.empty(); }
    CLayGlyphState& GetState(int i) { return m_states[i]; }
    const CLayGlyphState& GetState(int i) const { return m_states[i]; }
    CLayPos gbegin() { return CLayPos(this, 0); }
    // Index 0 of the successor, else after the last state.
    CLayPos gend() { return m_next != nullptr ? CLayPos(m_next, 0) : CLayPos(this, size()); }

    // Takes a reference on each; the state's advance is 0.
    iterator Insert(iterator at, CGlyph* glyph, const CGlyphAtts* atts);
    iterator Append(CGlyph* glyph, const CGlyphAtts* atts) {
        AppendHandedOver(glyph, atts, glyph->GetCompositionAnswers());
        glyph->AddRef();
        atts->AddRef();
        return end() - 1;
    }
    // Takes no references: the caller hands over one on each, at once after the call. The answers
    // are the glyph's GetCompositionAnswers, which the caller asked already.
    void AppendHandedOver(CGlyph* glyph, const CGlyphAtts* atts, DWORD answers) {
        m_logCount += int(m_states.emplace_back(glyph, atts, answers).IsLogical());
    }
    // Appends, in the set given, the glyphs of the logical states from `first` on that share its set
    // and are inert; stops before `last`. Takes a reference on each glyph per state appended, but
    // none on the set: the caller hands over the set's. Answers how many were appended.
    int AppendInertRun(const CLogGlyphState* first, const CLogGlyphState* last, const CGlyphAtts* atts) {
        const CGlyphAtts* run = first->GetAtts();
        const CLogGlyphState* from = first;
        // Text repeats few glyphs, and a glyph's answers never change: a few are kept by address,
        // each with the states it has so far, so that its references go over once, not per state.
        struct CKnown {
            CGlyph* glyph = nullptr;
            DWORD answers = 0;
            int count = 0;
        };
        std::array<CKnown, 16> known{};
        const auto flush = [](const CKnown& slot) {
            if (slot.count > 0)
                slot.glyph->AddRef(slot.count);
        };
        const int n = m_states.AppendMade(std::size_t(last - first), [&](CLayGlyphState& state) {
            if (from->GetAtts() != run)
                return false;
            CGlyph* glyph = from->GetGlyph();
            CKnown& slot = known[(reinterpret_cast<std::uintptr_t>(glyph) >> 4) % known.size()];
            if (slot.glyph != glyph) {
                flush(slot);
                slot = CKnown{glyph, glyph->GetCompositionAnswers(), 0};
            }
            if ((slot.answers & (GlyphAnswer::Inert | GlyphAnswer::ParagraphEnd)) != GlyphAnswer::Inert)
                return false;
            ::new (static_cast<void*>(&state)) CLayGlyphState(glyph, atts, slot.answers);
            ++slot.count;
            ++from;
            return true;
        });
        for (const CKnown& slot : known)
            flush(slot);
        if (n > 0 && m_states[m_states.size() - 1].IsLogical())
            m_logCount += n;
        return n;
    }
    // Releases the states' references; answers the iterator at the place of the first.
    iterator Delete(iterator first, iterator last);
    // The given states take the place of those from `from` on, in one move. Takes no references
    // and releases none: the given states carry over the references of those they replace. The
    // caller, which made the states, says by how much the logical count changes.
    void ReplaceFrom(iterator from, const CLayGlyphState* first, const CLayGlyphState* last, int logicalChange);
    // Whether ReplaceFrom would put n states where the part's are.
    bool ReplacesFromInPlace(iterator from, int n) const { return m_states.TailFitsInPlace(from, std::size_t(n)); }
    // ReplaceFrom where the n states do not go in place and are made from the part's own:
    // `make(into)` appends them to the part's new storage and answers the change in the logical
    // count. The part's states stay as they are until it returns.
    template <class Make>
    void ReplaceFromMade(iterator from, int n, Make&& make) {
        m_states.ReplaceTailMade(from, std::size_t(n), [&](CLayGlyphStates::Buffer& into) { m_logCount += make(into); });
    }
    iterator Find(const CGlyph* glyph);
    const_iterator Find(const CGlyph* glyph) const;
    bool Contains(const CGlyph* glyph) const { return Find(glyph) != end(); }
    void GrowCapacity(int n) { m_states.Reserve(n); }
    void ReduceCapacity() { m_states.Shrink(); }

    // ---- the chain ------------------------------------------------------------------------------
    CLinePart* GetPrevLine() const;
    CLinePart* GetFirstInParagraph() const;
    CLinePart* GetLastInParagraph() const;
    CLinePart* GetFirstInWholeLine() const;
    CLinePart* GetLastInWholeLine() const;
    bool IsWholeLineEnd() const;
    bool IsParagraphStart() const { return m_paragraphStart; }
    bool IsParagraphEnd() const { return m_paragraphEnd; }
    bool IsWholeLineStart() const { return m_wholeLineStart; }
    bool operator<(const CLinePart& other) const;
    bool IsColumnStart() const;
    // True too when the column has no parts.
    bool IsColumnStart(const CColumn* column) const;
    bool IsColumnEnd() const;
    bool IsVantriStart() const;
    bool IsVantriEnd() const;
    void RemoveFromColumn();
    void Uncompose();

    // ---- logical positions -----------------------------------------------------------------
    CLogPos GetLogBegin() const;
    CLogPos GetLogEnd() const;
    int GetLogCount() const { return m_logCount; }
    // The logical states before the iterator.
    int GetLogCount(const_iterator at) const;

    // ---- visibility -------------------------------------------------------------------------------
    bool IsVisible(const CLayGlyphState& state) const;
    // The end when nothing is visible.
    iterator GetFirstVisible();
    const_iterator GetFirstVisible() const;
    iterator GetLastVisible();
    const_iterator GetLastVisible() const;
    const_iterator GetFirstVisibleMarking() const;
    // The start of the white space that ends the part; the end when it ends otherwise.
    const_iterator GetTrailingWhiteSpace() const;

    // ---- line ends and breaks, by the last visible glyph ----------------------------------------
    Break::Type GetBreakType() const;
    bool IsHardLineEnd() const;
    bool IsHardColumnEnd() const;
    bool IsSoftColumnEnd() const;
    bool IsIgnoreColumnBreakRequests() const;

    // ---- the formatting paragraph and drop caps ---------------------------------------------------
    bool IsParagraphFormattable() const;
    // The part that first-line indent, the line above, the drop cap and initial words apply to.
    CLinePart* GetFirstInFormattingParagraph() const;
    bool IsFormattingParagraphStart() const { return GetFirstInFormattingParagraph() == this; }
    bool HasDropCap() const;
    const_iterator GetDropCapBegin() const;
    // Where a drop cap that starts at `from` ends: after the first glyph that can be one, or
    // after the fifth glyph counted.
    const_iterator GetDropCapEnd(const_iterator from) const;
    // The end of the states composition marked as drop cap.
    const_iterator GetDropCapEnd() const;
    bool IsAtStartOfWholeLine(const CGlyph* glyph) const;

    // ---- alignment and hyphenation ------------------------------------------------------------
    Align::Type GetAlignType() const;
    bool IsJustified() const;
    int GetPreviousHyphenCount() const;

    // ---- attribute changes --------------------------------------------------------------------
    void Apply(iterator first, iterator last, const CGlyphAttsDelta* delta);
    // From the logical position of the part's first logical glyph; answers the one after its last.
    CLogPos OnSpellStatusChanged(CLogPos position);
    // The states from the first that depends on the expander's current column are added again
    // through the expander, so that their fields show what they show there.
    void Reexpand(CFieldExpander* expander);

    // ---- splitting and merging ---------------------------------------------------------------
    // The states from `at` on move to a new successor, which ends the paragraph when this did.
    CLinePart* Split(iterator at);
    // Takes the successor's states and links and deletes it; the other must have left its
    // column (it is taken out of it first, with a report).
    void Merge(CLinePart* other);

    // ---- compose state ------------------------------------------------------------------------
    // Composed caches the ink box; any other state drops it and the column's.
    void SetComposed(ComposeState state);
    ComposeState GetComposed() const { return m_composeState; }
    bool IsClean() const { return m_composeState >= Clean; }
    bool IsPositioned() const { return m_composeState >= Positioned; }
    bool IsBroken() const { return m_composeState >= Broken; }
    bool IsComposed() const { return m_composeState == Composed; }

    // ---- metrics (LinePartMetrics.cpp) ----------------------------------------------------------
    int GetLeadingAscent() const { return GetLeadingAscent(begin(), end()); }
    int GetLeadingAscent(const_iterator first, const_iterator last) const;
    int GetAscent() const { return GetAscent(begin(), end()); }
    int GetAscent(const_iterator first, const_iterator last) const;
    int GetDescent() const { return GetDescent(begin(), end()); }
    int GetDescent(const_iterator first, const_iterator last) const;
    int GetHeight() const { return GetHeight(begin(), end()); }
    int GetHeight(const_iterator first, const_iterator last) const;
    CGlyphAdvances GetTotalGlyphAdvances() const { return GetTotalGlyphAdvances(begin(), end()); }
    CGlyphAdvances GetTotalGlyphAdvances(const_iterator first, const_iterator last) const;
    int GetInternalLeading() const { return GetInternalLeading(begin(), end()); }
    int GetInternalLeading(const_iterator first, const_iterator last) const;
    int GetExternalLeading() const { return GetExternalLeading(begin(), end()); }
    int GetExternalLeading(const_iterator first, const_iterator last) const;
    // Over visible states, the glyphs' own ascent and descent.
    int GetGlyphAscent() const { return GetGlyphAscent(begin(), end()); }
    int GetGlyphAscent(const_iterator first, const_iterator last) const;
    int GetGlyphDescent() const { return GetGlyphDescent(begin(), end()); }
    int GetGlyphDescent(const_iterator first, const_iterator last) const;
    int GetGlyphHeight(const_iterator first, const_iterator last) const;
    int GetDropCapAscent() const;

    // The leading of the part's body, the states after its drop cap; never below 1.
    int GetRawLeading() const;
    int GetLeading() const;
    int GetLeading(const_iterator first, const_iterator last) const;
    int GetMinimumLeading() const;
    int GetMinimumLeading(const_iterator first, const_iterator last) const;
    int GetInitialLeading() const;
    // GetLeading(), GetTotalGlyphAdvances() and the whole part's leading ascent, from one pass
    // over the glyphs where the body is the whole part.
    struct CLeadingAndAdvances {
        int leading = 1;
        CGlyphAdvances advances;
        int leadingAscent = 0;
    };
    CLeadingAndAdvances GetLeadingAndAdvances() const;
    // The raw leading of the body and the advances of the whole part: what a line's least advance
    // and its placing both measure, so that placing can take the measure already taken.
    struct CRawLeadingAndAdvances {
        int rawLeading = 0;
        CGlyphAdvances advances;
        int leadingAscent = 0;
    };
    // The raw leading, and the advances and leading ascent too where the paragraph's leading
    // includes them.
    CRawLeadingAndAdvances GetRawMeasures() const;
    CLeadingAndAdvances GetLeadingAndAdvances(const CRawLeadingAndAdvances& raw) const;

    int GetSpaceBefore() const;
    int GetSpaceAfter() const;
    int GetBorderHeightBefore() const;
    int GetBorderHeightAfter() const { return GetBorderHeightAfter(m_column); }
    int GetBorderHeightAfter(const CColumn* column) const;
    // One leading after a column, page or frame break that the column ignores.
    int GetIgnoredColumnBreakAdvance() const { return GetIgnoredColumnBreakAdvance(m_column); }
    int GetColumnTopAdvance() const;
    int GetFlowBoxAdvance() const;
    // The least distance from this part's top to the next part's top; at least 1.
    int GetMinimumAdvance(const CColumn* column) const { return GetMinimumAdvance(column, GetRawMeasures()); }
    // From the part's GetRawMeasures, taken since its states last changed.
    int GetMinimumAdvance(const CColumn* column, const CRawLeadingAndAdvances& raw) const;

    // ---- geometry (LinePartGeometry.cpp) ----------------------------------------------------------
    const CRect& GetFlowBox() const { return m_flowBox; }
    int GetFlowBoxIndent() const { return m_flowBoxIndent; }
    int GetAlignIndent() const { return m_alignIndent; }
    void SetAlignIndent(int indent) { m_alignIndent = indent; }
    int GetBaseline() const { return m_baseline; }
    int GetAdvancedBaseline() const { return m_advancedBaseline; }
    // Places the part: its flow box, its indent within its whole line and whether it starts the
    // whole line; the align indent becomes 0. The line shape's part boxes place parts through it.
    void SetFlowBox(const CRect& box, int indent, bool wholeLineStart);
    // The box's extent from the line shape's top to its bottom; the first box used in the whole
    // line starts the whole line and adds the shape's start indent.
    void SetFromPartBox(const CLinePartBox& box);
    // Broken already for the box: the flow box SetFromPartBox would give has this left, right and
    // top. The column is not consulted.
    bool IsWrappedTo(const CColumn* column, const CLinePartBox& box) const;
    void SetLineHeightMetrics(int height, int ascent, int advance);
    CPoint GetBaselinePos() const;
    // The glyph's origin on its shifted baseline; the end iterator uses the last state's shift.
    CPoint GetGlyphPos(const_iterator at) const;
    // The left edge of the whole line.
    int GetLeftBorder() const;
    int GetRightIndent() const;
    CRect GetIndentedColumnArea(bool first) const;
    CRect GetIndentedArea(bool first, const CRect& area) const;
    CRect GetBBox(const_iterator first, const_iterator last) const;
    const CRect& GetBBox() const { return m_bbox; }
    int GetWidthUsed(bool withTrailingWhiteSpace) const;
    int GetTotalLineWidth(bool withTrailingWhiteSpace) const;
    int GetOpticalLeftOutdent() const;
    int GetOpticalRightOutdent() const;
    int GetDropCapWidth() const;
    CTabStop GetTabStop(int x) const;
    CTabStop GetTabStop(const_iterator at) const;
    bool HasHyphenationZone() const;
    int GetBaseHyphenationZone(const_iterator at) const;
    ParagraphDirection::Type GetDirection(const_iterator at) const;

    void Serialize(CArchive&) override {}

protected:
    int GetRawLeading(const_iterator first, const_iterator last) const;
    CRawLeadingAndAdvances GetRawLeadingAndAdvances() const;
    int GetIgnoredColumnBreakAdvance(const CColumn* column) const;

private:
    // The largest value over the glyphs that count for a line's measures (LinePartMetrics.cpp).
    template <class T, class Value>
    T MaxOverGlyphs(const_iterator first, const_iterator last, T start, Value value) const;
    // The largest value over the visible glyphs, 0 for none.
    template <class Value>
    int MaxOverVisible(const_iterator first, const_iterator last, Value value) const;
    iterator Mutable(const_iterator at) { return begin() + (at - m_states.begin()); }
    // The last visible glyph; null when nothing is visible.
    const CGlyph* GetLastVisibleGlyph() const;
    // The states after the drop cap.
    const_iterator GetBodyBegin() const { return GetDropCapEnd(); }
    int GetLineBelowSpace() const;
    int GetLineAboveSpace() const;
    const CParaAtts& Atts() const { return *m_paraAtts; }

    CLayGlyphStates m_states;
    CLayout* m_layout = nullptr;
    CColumn* m_column = nullptr;
    CParagraph* m_paragraph = nullptr;
    CLinePart* m_next = nullptr;
    int m_logCount = 0;
    CRect m_bbox;
    ComposeState m_composeState = New;
    CRect m_flowBox;
    int m_flowBoxIndent = 0;
    int m_alignIndent = 0;
    int m_baseline = 0;
    int m_advancedBaseline = 0;
    bool m_paragraphStart = true;
    bool m_paragraphEnd = true;
    bool m_wholeLineStart = false;
    Kernel::CValuePtr<CParaAtts> m_paraAtts;
    Kernel::CPtr<CLogToLayMap> m_map;
};

} // namespace Vantri
