/*
 * Holds a laid-out line part: its glyph states, its counts and its links to paragraph, layout,
 * column and next part. Parts form a singly linked chain through m_next, entered at a paragraph's
 * first line for a layout, so earlier parts and logical positions are found by walking forward
 * from there and adding up m_logCount. Code that adds, removes or alters states must therefore
 * keep m_logCount exact, and must balance the one reference that each state has to its glyph and
 * to its attribute set. Split and Merge rearrange the chain, Reexpand rebuilds a tail of states,
 * and SetComposed measures the result and tells the column.
 */
#include "layout/LinePart.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "composition/FieldExpander.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Reports.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "opentype/GsrLookups.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vantri {

constinit const CRuntimeClass CLinePart::s_runtimeClass = MakeRuntimeClass<CLinePart, CObject>("Vantri::CLinePart");

namespace {

// Glyphs after this many counted ones end a drop cap that found no letter.
constexpr int c_maxDropCapGlyphs = 5;

// A missing paragraph gives -1, so operator< sorts such a part ahead of index 0 and IsVantriStart
// is false for it.
int IndexOf(const CParagraph* paragraph) { return paragraph != nullptr ? paragraph->GetIndex() : -1; }

// Text repeats few glyphs and fewer attribute sets, so the references of a part's states are
// dropped a run at a time: each object is counted in a slot found from its address, and a slot
// another object takes is released first, so that a release per state becomes about one per
// distinct object. A line's few dozen glyphs and sets seldom share a slot.
class CReleaseBatch {
public:
    CReleaseBatch() = default;
    CReleaseBatch(const CReleaseBatch&) = delete;
    CReleaseBatch& operator=(const CReleaseBatch&) = delete;
    // Pays back what the slots still hold. Objects pushed out of a slot earlier were already
    // released by Add.
    ~CReleaseBatch() {
        for (std::size_t i = 0; i < m_usedCount; ++i) {
            const CSlot& slot = m_slots[m_used[i]];
            slot.object->Release(slot.count);
        }
    }

    // Takes over one reference to the object, which must not be null because null marks a free
    // slot. Adding A, A and then B, with B falling in A's slot, counts A to 2, calls Release(2) on
    // A and leaves B with 1. Until its release an object keeps the references counted here, so its
    // address cannot pass to another object while the slot compares it.
    void Add(const Kernel::CRefCount* object) {
        const std::size_t i = SlotOf(object);
        CSlot& slot = m_slots[i];
        if (slot.object == object) {
            ++slot.count;
            return;
        }
        // A slot is listed only when first taken. One that changes hands is in the list already,
        // so m_usedCount cannot pass the number of slots.
        if (slot.object == nullptr)
            m_used[m_usedCount++] = std::uint8_t(i);
        else
            slot.object->Release(slot.count);
        slot = CSlot{object, 1};
    }

private:
    struct CSlot {
        const Kernel::CRefCount* object = nullptr;
        int count = 0;
    };
    // Six bits give 64 slots, so an index runs from 0 to 63 and fits the byte it is stored in.
    static constexpr unsigned c_bits = 6;
    // Fibonacci hashing: the top bits of the product spread neighbouring addresses.
    static std::size_t SlotOf(const Kernel::CRefCount* object) {
        return std::size_t((reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> (64 - c_bits));
    }

    std::array<CSlot, std::size_t(1) << c_bits> m_slots{};
    // The slots taken, so that the end visits those alone.
    std::array<std::uint8_t, std::size_t(1) << c_bits> m_used;
    std::size_t m_usedCount = 0;
};

// Gives back both references of each state but leaves the states in place with their old pointers,
// so the caller must not read them afterwards.
void ReleaseStates(const CLayGlyphStates& states) {
    CReleaseBatch batch;
    for (const CLayGlyphState& state : states) {
        batch.Add(state.GetGlyph());
        batch.Add(state.GetAtts());
    }
}

} // namespace

CLogPos AdvanceLogical(CLogPos position, int n) {
    CParagraph* paragraph = position.GetParagraph();
    if (paragraph == nullptr || n <= 0)
        return position += n;
    // Widened so that a large n cannot overflow. With paragraphs of 5 and 3 glyphs, 2 steps from
    // glyph 4 of the first make 6; taking off 5 leaves glyph 1 of the second.
    long long index = position.GetIGlyph() + static_cast<long long>(n);
    while (paragraph != nullptr && index >= paragraph->size()) {
        index -= paragraph->size();
        paragraph = paragraph->GetNextParagraph();
    }
    if (paragraph != nullptr)
        return CLogPos(paragraph, int(index));
    // Exactly past the end-of-text glyph is where stepping one glyph arrives; further is a fault.
    Verify(index == 0, c_linePartReport);
    return CLogPos(nullptr, 0);
}

CLinePart::CLinePart() = default;

CLinePart::~CLinePart() {
    if (m_column != nullptr) {
        // Parts leave their column before they go; one that did not would be left dangling there.
        Verify(false, c_linePartReport);
        m_column->Remove(this);
    }
    // Comes after the removal above, because it clears m_column, and while m_paragraph is still
    // set, so that the paragraph does not keep a first line that is gone.
    Detach();
    ReleaseStates(m_states);
}

void CLinePart::Detach() {
    const bool first = m_paragraphStart && m_paragraph != nullptr && m_layout != nullptr;
    // The entry is cleared only if it still names this part; another part may have taken the place
    // by now. The parts after this one are neither deleted nor relinked.
    if (first && m_paragraph->GetFirstLine(m_layout) == this)
        m_paragraph->SetFirstLine(m_layout, nullptr);
    m_column = nullptr;
    m_paragraph = nullptr;
    m_layout = nullptr;
    m_next = nullptr;
}

// Unlike Detach, does not touch the paragraph, so a first-line entry that names this part stays as
// it is and is the caller's concern.
void CLinePart::ForgetLinks() {
    m_column = nullptr;
    m_paragraph = nullptr;
    m_layout = nullptr;
    m_next = nullptr;
}

CLinePart* CLinePart::NewLine() const {
    CFactory* factory = GetFactory();
    // The factory is reached through paragraph, CVantri and root; if any of them is missing, a
    // plain CLinePart is made instead.
    return factory != nullptr ? factory->NewLine() : new CLinePart();
}

// ---- context ------------------------------------------------------------------------------------------

CVantri* CLinePart::GetVantri() const { return m_paragraph != nullptr ? m_paragraph->GetVantri() : nullptr; }

CRoot* CLinePart::GetRoot() const {
    const CVantri* vantri = GetVantri();
    return vantri != nullptr ? vantri->GetRoot() : nullptr;
}

CFactory* CLinePart::GetFactory() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetFactory() : nullptr;
}

CCompositor* CLinePart::GetCompositor() const { return m_layout != nullptr ? m_layout->GetCompositor() : nullptr; }

const CGlyphAtts* CLinePart::GetParaStartGlyphAtts() const {
    // Reads the set of the paragraph's last glyph, so the paragraph must not be empty: a size of 0
    // would ask for index -1.
    return m_paragraph->GetState(m_paragraph->size() - 1).GetAtts();
}

double CLinePart::GetTargetPrecision() const { return Atts().Get(ParaFloat::TargetPrecision); }

bool CLinePart::IsArtistic() const { return m_layout != nullptr && m_layout->IsArtistic(); }

bool CLinePart::IsWrapping() const { return GetColumnWrapping() == ColumnWrapping::Wrap; }

ColumnWrapping::Type CLinePart::GetColumnWrapping() const {
    // Without a layout a part counts as wrapping, which also keeps GetAlignType from turning its
    // Justify into ForceJustify.
    return m_layout != nullptr ? m_layout->GetColumnWrapping() : ColumnWrapping::Wrap;
}

bool CLinePart::IsOverflow() const { return m_column != nullptr && m_column->IsOverflow(); }

// ---- glyph states -------------------------------------------------------------------------------------

CLinePart::iterator CLinePart::Insert(iterator at, CGlyph* glyph, const CGlyphAtts* atts) {
    const CLayGlyphState state(glyph, atts);
    const iterator inserted = m_states.insert(at, state);
    // One reference to each object for the new state, taken once the state is in. Delete or the
    // destructor gives them back.
    glyph->AddRef();
    atts->AddRef();
    if (state.IsLogical())
        ++m_logCount;
    return inserted;
}

CLinePart::iterator CLinePart::Delete(iterator first, iterator last) {
    for (iterator it = first; it != last; ++it) {
        // Asked before the releases below, which may free the objects that the state points to.
        if (it->IsLogical())
            --m_logCount;
        it->GetGlyph()->Release();
        it->GetAtts()->Release();
    }
    return m_states.erase(first, last);
}

// Neither takes nor drops references, and trusts the caller for the count: logicalChange is the
// logical states in the new run less those in the tail it replaces. Putting one logical state
// where three stood needs -2.
void CLinePart::ReplaceFrom(iterator from, const CLayGlyphState* first, const CLayGlyphState* last, int logicalChange) {
    m_logCount += logicalChange;
    m_states.ReplaceTail(from, first, last);
}

CLinePart::iterator CLinePart::Find(const CGlyph* glyph) {
    return std::find_if(begin(), end(), [glyph](const CLayGlyphState& state) { return state.GetGlyph() == glyph; });
}

CLinePart::const_iterator CLinePart::Find(const CGlyph* glyph) const {
    return const_cast<CLinePart*>(this)->Find(glyph);
}

// ---- the chain ------------------------------------------------------------------------------------------

CLinePart* CLinePart::GetPrevLine() const {
    // The chain has no back links, so the search starts at the nearest known part ahead: this
    // paragraph's first line or, if this part is that line, the first line of the paragraph before
    // the combined front. The cost grows with the number of parts walked.
    CLinePart* at = nullptr;
    if (m_paragraph->GetFirstLine(m_layout) == this) {
        const CParagraph* before = m_paragraph->GetCombinedFront(m_layout)->GetPrevParagraph();
        at = before != nullptr ? before->GetFirstLine(m_layout) : nullptr;
    } else {
        at = m_paragraph->GetFirstLine(m_layout);
    }
    for (; at != nullptr; at = at->m_next) {
        if (at->m_next == this)
            return at;
    }
    // Only a part that is in a column reports a missing predecessor; null is returned in either
    // case.
    if (m_column != nullptr)
        Verify(false, c_linePartNoPrevLine);
    return nullptr;
}

CLinePart* CLinePart::GetFirstInParagraph() const {
    return m_paragraphStart ? const_cast<CLinePart*>(this) : m_paragraph->GetFirstLine(m_layout);
}

CLinePart* CLinePart::GetLastInParagraph() const {
    CLinePart* at = const_cast<CLinePart*>(this);
    // Null comes back if the chain stops before a part that ends the paragraph.
    while (at != nullptr && !at->m_paragraphEnd)
        at = at->m_next;
    return at;
}

CLinePart* CLinePart::GetFirstInWholeLine() const {
    if (m_wholeLineStart)
        return const_cast<CLinePart*>(this);
    CLinePart* first = m_paragraph->GetFirstLine(m_layout);
    if (!Verify(first != nullptr, c_linePartNoWholeLineStart))
        return nullptr;
    // Remembers the latest start passed on the way to this part. With parts A (start), B, C
    // (start), D, a call on D gives C and one on B gives A. If no start is marked, the paragraph's
    // first line serves.
    CLinePart* start = first;
    for (CLinePart* at = first; at != nullptr && at != this; at = at->m_next) {
        if (at->m_wholeLineStart)
            start = at;
    }
    return start;
}

CLinePart* CLinePart::GetLastInWholeLine() const {
    CLinePart* at = const_cast<CLinePart*>(this);
    while (!at->m_paragraphEnd && at->m_next != nullptr && !at->m_next->m_wholeLineStart)
        at = at->m_next;
    return at;
}

// A part with nothing after it that does not end its paragraph is no end here, although
// GetLastInWholeLine would return it.
bool CLinePart::IsWholeLineEnd() const { return m_paragraphEnd || (m_next != nullptr && m_next->m_wholeLineStart); }

bool CLinePart::operator<(const CLinePart& other) const {
    if (m_paragraph != other.m_paragraph)
        return IndexOf(m_paragraph) < IndexOf(other.m_paragraph);
    // Within a paragraph the walk goes from the other part towards the end, and meeting this part
    // proves that it does not come earlier. In a chain A, B, C, testing B < A meets B and gives
    // false, while A < C never meets A and gives true. A part compared with itself is met at once,
    // so the order is strict.
    for (const CLinePart* at = &other; at != nullptr; at = at->m_next) {
        if (at == this)
            return false;
        if (at->m_paragraphEnd)
            break;
    }
    return true;
}

bool CLinePart::IsColumnStart() const { return m_column != nullptr && m_column->GetFirstLine() == this; }

bool CLinePart::IsColumnStart(const CColumn* column) const {
    // An empty column answers true for any part, since the next one placed in it would be its
    // first.
    return column->empty() || column->GetFirstLine() == this;
}

bool CLinePart::IsColumnEnd() const { return m_column != nullptr && m_column->GetLastLine() == this; }

bool CLinePart::IsVantriStart() const { return m_paragraphStart && IndexOf(m_paragraph) == 0; }

bool CLinePart::IsVantriEnd() const {
    const CGlyph* last = GetLastVisibleGlyph();
    return last != nullptr && last->IsVantriEnd();
}

void CLinePart::RemoveFromColumn() {
    if (m_column != nullptr)
        m_column->Remove(this);
}

void CLinePart::Uncompose() { m_layout->Uncompose(m_paragraph, true); }

// ---- logical positions ------------------------------------------------------------------------------

CLogPos CLinePart::GetLogBegin() const {
    // No part stores its position; it is summed on demand from the combined front, whose first
    // line starts the chain. If the parts before this one count 10 and 8 logical states, this one
    // begins 18 glyphs in. A wrong m_logCount therefore shifts the parts after it.
    CLogPos position = const_cast<CParagraph*>(m_paragraph->GetCombinedFront(m_layout))->gbegin();
    for (const CLinePart* at = m_paragraph->GetFirstLine(m_layout); at != this; at = at->m_next) {
        if (!Verify(at != nullptr, c_linePartNoLogBegin))
            return position;
        position = AdvanceLogical(position, at->m_logCount);
    }
    return position;
}

CLogPos CLinePart::GetLogEnd() const { return AdvanceLogical(GetLogBegin(), m_logCount); }

int CLinePart::GetLogCount(const_iterator at) const {
    // Counts only the states before the iterator, so passing end() recounts the whole part without
    // using m_logCount.
    return int(std::count_if(begin(), at, [](const CLayGlyphState& state) { return state.IsLogical(); }));
}

// ---- visibility ---------------------------------------------------------------------------------------

bool CLinePart::IsVisible(const CLayGlyphState& state) const {
    return m_layout == nullptr || !m_layout->IsHidden(&state);
}

CLinePart::const_iterator CLinePart::GetFirstVisible() const {
    return std::find_if(begin(), end(), [this](const CLayGlyphState& state) { return IsVisible(state); });
}

CLinePart::iterator CLinePart::GetFirstVisible() { return Mutable(std::as_const(*this).GetFirstVisible()); }

CLinePart::const_iterator CLinePart::GetLastVisible() const {
    // Searches from the back. As in the forward searches, end() means that nothing is visible,
    // which also covers an empty part.
    for (const_iterator it = end(); it != begin();) {
        if (IsVisible(*--it))
            return it;
    }
    return end();
}

CLinePart::iterator CLinePart::GetLastVisible() { return Mutable(std::as_const(*this).GetLastVisible()); }

CLinePart::const_iterator CLinePart::GetFirstVisibleMarking() const {
    return std::find_if(begin(), end(), [this](const CLayGlyphState& state) {
        return IsVisible(state) && state.Get(GlyphMask::Marking);
    });
}

CLinePart::const_iterator CLinePart::GetTrailingWhiteSpace() const {
    const_iterator start = end();
    // Visibility is not asked, so hidden white space counts as well. The result is end() when the
    // part closes with something else and begin() when it holds nothing but white space.
    while (start != begin() && std::prev(start)->Get(GlyphMask::WhiteSpace))
        --start;
    return start;
}

const CGlyph* CLinePart::GetLastVisibleGlyph() const {
    const const_iterator last = GetLastVisible();
    return last != end() ? last->GetGlyph() : nullptr;
}

// ---- line ends and breaks ------------------------------------------------------------------------------

Break::Type CLinePart::GetBreakType() const {
    const CGlyph* last = GetLastVisibleGlyph();
    return last != nullptr ? last->GetBreakType() : Break::None;
}

bool CLinePart::IsHardLineEnd() const {
    const CGlyph* last = GetLastVisibleGlyph();
    return last != nullptr && last->IsHardLineEnd();
}

bool CLinePart::IsHardColumnEnd() const {
    const CGlyph* last = GetLastVisibleGlyph();
    return last != nullptr && last->IsHardColumnEnd();
}

bool CLinePart::IsSoftColumnEnd() const {
    const Break::Type type = GetBreakType();
    // A line break ends the line but not the column, so it counts as soft here, like no break at
    // all.
    return IsColumnEnd() && (type == Break::None || type == Break::Line);
}

bool CLinePart::IsIgnoreColumnBreakRequests() const {
    const CVantri* vantri = m_layout != nullptr ? m_layout->GetVantri() : nullptr;
    // A note ignores the requests whatever its frame says; for other text the column's frame
    // decides, and a part in no column obeys them.
    if (vantri != nullptr && vantri->IsNote())
        return true;
    return m_column != nullptr && m_column->GetFrame()->IsIgnoreColumnBreakRequests(m_column);
}

// ---- the formatting paragraph and drop caps ---------------------------------------------------------------

bool CLinePart::IsParagraphFormattable() const {
    const const_iterator first = GetFirstVisible();
    return first != end() && !first->IsParagraphEnd() && first->GetBreakType() == Break::None;
}

CLinePart* CLinePart::GetFirstInFormattingParagraph() const {
    CLinePart* at = GetFirstInParagraph();
    // Skips parts that open with a break or show nothing, but stops at the paragraph's end, so the
    // part returned may itself not be formattable. HasDropCap tests for that separately.
    while (at != nullptr && !at->IsParagraphFormattable() && !at->m_paragraphEnd)
        at = at->m_next;
    return at;
}

bool CLinePart::HasDropCap() const {
    return Atts().Get(ParaInt::DropCapType) != DropCap::None && IsFormattingParagraphStart() &&
           IsParagraphFormattable();
}

CLinePart::const_iterator CLinePart::GetDropCapBegin() const {
    return std::find_if(begin(), end(), [this](const CLayGlyphState& state) {
        return IsVisible(state) && state.GetBreakType() == Break::None;
    });
}

CLinePart::const_iterator CLinePart::GetDropCapEnd(const_iterator from) const {
    const const_iterator last = empty() ? end() : std::prev(end());
    int counted = 0;
    for (const_iterator it = from; it != end(); ++it) {
        // Hidden states, substituted ones and the part's last state are passed over without being
        // counted.
        if (!IsVisible(*it) || it == last || it->Get(GlyphBool::IsLaySubstituted))
            continue;
        // The end lies just after the first glyph that can be a drop cap, so a quotation mark that
        // cannot be one is taken in with the letter after it: 1 counted, then the letter, and two
        // states in all. Without such a letter the fifth counted glyph closes the range, and with
        // fewer than five it runs to end().
        if (it->GetGlyph()->CanBeDropCap() || ++counted == c_maxDropCapGlyphs)
            return std::next(it);
    }
    return end();
}

CLinePart::const_iterator CLinePart::GetDropCapEnd() const {
    // Relies on marks already set on the states, not on the search above. If the first state is
    // unmarked, the result is begin() and the drop cap is empty.
    return std::find_if(begin(), end(),
                        [](const CLayGlyphState& state) { return !state.Get(GlyphBool::IsLayDropCap); });
}

bool CLinePart::IsAtStartOfWholeLine(const CGlyph* glyph) const {
    for (const CLayGlyphState& state : m_states) {
        // Tested before the match, so the glyph asked about must itself be a place holder or
        // belong to the list. An ordinary glyph gives false even as the first state.
        if (state.GetGlyph()->AsPlaceHolder() == nullptr && !state.Get(GlyphBool::IsLayList))
            return false;
        if (state.GetGlyph() == glyph)
            return true;
    }
    return false;
}

// ---- alignment and hyphenation --------------------------------------------------------------------------

Align::Type CLinePart::GetAlignType() const {
    const Align::Type align = m_layout != nullptr && m_layout->IsArtisticAlignOveridesPara()
                                  ? m_layout->GetArtisticAlignType()
                                  : Align::Type(Atts().Get(ParaInt::AlignType));
    // Only Justify in a layout that does not wrap can still change. The closing part of a
    // paragraph with several parts keeps it; a part that is the whole paragraph goes on to the
    // test below.
    if (align != Align::Justify || IsWrapping() || (!m_paragraphStart && m_paragraphEnd))
        return align;
    // A line that ends its paragraph is justified only when it is not the last one.
    const CParagraph* next = m_paragraph->GetNextParagraph();
    // The paragraph just before the one that closes the text counts as last too.
    const bool last = next == nullptr || next->GetCombinedBack(m_layout)->IsVantriEnd();
    return last ? Align::Justify : Align::ForceJustify;
}

bool CLinePart::IsJustified() const {
    const Align::Type align = GetAlignType();
    return align == Align::Justify || align == Align::ForceJustify;
}

int CLinePart::GetPreviousHyphenCount() const {
    if (m_paragraphStart)
        return 0;
    int count = 0;
    for (const CLinePart* at = GetFirstInParagraph(); at != nullptr && at != this; at = at->m_next) {
        const const_iterator last = at->GetLastVisible();
        // A line without a hyphen at its end resets the count, so only the unbroken run just above
        // this line remains. Ends of hyphen, none, hyphen, hyphen give 2.
        count = last != at->end() && last->Get(GlyphBool::IsLayHyph) ? count + 1 : 0;
    }
    return count;
}

// ---- attribute changes --------------------------------------------------------------------------------

void CLinePart::Apply(iterator first, iterator last, const CGlyphAttsDelta* delta) {
    const bool smallCaps = delta->Contains(GlyphBool::IsSmallCaps) && delta->Get(GlyphBool::IsSmallCaps);
    Kernel::CPtr<CGlyphAttsDelta> noSmallCaps;
    for (iterator it = first; it != last; ++it) {
        Kernel::CValuePtr<CGlyphAtts> atts = it->GetAtts()->ApplyToCopy(delta);
        // Tested against the changed set, since the answer may depend on it. A glyph that cannot
        // take small caps still gets the rest of the delta, with that one attribute switched off
        // by a second delta made at most once per call.
        if (smallCaps && !it->GetGlyph()->CanSmallCaps(atts)) {
            if (!noSmallCaps) {
                noSmallCaps = CGlyphAttsDelta::Make();
                noSmallCaps->Add(GlyphBool::IsSmallCaps, false);
            }
            atts = atts->ApplyToCopy(noSmallCaps.get());
        }
        // A delta may make a state layout-only or logical: the count follows.
        m_logCount += int(!atts->Get(GlyphBool::IsLayoutOnly)) - int(it->IsLogical());
        // Referenced before the old set is released, so the object survives should both be the
        // same one.
        atts->AddRef();
        it->GetAtts()->Release();
        it->SetAtts(atts);
    }
}

// Copies the spelling status of the text's glyphs into the states that show them. Position must be
// the part's logical start, and the result is the start of the next part, so a caller can pass it
// along the chain.
CLogPos CLinePart::OnSpellStatusChanged(CLogPos position) {
    // A map other than the one of logical order is asked state by state.
    const CLogToLayMap* map = m_map.get();
    const bool inOrder = map == nullptr || map == CLogToLayMapOriginal::GetInstance();
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    // A run of states with one set and one status shares one new set.
    Kernel::CValuePtr<CGlyphAtts> runSet;
    int runStatus = -1;
    Kernel::CValuePtr<CGlyphAtts> marked;
    CLogPos logical = position;
    for (iterator it = begin(); it != end(); ++it) {
        const CLogPos at = inOrder ? logical : map->MapToLogical(this, int(it - begin()));
        // Layout-only states do not advance the position, so in logical order one takes its status
        // from the next logical glyph.
        if (it->IsLogical())
            logical = AdvanceLogical(logical, 1);
        if (!at.HasPosition())
            continue;
        const int status = at->GetAtts()->Get(GlyphInt::SpellStatus);
        const CGlyphAtts* old = it->GetAtts();
        // A new set is made only when the old set or the status differs from the state before, so
        // twenty alike states in a row cost one ApplyToCopy.
        if (old != runSet.get() || status != runStatus) {
            delta->Add(GlyphInt::SpellStatus, status);
            runSet = old;
            runStatus = status;
            marked = old->ApplyToCopy(delta.get());
        }
        // If the status changes nothing and the same set comes back, the references stay as they
        // are.
        if (marked.get() != old) {
            marked->AddRef();
            old->Release();
            it->SetAtts(marked);
        }
    }
    return AdvanceLogical(position, m_logCount);
}

// ---- splitting and merging ------------------------------------------------------------------------------

CLinePart* CLinePart::Split(iterator at) {
    // The new part takes over the paragraph's end and the old next part, and this one then points
    // to it. It is placed in no column here, which is left to the caller.
    CLinePart* rest = NewLine();
    rest->m_paragraphStart = false;
    rest->m_paragraphEnd = std::exchange(m_paragraphEnd, false);
    rest->m_paraAtts = m_paraAtts;
    rest->m_paragraph = m_paragraph;
    rest->m_layout = m_layout;
    rest->m_map = m_map;
    rest->m_next = std::exchange(m_next, rest);
    // The shorter side is counted, so that a split costs the line it cuts off.
    const auto logical = [](const_iterator first, const_iterator last) {
        return int(std::count_if(first, last, [](const CLayGlyphState& state) { return state.IsLogical(); }));
    };
    // Counted before SplitOff, which moves the states. Cutting 40 states at 35 counts the 5 at the
    // end; cutting at 3 counts the first 3 and subtracts them from m_logCount.
    const int moved = at - begin() <= end() - at ? m_logCount - logical(begin(), at) : logical(at, end());
    rest->m_states = m_states.SplitOff(at);
    rest->m_logCount = moved;
    m_logCount -= moved;
    return rest;
}

void CLinePart::Merge(CLinePart* other) {
    // Only the direct successor within the same paragraph can be taken in; anything else is
    // reported and both parts stay unchanged. After a merge the other part is deleted, so pointers
    // and iterators to it are no longer valid.
    if (!Verify(other != nullptr && other == m_next && other->m_paragraph == m_paragraph && !other->m_paragraphStart,
                c_linePartReport))
        return;
    if (!Verify(other->m_column == nullptr, c_linePartReport))
        other->RemoveFromColumn();
    m_logCount += std::exchange(other->m_logCount, 0);
    m_states.Join(std::move(other->m_states));
    m_paragraphEnd = other->m_paragraphEnd;
    // Taken before the delete so that the chain stays whole: A, B, C becomes A, C when A takes in
    // B.
    m_next = std::exchange(other->m_next, nullptr);
    other->m_paragraph = nullptr;
    delete other;
}

// ---- compose state --------------------------------------------------------------------------------------

// ---- re-expansion --------------------------------------------------------------------------------------

void CLinePart::Reexpand(CFieldExpander* expander) {
    const CColumn* column = expander->GetColumn();
    // Everything from the first glyph that depends on the column is redone, since its expansion
    // may change what follows. The states before it stay, and if there is none the part is left as
    // it is.
    const iterator from = std::find_if(begin(), end(), [column](const CLayGlyphState& state) {
        return state.IsLogical() && state.GetGlyph()->ExpandDependsOnColumn(column);
    });
    if (from == end())
        return;
    Apply(from, end(), Delta(GlyphBool::IsLaySubstituted, false).get());
    // The moved states keep their references until they have been added again.
    const std::vector<CLayGlyphState> moved(from, end());
    m_states.erase(from, end());
    // The erase above bypasses Delete and its counting, so the count is taken afresh from the
    // states that are left.
    m_logCount = GetLogCount(end());
    // Kept as a number, because adding states may move the storage and leave an iterator stale.
    const int first = size();
    for (auto run = moved.begin(); run != moved.end();) {
        const CGlyphAtts* atts = run->GetAtts();
        const auto runEnd = std::find_if(run, moved.end(), [atts](const CLayGlyphState& state) {
            return state.GetAtts() != atts;
        });
        // Layout-only states are not added back; only the logical glyphs go through the expander
        // again, with the attributes set once per run.
        if (!atts->Get(GlyphBool::IsLayoutOnly)) {
            expander->SetGlyphAtts(atts);
            for (auto it = run; it != runEnd; ++it)
                expander->BaseAdd(it->GetGlyph(), expander->GetGlyphAtts().get());
        }
        run = runEnd;
    }
    // Starts at the first state that was added again, so the untouched front is not substituted
    // twice.
    CGsrLookups::Apply(this, begin() + first);
    for (const CLayGlyphState& state : moved) {
        state.GetGlyph()->Release();
        state.GetAtts()->Release();
    }
}

void CLinePart::SetComposed(ComposeState state) {
    m_composeState = state;
    // The old box is kept for comparison, so the column hears of a change only when the box
    // differs.
    const CRect before = m_bbox;
    if (state == Composed) {
        m_bbox = GetBBox(begin(), end());
        // The column's box holds the lines' ink: one asked for while the line was laid is stale.
        if (m_column != nullptr && m_bbox != before) {
            m_column->OnLineBBoxChanged(this);
            m_column->FlushBBox();
        }
        return;
    }
    // In any other state the part has no ink. The column's box is flushed here even if this one
    // was empty already, whereas a composed line flushes it only on a change.
    m_bbox.SetRectEmpty();
    if (m_column != nullptr) {
        if (m_bbox != before)
            m_column->OnLineBBoxChanged(this);
        m_column->FlushBBox();
    }
}

} // namespace Vantri
