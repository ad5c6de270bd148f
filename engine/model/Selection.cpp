/*
 * Keeps a selection as one current range plus a deque of further ranges, each with an anchor, a
 * caret and a layout. Indexes run through the further ranges first, so the current range has the
 * last one. Most moves go through SetCaret, which hides the selection, sets the ends, prunes the
 * further ranges, updates the attributes and shows it again. StartMultiRange and
 * CompleteMultiRange bracket additions, so that earlier ranges survive. An edit calls BeforeChange
 * first, which uncomposes text and remembers a paragraph that the next change sink uses once.
 */
#include "model/Selection.h"

#include "attributes/Delta.h"
#include "composition/Spell.h"
#include "editing/SelecterLines.h"
#include "editing/SelecterParagraphs.h"
#include "editing/SelecterWords.h"
#include "layout/Layout.h"
#include "layout/SelectPos.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/SelectionSinkHolder.h"
#include "model/Vantri.h"
#include "model/VantriGlyphSink.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>
#include <typeinfo>

namespace Vantri {

namespace {

// A caret that does not extend never stands in the sentinel.
CLogPos OutOfSentinel(const CLogPos& position) {
    return position.IsLastParagraph() ? position.GetLastEop() : position;
}

// What get answers for the object, or the empty value without one.
template <class Object, class Get>
auto AnswerFor(const Object* object, Get get) -> decltype(get(*object)) {
    return object != nullptr ? get(*object) : decltype(get(*object))();
}

CLogPos SkipUnselectable(const CLogPos& position, CLayout* layout) {
    CSelectPos p(position, layout);
    p.SkipUnselectable();
    return p.GetLogPos();
}

// A selectable glyph just before the position: the position cannot stand at the object's start.
bool FollowsSelectableGlyph(const CLogPos& position, const CLayout& layout) {
    const int index = position.GetIGlyph();
    return index > 0 && layout.IsSelectable(&position.GetParagraph()->GetState(index - 1));
}

} // namespace

constinit const CRuntimeClass CSelection::s_runtimeClass =
    MakeRuntimeClass<CSelection, CObject>("Vantri::CSelection", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CRootSelection::s_runtimeClass =
    MakeRuntimeClass<CRootSelection, CSelection>("Vantri::CRootSelection", NO_SCHEMA, nullptr);

// ---- one range ----------------------------------------------------------------------------------

CLogPos CSelection::CRange::gbegin() const {
    if (empty())
        return caret;
    // The caret may stand before the anchor, so the ends are compared on each call instead of
    // being stored in order.
    const CLogPos& lesser = anchor < caret ? anchor.GetLogPos() : caret.GetLogPos();
    // When the layout counts the lesser end as the object's start, the answer is the object's real
    // first position, so that unselectable glyphs in front belong to the range. A selectable glyph
    // just before the end rules that out and saves building a CSelectPos.
    if (layout != nullptr && lesser.HasPosition() && !FollowsSelectableGlyph(lesser, *layout) &&
        CSelectPos(lesser, layout).IsVantriStart())
        return lesser.GetVantri()->gbegin();
    return lesser;
}

// Returns the greater end as it is stored; gbegin alone widens the range.
CLogPos CSelection::CRange::gend() const { return caret < anchor ? anchor.GetLogPos() : caret.GetLogPos(); }

// For a smart word, walks back from the end to just behind the last word glyph. With "word" and
// two spaces selected from 0 to 6, p goes from 6 to 5 to 4 and stops there, because glyph 3 is
// part of a word. A range without a word glyph keeps its full end.
CLogPos CSelection::CRange::gend_smart() const {
    const CLogPos end = gend();
    if (!smartWord)
        return end;
    const CLogPos begin = gbegin();
    for (CLogPos p = end; p.HasPosition() && begin < p;) {
        const CLogPos before = Prior(p);
        if (before.GetGlyph()->IsWordPart())
            return p;
        p = before;
    }
    return end;
}

int CSelection::CRange::GetGlyphCount() const { return HasPosition() ? distance(gbegin(), gend()) : 0; }

// Direction counts: the same text selected forwards and backwards compares unequal, since anchor
// is matched with anchor and caret with caret.
bool CSelection::CRange::operator==(const CRange& other) const {
    return anchor.GetLogPos() == other.anchor.GetLogPos() && caret.GetLogPos() == other.caret.GetLogPos() &&
           layout == other.layout && smartWord == other.smartWord;
}

// ---- construction and copy ------------------------------------------------------------------------

CSelection::CSelection() = default;

// Without a first position the layout decides: OnNewVantri puts the caret at the start of the
// layout's object, or leaves no position if there is none. A first position alone gives a caret.
CSelection::CSelection(CLayout* layout, CLogPos a, CLogPos b) {
    if (!a.HasPosition()) {
        m_current.layout = layout;
        OnNewVantri();
    } else if (b.HasPosition()) {
        SetRange(a, b, layout);
    } else {
        SetCaret(a, false, layout);
    }
}

CSelection::CSelection(const CLayPos& a, const CLayPos& b) {
    if (!a.HasPosition())
        return;
    SetCaret(a, false);
    if (b.HasPosition())
        SetCaret(b, true);
}

CSelection::CSelection(CLogPos a, CLogPos b) {
    if (!a.HasPosition())
        return;
    if (b.HasPosition())
        SetRange(a, b, nullptr);
    else
        SetCaret(a, false, nullptr);
}

CSelection::CSelection(const CLogRange& range, CLayout* layout) { SetRange(range, layout); }

// The column selecter is copied only while the other is a column selection; otherwise the copy has
// none.
CSelection::CSelection(const CSelection& other)
    : CObject(other),
      m_current(other.m_current),
      m_further(other.m_further),
      m_targetX(other.m_targetX),
      m_proxy(other.m_proxy),
      m_columnSelecter(other.IsColumnSelection() ? std::make_unique<CColumnSelecter>(*other.m_columnSelecter)
                                                 : nullptr) {}

// Hiding comes before the first change and showing after the last, so the ranges are not replaced
// while on show. Self-assignment returns before either.
CSelection& CSelection::operator=(const CSelection& other) {
    if (this == &other)
        return *this;
    Show(false);
    m_caretMoved = true;
    if (other.m_further.empty())
        ClearFurther();
    else
        m_further = other.m_further;
    m_current = other.m_current;
    m_setAtts = other.m_setAtts;
    m_targetX = other.m_targetX;
    m_proxy = other.m_proxy;
    // An existing column selecter is reused, and a new one is bound to this object. When the other
    // has no column selection, the selecter is cleared but kept.
    if (other.IsColumnSelection()) {
        if (m_columnSelecter == nullptr)
            m_columnSelecter = std::make_unique<CColumnSelecter>(this);
        *m_columnSelecter = *other.m_columnSelecter;
    } else if (m_columnSelecter != nullptr) {
        m_columnSelecter->Clear();
    }
    Show(true);
    return *this;
}

CSelection::~CSelection() {
    // On the list while shown, or hidden for a command.
    if (m_shownIn != nullptr)
        m_shownIn->RemoveSelection(this);
    if (m_currentOf != nullptr)
        m_currentOf->OnSelectionDestroyed(this);
}

CSelection* CSelection::BaseClone() const { return new CSelection(*this); }

// Exchanges ranges, attributes, target and selecter, but leaves m_shownIn and m_currentOf with
// their objects. It makes no Show calls, so a caller with a visible selection hides it first, as
// SelectAllFrom does.
void CSelection::swap(CSelection& other) {
    m_caretMoved = true;
    other.m_caretMoved = true;
    m_further.swap(other.m_further);
    // The ends are exchanged by assigning positions through a plain CLogPos; the CAnchorPos
    // objects themselves stay where they are.
    auto swapEnd = [](CAnchorPos& a, CAnchorPos& b) {
        const CLogPos held = a;
        a = b.GetLogPos();
        b = held;
    };
    swapEnd(m_current.caret, other.m_current.caret);
    swapEnd(m_current.anchor, other.m_current.anchor);
    std::swap(m_current.layout, other.m_current.layout);
    std::swap(m_current.smartWord, other.m_current.smartWord);
    m_setAtts.swap(other.m_setAtts);
    std::swap(m_targetX, other.m_targetX);
    m_columnSelecter.swap(other.m_columnSelecter);
    std::swap(m_proxy, other.m_proxy);
}

bool CSelection::operator==(const CSelection& other) const {
    return m_current == other.m_current && m_further == other.m_further;
}

// ---- the root --------------------------------------------------------------------------------------

CRoot* CSelection::GetRoot() const { return m_current.caret->GetRoot(); }

// This and the next five getters ask the caret's root and give null when the caret has none.
CEventRouter* CSelection::GetEventRouter() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetEventRouter(); });
}

const CStyleSheet* CSelection::GetStyleSheet() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetStyleSheet(); });
}

CFactory* CSelection::GetFactory() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetFactory(); });
}

CImporter* CSelection::GetImporter() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetImporter(); });
}

CExporter* CSelection::GetExporter() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetExporter(); });
}

CScheduler* CSelection::GetScheduler() const {
    return AnswerFor(GetRoot(), [](const CRoot& root) { return root.GetScheduler(); });
}

// ---- ranges by index -------------------------------------------------------------------------------

// The deque's clear steps past its null map when it never held a range.
void CSelection::ClearFurther() {
    if (!m_further.empty())
        m_further.clear();
}

// The current range counts even when it is empty: two further ranges give 3, with the current one
// at index 2. Without a root the count is 0.
int CSelection::GetRangeCount() const { return GetRoot() != nullptr ? int(m_further.size()) + 1 : 0; }

// An index out of range is reported and gives null, which the indexed getters turn into an empty
// answer through AnswerFor. With no further ranges, index 0 is the current range even while
// GetRangeCount is 0.
const CSelection::CRange* CSelection::RangeAt(int index) const {
    if (index >= 0 && index < int(m_further.size()))
        return &m_further[std::size_t(index)];
    if (index == int(m_further.size()))
        return &m_current;
    Verify(false, c_selectionReport);
    return nullptr;
}

// Casting const away is legal because this object is not const here; the const overload holds the
// only copy of the index rule.
CSelection::CRange* CSelection::RangeAt(int index) {
    return const_cast<CRange*>(static_cast<const CSelection*>(this)->RangeAt(index));
}

CLogPos CSelection::gbegin(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.gbegin(); });
}

CLogPos CSelection::gend(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.gend(); });
}

CLogPos CSelection::gend_smart(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.gend_smart(); });
}

CLogRange CSelection::GetCurrent(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.GetCurrent(); });
}

CVantri* CSelection::GetVantri(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.GetVantri(); });
}

bool CSelection::HasLayout(int index) const { return GetLayout(index) != nullptr; }

CLayout* CSelection::GetLayout(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.GetLayout(); });
}

bool CSelection::IsSmartWord(int index) const {
    return AnswerFor(RangeAt(index), [](const CRange& r) { return r.smartWord; });
}

// Stores the layout as given, without comparing its object with the range's; the caller must pass
// one that matches.
void CSelection::SetLayout(int index, CLayout* layout) {
    if (CRange* range = RangeAt(index))
        range->layout = layout;
}

// ---- queries ------------------------------------------------------------------------------------------

bool CSelection::HasLayouts() const {
    return HasLayout() && std::all_of(m_further.begin(), m_further.end(),
                                      [](const CRange& r) { return r.GetLayout() != nullptr; });
}

bool CSelection::empty() const {
    return m_current.empty() &&
           (m_further.empty() || std::all_of(m_further.begin(), m_further.end(), [](const CRange& r) { return r.empty(); }));
}

int CSelection::GetGlyphCount() const {
    int count = m_current.GetGlyphCount();
    for (const CRange& range : m_further)
        count += range.GetGlyphCount();
    return count;
}

bool CSelection::IsMultiVantri() const {
    const CVantri* vantri = GetVantri();
    return std::any_of(m_further.begin(), m_further.end(), [&](const CRange& r) { return r.GetVantri() != vantri; });
}

bool CSelection::IsMultiLayout() const {
    const CLayout* layout = m_current.layout;
    return std::any_of(m_further.begin(), m_further.end(), [&](const CRange& r) { return r.layout != layout; });
}

bool CSelection::IsCurrent() const {
    const CRoot* root = GetRoot();
    return root != nullptr && root->GetCurrentSelection() == this;
}

namespace {

// Ranges that fail the test keep their order. MakeSingleVantri needs that, since it makes the last
// remaining one current.
template <class Ranges, class Test>
void EraseIf(Ranges& ranges, Test test) {
    const auto kept = std::remove_if(ranges.begin(), ranges.end(), test);
    // Erasing everything clears, and the deque's clear steps past its null map when it never held
    // a range.
    if (kept != ranges.end())
        ranges.erase(kept, ranges.end());
}

// Whether any range of the selection satisfies the test; the further ranges first.
template <class Ranges, class Test>
bool AnyRange(const CSelection::CRange& current, const Ranges& further, Test test) {
    // The walk stops at the first hit. FindGlyphByClass depends on it, because its test leaves the
    // glyph found in a captured variable that a later range would overwrite.
    return std::any_of(further.begin(), further.end(), test) || test(current);
}

} // namespace

// Without the null test, a range that has no object would match a null argument.
bool CSelection::Contains(const CVantri* vantri) const {
    return vantri != nullptr && AnyRange(m_current, m_further, [&](const CRange& r) { return r.GetVantri() == vantri; });
}

bool CSelection::Contains(const CLayout* layout) const {
    return layout != nullptr && AnyRange(m_current, m_further, [&](const CRange& r) { return r.GetLayout() == layout; });
}

bool CSelection::Contains(const CLogPos& position) const {
    return AnyRange(m_current, m_further,
                    [&](const CRange& r) { return r.HasPosition() && r.GetCurrent().Contains(position); });
}

bool CSelection::ContainsInclusive(const CLogPos& position) const {
    return AnyRange(m_current, m_further,
                    [&](const CRange& r) { return r.HasPosition() && r.GetCurrent().ContainsInclusive(position); });
}

bool CSelection::Touches(const CSelection* other) const {
    if (other == this)
        return true;
    if (other == nullptr)
        return false;
    // A root selection stands for its whole root, so sharing the root is enough and the ranges are
    // not compared.
    if (IsRootSelection() || other->IsRootSelection())
        return GetRoot() != nullptr && GetRoot() == other->GetRoot();
    // Two ranges touch when one ends exactly where the other begins: 3 to 7 touches 7 to 9, in
    // either order.
    auto touchesOther = [&](const CRange& mine) {
        return mine.HasPosition() && AnyRange(other->m_current, other->m_further, [&](const CRange& theirs) {
                   return theirs.HasPosition() && (mine.gend() == theirs.gbegin() || theirs.gend() == mine.gbegin());
               });
    };
    return AnyRange(m_current, m_further, touchesOther);
}

// True when some range takes in a paragraph break in a way that counts as paragraph selection.
// Both ends in one paragraph do not qualify; an end inside a later paragraph does at once.
bool CSelection::IsParagraph() const {
    return AnyRange(m_current, m_further, [](const CRange& r) {
        if (r.empty() || !r.HasPosition() || r.caret->GetParagraph() == r.anchor->GetParagraph())
            return false;
        const CLogPos end = r.gend();
        if (end.GetIGlyph() != 0)
            return true;
        // The range ends at a paragraph's start. From the middle of paragraph 1 to the start of 2
        // it holds just a tail, which gives false. Starting at the beginning of 1, or ending at
        // the start of 3, gives true. Unselectable glyphs at the front are skipped, so they do not
        // hide a paragraph start.
        CSelectPos begin(r.gbegin(), r.layout);
        begin.SkipUnselectable();
        return Prior(end).GetParagraph() != begin.GetLogPos().GetParagraph() || begin.IsParagraphStart();
    });
}

// Each range must run from its object's first selectable place into the last paragraph, with the
// anchor at the front and the caret at the back. One range that falls short makes the answer
// false.
bool CSelection::IsSelectAll() const {
    auto isWhole = [](const CRange& r) {
        if (r.empty() || !r.HasPosition() || !r.caret->IsLastParagraph())
            return false;
        CSelectPos anchor(r.anchor, r.layout);
        anchor.SkipUnselectable();
        return anchor.IsVantriStart();
    };
    return isWhole(m_current) && std::all_of(m_further.begin(), m_further.end(), isWhole);
}

// A selection that is not empty answers with its current range; the word is looked up only for a
// plain caret.
CLogRange CSelection::GetCurrentWord() const {
    if (!empty())
        return GetCurrent();
    CLogPos at = GetCaret();
    if (!at.HasPosition())
        return CLogRange();
    // At a paragraph's end the caret has no word glyph after it, so the look-up starts one
    // position earlier. At the object's start there is nothing to step back to.
    if (at.IsParagraphEnd() && !at.IsVantriStart())
        at = Prior(at);
    return CLogRange(at.GetWordBegin(), at.GetWordEnd());
}

CLogRange CSelection::GetCurrentParagraph() const { return GetCurrentParagraph(int(m_further.size())); }

CLogRange CSelection::GetCurrentParagraph(int index) const {
    const CRange* range = RangeAt(index);
    if (range == nullptr || !range->HasPosition())
        return CLogRange();
    const CLogPos begin = range->gbegin();
    const CLogPos end = range->gend();
    // A range that ends at a paragraph's start does not take that paragraph in: from the middle of
    // paragraph 2 to the start of 4 the answer covers 2 and 3. A plain caret at a paragraph's
    // start still gives the whole paragraph.
    if (!empty() && end.GetIGlyph() == 0)
        return CLogRange(begin.GetParagraph()->gbegin(), end);
    return CLogRange(begin.GetParagraph()->gbegin(), end.GetParagraph()->gend());
}

void CSelection::GetParagraphs(std::vector<CParagraph*>* paragraphs) const {
    auto add = [&](const CRange& r) {
        if (r.HasPosition())
            r.GetCurrent().GetParagraphs(*paragraphs);
    };
    std::for_each(m_further.begin(), m_further.end(), add);
    add(m_current);
}

// With text selected this is the first glyph of the current range. For a caret it is the glyph
// before it, or the one after it at the object's start, where Prior has nowhere to go.
CGlyph* CSelection::GetGlyph() const {
    const CLogPos& caret = GetCaret();
    if (!caret.HasPosition())
        return nullptr;
    if (!empty())
        return gbegin().GetGlyph();
    return caret.IsVantriStart() ? caret.GetGlyph() : Prior(caret).GetGlyph();
}

CGlyph* CSelection::GetSingleSelectedGlyph() const {
    if (!m_further.empty() || m_current.GetGlyphCount() != 1)
        return nullptr;
    return gbegin().GetGlyph();
}

// The layout output is written only when a glyph is found, so the caller's value otherwise stays
// as it was.
CGlyph* CSelection::FindGlyphByClass(const CRuntimeClass* runtimeClass, CLogPos* where, CLayout** layout) const {
    if (GetRoot() == nullptr || !m_current.HasPosition())
        return nullptr;
    auto found = [&](CGlyph* glyph, CLayout* in) {
        if (glyph != nullptr && layout != nullptr)
            *layout = in;
        return glyph;
    };
    if (!empty()) {
        CGlyph* glyph = nullptr;
        // The yes or no of AnyRange is dropped, since the result travels in glyph. A range without
        // a position resets it to null and the search moves on.
        AnyRange(m_current, m_further, [&](const CRange& r) {
            glyph = r.HasPosition() ? found(r.GetCurrent().FindGlyphByClass(runtimeClass, where), r.layout) : nullptr;
            return glyph != nullptr;
        });
        return glyph;
    }
    const CLogPos& caret = GetCaret();
    // A caret looks at the glyphs on both sides: at index 4 the range searched is 3 to 5, which
    // holds glyphs 3 and 4. At the object's start or end one side falls away.
    const CLogPos from = caret.IsVantriStart() ? caret : Prior(caret);
    const CLogPos to = caret.IsVantriEnd() ? caret : caret + 1;
    return found(CLogRange(from, to).FindGlyphByClass(runtimeClass, where), GetLayout());
}

// Gives the scale shared by the layouts of the ranges. Scales 1.5 and 1.5 give 1.5, while 1.5 and
// 2 give def, as does a selection without layouts. Ranges that have no layout are passed over.
double CSelection::GetTextScale(double def) const {
    const CLayout* first = nullptr;
    const bool differ = AnyRange(m_current, m_further, [&](const CRange& r) {
        const CLayout* layout = r.GetLayout();
        if (layout == nullptr)
            return false;
        if (first == nullptr)
            first = layout;
        return layout->GetTextScale() != first->GetTextScale();
    });
    return first != nullptr && !differ ? first->GetTextScale() : def;
}

// ---- the caret --------------------------------------------------------------------------------------

void CSelection::KeepOrClearLayout() {
    // A layout fits only positions in the object it lays out. The anchor is what gets compared, so
    // callers must have set it before they come here.
    if (m_current.layout != nullptr && m_current.layout->GetVantri() != m_current.anchor->GetVantri())
        m_current.layout = nullptr;
}

void CSelection::CollapseOnto(const CLogPos& position) {
    m_current.caret = position;
    m_current.anchor = position;
}

// The central step for moving the caret. The anchor follows unless extend is set, and a null
// layout keeps the present one as long as it lays out the anchor's object.
void CSelection::SetCaret(CLogPos position, bool extend, CLayout* layout) {
    // Cleared ahead of the early returns, so even a call that moves nothing ends the smart word.
    // Select must therefore set the flag after its own calls.
    m_current.smartWord = false;
    const CLogPos old = GetCaret();
    // Both ends of a range must lie in one object. An extension into another one is reported and
    // becomes a plain caret at the new position.
    if (extend && position.HasPosition() && !GetAnchor().IsSameVantri(position)) {
        Verify(false, c_selectionReport);
        extend = false;
    }
    // An extending caret may stay in the sentinel; that is how a range can reach past the last
    // paragraph end.
    if (!extend)
        position = OutOfSentinel(position);

    // When extending, only the caret has to match; otherwise the anchor must be there too, or an
    // existing range would fail to collapse.
    const bool alreadyThere = old == position && (extend || GetAnchor() == position);
    if (alreadyThere) {
        if (m_further.empty() && position.HasPosition() && !IsColumnSelection())
            return;
        // While ranges are being collected the further ones must survive, so a call that moves
        // nothing just refreshes the attributes.
        if (CreatingMultiRange()) {
            UpdateAtts();
            return;
        }
    }

    Show(false);
    m_caretMoved = true;
    m_current.caret = position;
    if (!extend)
        m_current.anchor = position;
    // This comes after the anchor is set, because KeepOrClearLayout compares the layout with the
    // anchor's object.
    if (layout != nullptr)
        m_current.layout = layout;
    else
        KeepOrClearLayout();
    // While ranges are collected, only those overlapping the new current range go. Outside such a
    // bracket a move replaces the whole selection.
    if (CreatingMultiRange())
        EnsureNonoverlappingRanges();
    else
        ClearFurther();
    m_targetX = m_unknownTargetX;
    // Moves made by column selecting itself run with m_columnSelecting set and keep the selecter;
    // any other move ends the column selection.
    if (m_columnSelecter != nullptr && !m_columnSelecting)
        m_columnSelecter->Clear();
    UpdateAtts();
    SpellCheckWord(extend, old, position);
    Show(true);
}

// Checks the word that the caret has just left. Nothing happens while extending, without an old
// position, or where the object has spell checking off or no checker.
void CSelection::SpellCheckWord(bool extend, const CLogPos& old, const CLogPos& now) {
    if (extend || !old.HasPosition())
        return;
    const CVantri* vantri = old.GetVantri();
    CSpell* spell = vantri != nullptr && vantri->IsSpellCheckEnabled() ? vantri->GetSpellChecker() : nullptr;
    if (spell == nullptr)
        return;
    // Moving within or to the edge of the same word does not count as leaving it: with a word from
    // 4 to 9, going from 9 to 4 checks nothing, going to 12 does. A move into another object skips
    // this test and checks the old word.
    if (now.IsSameVantri(old)) {
        const CLogRange word = spell->GetWordRange(old);
        if (word.ContainsInclusive(now))
            return;
    }
    spell->CheckOneWord(old, false);
}

void CSelection::SpellCheckCurrentWord() {
    const CVantri* vantri = GetVantri();
    CSpell* spell = vantri != nullptr && vantri->IsSpellCheckEnabled() ? vantri->GetSpellChecker() : nullptr;
    if (spell != nullptr)
        spell->CheckOneWordPrivate(gbegin(), true, true);
}

void CSelection::SetNoPosition() { SetCaret(CLogPos(), false, nullptr); }

// Collapses to the beginning of the current range, whichever end the caret was on.
void CSelection::SetEmpty() {
    if (!empty())
        SetCaret(gbegin(), false, nullptr);
}

void CSelection::SetCaretToFirst(bool extend) {
    if (const CVantri* vantri = GetVantri())
        SetCaret(vantri->gbegin(), extend, nullptr);
}

// Without extend, SetCaret pulls a position in the last paragraph back to the last paragraph end;
// with extend the caret stays at the very end.
void CSelection::SetCaretToLast(bool extend) {
    if (const CVantri* vantri = GetVantri())
        SetCaret(vantri->gend(), extend, nullptr);
}

// ---- ranges --------------------------------------------------------------------------------------------

void CSelection::SetRange(CLogPos a, CLogPos b, CLayout* layout) {
    // The first position becomes the anchor and the second the caret, so passing the greater one
    // first gives a backwards range. If the second lies in another object, SetCaret reports it and
    // just a caret there is left.
    Show(false);
    SetCaret(a, false, layout);
    SetCaret(b, true, nullptr);
    Show(true);
}

void CSelection::SetRange(const CLogRange& range, CLayout* layout) { SetRange(range.gbegin(), range.gend(), layout); }

void CSelection::AddRange(CLogPos a, CLogPos b, CLayout* layout) {
    // A plain selection without a position that shows nothing takes its first range directly:
    // the round trips of SetCaret (hiding, overlaps, the word the caret left) have nothing to act
    // on here, and typing records one such range a keystroke.
    if (typeid(*this) == typeid(CSelection) && !m_current.HasPosition() && m_further.empty() &&
        m_multiRangeDepth == 0 && IsCaretHidden() && m_highlightHideCount > 0 && m_columnSelecter == nullptr &&
        a.HasPosition() && b.HasPosition() && a.IsSameVantri(b)) {
        // The anchor leaves the sentinel, as it would in SetCaret without extend, while the caret
        // may stay there.
        const CLogPos anchor = OutOfSentinel(a);
        m_caretMoved = true;
        m_current.smartWord = false;
        m_current.anchor = anchor;
        m_current.caret = b;
        if (layout != nullptr)
            m_current.layout = layout;
        else
            KeepOrClearLayout();
        // Mirrors the extending SetCaret of the long way, which checks the layout again only when
        // the caret really moves off the anchor.
        if (anchor != b)
            KeepOrClearLayout();
        m_targetX = m_unknownTargetX;
        UpdateAtts();
        return;
    }
    // The long way sets the present range aside, builds the new one as current and then merges
    // neighbours. Calling SetRange alone would drop the earlier ranges.
    StartMultiRange();
    SetRange(a, b, layout);
    CompleteMultiRange();
}

void CSelection::AddRange(const CLogRange& range, CLayout* layout) { AddRange(range.gbegin(), range.gend(), layout); }

// Calls may nest, and only the outermost one acts. It moves a current range that is not empty to
// the further ones and leaves an empty range at its end, ready for the next SetCaret.
void CSelection::StartMultiRange() {
    if (m_multiRangeDepth++ != 0)
        return;
    m_caretMoved = true;
    if (m_current.empty())
        return;
    // The range is stored forwards: anchor 9 and caret 4 become anchor 4 and caret 9, and the
    // current range then sits empty at 9. The old caret is held in a copy because the first
    // assignment overwrites it.
    if (GetCaret() < GetAnchor()) {
        const CLogPos caret = GetCaret();
        m_current.caret = GetAnchor();
        m_current.anchor = caret;
    }
    m_further.push_back(m_current);
    m_current.anchor = GetCaret();
}

// Must match a StartMultiRange; a call too many is reported and leaves the depth at 0. Only the
// outermost call does the work below.
void CSelection::CompleteMultiRange() {
    if (!Verify(m_multiRangeDepth > 0, c_selectionReport))
        return;
    if (--m_multiRangeDepth != 0)
        return;
    // If nothing was selected inside the bracket, the range added last becomes current again, so
    // an empty current range does not hide the others.
    if (m_current.empty() && !m_further.empty()) {
        m_current = m_further.back();
        m_further.pop_back();
    }
    if (!m_current.empty())
        CombineAdjacentRanges();
}

// Merges further ranges into the current one where they meet end to begin. With 5 to 8 current and
// 8 to 10 and 2 to 5 further, the first gives 5 to 10 and the second 2 to 10. The current ends are
// read anew on each pass because they grow, and i stays after an erase because the next range
// slides into its place.
void CSelection::CombineAdjacentRanges() {
    for (std::size_t i = 0; i < m_further.size();) {
        const CRange& other = m_further[i];
        const CLogPos begin = gbegin(), end = gend();
        const CLogPos otherBegin = other.gbegin(), otherEnd = other.gend();
        const bool follows = end == otherBegin;
        if (!follows && otherEnd != begin) {
            ++i;
            continue;
        }
        // The smart-word flag concerns the trailing end, so it is taken from whichever range
        // supplies that end. It is read before the erase, which ends the life of other.
        const bool smartWord = follows ? other.smartWord : m_current.smartWord;
        m_current.anchor = follows ? begin : otherBegin;
        m_current.caret = follows ? otherEnd : end;
        m_current.smartWord = smartWord;
        m_further.erase(m_further.begin() + std::ptrdiff_t(i));
    }
}

void CSelection::EnsureNonoverlappingRanges() {
    if (m_current.empty())
        return;
    const CLogRange current = GetCurrent();
    // An overlapping further range is dropped whole, not trimmed to the part outside the current
    // one.
    EraseIf(m_further, [&](const CRange& r) { return r.HasPosition() && r.GetCurrent().Overlaps(current); });
}

// Adds a range without hiding, showing or SetCaret. Only the front further range and the current
// one are tried for merging, so a range that meets another one stays separate from it.
void CSelection::FastAddRange(const CLogRange& added, CLayout* layout) {
    if (added.empty())
        return;
    CLogRange range = added;
    if (!m_further.empty() && m_further.front().HasPosition() && m_further.front().GetCurrent().Touches(range)) {
        range |= m_further.front().GetCurrent();
        m_further.pop_front();
    }
    // Either the current range is absorbed into the new one or, if it is not empty, it moves to
    // the further ones; the assignments below overwrite it in both cases. With 2 to 4 in front, 20
    // to 25 current and 4 to 6 added, 2 to 6 becomes current and 20 to 25 goes to the back.
    if (m_current.HasPosition() && GetCurrent().Touches(range))
        range |= GetCurrent();
    else if (!m_current.empty())
        m_further.push_back(m_current);
    m_current.anchor = range.gbegin();
    m_current.caret = range.gend();
    m_current.smartWord = false;
    m_current.layout = layout;
    m_caretMoved = true;
    m_targetX = m_unknownTargetX;
    UpdateAtts();
}

void CSelection::RemoveRange(int index) {
    if (RangeAt(index) == nullptr)
        return;
    Show(false);
    if (index < int(m_further.size())) {
        m_further.erase(m_further.begin() + index);
    } else if (m_further.empty()) {
        // The only range cannot be taken away, so it collapses onto its anchor.
        m_current.caret = GetAnchor();
    } else {
        // The current range must not be missing, so the last of the further ranges takes its
        // place.
        m_current = m_further.back();
        m_further.pop_back();
    }
    m_caretMoved = true;
    m_targetX = m_unknownTargetX;
    UpdateAtts();
    Show(true);
}

void CSelection::RemoveRange(CLogPos position) {
    // The index advances only past a range that stays, since after a removal the next one has
    // moved into the same index.
    for (int i = 0; i < GetRangeCount();) {
        const CRange* range = RangeAt(i);
        if (!range->GetCurrent().ContainsInclusive(position)) {
            ++i;
            continue;
        }
        const int before = GetRangeCount();
        RemoveRange(i);
        // Collapsing the only range leaves it holding the position: the walk ends there.
        if (GetRangeCount() == before)
            break;
    }
}

void CSelection::MakeSingleVantri(const CVantri* vantri) {
    EraseIf(m_further, [&](const CRange& r) { return r.GetVantri() != vantri; });
    // The current range belongs to another object: the last further range left takes over, and if
    // none is left the selection ends up without a position.
    if (GetVantri() != vantri) {
        if (!m_further.empty()) {
            m_current = m_further.back();
            m_further.pop_back();
        } else {
            SetNoPosition();
        }
    }
    UpdateAtts();
}

// Moves the ranges made in one layout over to another, keeping each end's offset from the start of
// its object. A target without an object or without glyphs changes nothing, and ranges of other
// layouts stay as they are.
void CSelection::MapToLayout(CLayout* to, CLayout* from) {
    CVantri* target = to != nullptr ? to->GetVantri() : nullptr;
    if (target == nullptr || target->empty())
        return;
    const int last = target->GetGlyphCount() - 1;
    auto map = [&](CAnchorPos& end) {
        const CLogPos at = end;
        if (!at.HasPosition() || at.GetVantri() == target)
            return;
        // The offset is capped at the target's last index: 120 glyphs into the old object becomes
        // 49 in a target of 50 glyphs. Ends that are already in the target do not move.
        const int offset = distance(at.GetVantri()->gbegin(), at);
        end = target->gpos(std::min(offset, last));
    };
    Show(false);
    auto mapRange = [&](CRange& range) {
        if (range.layout != from)
            return;
        if (&range == &m_current)
            m_caretMoved = true;
        range.layout = to;
        map(range.caret);
        map(range.anchor);
        // Capping can bring an empty range into the sentinel, where a plain caret must not stand,
        // so both ends go to the last paragraph end.
        if (range.empty() && range.caret->IsLastParagraph()) {
            const CLogPos eop = range.caret->GetLastEop();
            range.caret = eop;
            range.anchor = eop;
        }
    };
    std::for_each(m_further.begin(), m_further.end(), mapRange);
    mapRange(m_current);
    Show(true);
}

// Fits the selection to the object of the current layout. Without a usable object the ends lose
// their positions directly; otherwise the caret goes to the start, unless it already stands in
// that object.
void CSelection::OnNewVantri() {
    CVantri* vantri = m_current.layout != nullptr ? m_current.layout->GetVantri() : nullptr;
    if (vantri == nullptr || vantri->empty()) {
        m_current.caret.SetNoPosition();
        m_current.anchor.SetNoPosition();
        ClearFurther();
        return;
    }
    if (GetRoot() == nullptr || GetVantri() != vantri)
        SetCaret(vantri->gbegin(), false, m_current.layout);
    // This comes last because SetCaret sets the flag; placing the caret in a new object is not to
    // count as a move.
    m_caretMoved = false;
}

void CSelection::OnDelete() {
    // Deleting text can leave further ranges with both ends in one place, and those hold nothing
    // any more. The current range stays even when empty, since it is the caret.
    EraseIf(m_further, [](const CRange& r) { return r.empty(); });
    if (m_current.empty() && m_current.caret->IsLastParagraph())
        CollapseOnto(m_current.caret->GetLastEop());
    UpdateAtts();
}

// Takes the glyphs behind the word out of the current range and returns how many went. A range
// from 0 to 6 whose word ends at 4 returns 2 and becomes 0 to 4. The flag is cleared, so a second
// call returns 0.
int CSelection::TrimSmartWord() {
    if (!m_current.smartWord)
        return 0;
    const CLogPos smartEnd = gend_smart();
    const CLogPos end = gend();
    const int dropped = distance(smartEnd, end);
    // The greater end moves, so that a word selected backwards keeps its word.
    CAnchorPos& greater = GetCaret() < GetAnchor() ? m_current.anchor : m_current.caret;
    greater = smartEnd;
    m_current.smartWord = false;
    m_caretMoved = true;
    return dropped;
}

// Drops the last paragraph end from a range that runs into the last paragraph, and returns 1 if it
// did so. The object-start test comes before Prior, which needs a position to step back to.
int CSelection::TrimSmartEop() {
    if (m_current.empty())
        return 0;
    const CLogPos end = gend();
    if (!end.IsLastParagraph() || end.IsVantriStart() || !Prior(end).IsParagraphEnd())
        return 0;
    CAnchorPos& greater = GetCaret() < GetAnchor() ? m_current.anchor : m_current.caret;
    greater = Prior(end);
    m_caretMoved = true;
    return 1;
}

// ---- select modes ----------------------------------------------------------------------------------------

void CSelection::Select(CLogPos position, SelectMode::Type mode, bool extend) {
    switch (mode) {
    case SelectMode::Word: {
        CSelecterWordStart start;
        CSelecterWordRight end;
        Select(position, start, end, extend);
        // Set after the nested Select, since SetCaret clears it. A selection that came out empty
        // has no trailing end to trim and does not get the flag.
        m_current.smartWord = GetCaret() != GetAnchor();
        return;
    }
    case SelectMode::Paragraph: {
        CSelecterParaStart start;
        CSelecterNextParaStart end;
        Select(position, start, end, extend);
        return;
    }
    case SelectMode::Line: {
        CSelecterLineStart start;
        CSelecterNextLineStart end;
        Select(position, start, end, extend);
        return;
    }
    // Takes the whole objects already selected; position and extend play no part.
    case SelectMode::All:
        SelectAll();
        return;
    case SelectMode::Caret:
        break;
    default:
        // An unknown mode is reported and then handled as a plain caret.
        Verify(false, c_selectionUnknownMode);
        break;
    }
    SetCaret(position, extend, nullptr);
}

// Selects the unit around a position, where start finds its beginning and end finds the beginning
// of the next. Without extend the result is that one unit; with extend the selection grows by
// whole units and keeps the one it began with.
void CSelection::Select(CLogPos position, CSelecterRelative& start, CSelecterRelative& end, bool extend) {
    CLayout* layout = m_current.layout;
    if (extend && position.HasPosition() && !GetAnchor().IsSameVantri(position)) {
        Verify(false, c_selectionReport);
        extend = false;
    }
    const CSelectPos p(SkipUnselectable(position, layout), layout);
    const CSelectPos s = start.GetMove(p, false, false);
    // Measured from the unit's start and not from the position, so that both ends belong to the
    // same unit.
    const CSelectPos e = end.GetMove(s, false, false);
    if (!extend) {
        SetRange(s.GetLogPos(), e.GetLogPos(), nullptr);
        return;
    }
    CSelectPos a(GetAnchor(), layout);
    a.SkipUnselectable();
    const CLogPos& anchor = a.GetLogPos();
    // Take units 0 to 5, 5 to 10 and 10 to 15, with 5 to 10 selected forwards. Position 12 is on
    // the caret's side, so the anchor stays at 5 and the caret goes to 15.
    const bool forward = !(GetCaret() < anchor);
    const bool atOrAfter = !(position < anchor);
    if (forward && atOrAfter) {
        SetCaret(e.GetLogPos(), true, nullptr);
    } else if (forward) {
        // The position crossed to the front of a forward selection: with 5 to 10 selected and
        // position 2, the anchor moves to 10 and the caret to 0, so the first unit stays selected.
        SetRange(end.GetMove(a, false, false).GetLogPos(), s.GetLogPos(), nullptr);
    } else if (atOrAfter) {
        // The reverse crossing: the anchor at 10 is the end of the first unit, so one step back
        // lands inside it and start finds 5. With position 12 the result is 5 to 15.
        CSelectPos before = a;
        if (!before.IsVantriStart())
            before.StepBack();
        SetRange(start.GetMove(before, false, false).GetLogPos(), e.GetLogPos(), nullptr);
    } else {
        SetCaret(s.GetLogPos(), true, nullptr);
    }
}

void CSelection::Select(const CLayPos& position, SelectMode::Type mode, bool extend) {
    Show(false);
    CLayout* layout = position.GetLayout();
    // Extending needs an anchor and the same layout as before; otherwise the call is reported and
    // starts a new selection at the position.
    if (extend && (!GetAnchor().HasPosition() || m_current.layout != layout)) {
        Verify(false, c_selectionExtendElsewhere);
        extend = false;
    }
    // Set before the Select below, which reads the current layout to skip unselectable glyphs and
    // to find the unit.
    if (!extend)
        m_current.layout = layout;
    Select(position.GetLogPos(), mode, extend);
    Show(true);
}

void CSelection::SetCaret(const CLayPos& position, bool extend) {
    SetCaret(position.GetLogPos(), extend, position.GetLayout());
}

// The layout is taken from the first position; the second gives only its place in the text.
void CSelection::SetRange(const CLayPos& a, const CLayPos& b) { SetRange(a.GetLogPos(), b.GetLogPos(), a.GetLayout()); }

void CSelection::SetRange(const CLayRange& range) { SetRange(range.gbegin(), range.gend()); }

void CSelection::AddRange(const CLayPos& a, const CLayPos& b) {
    StartMultiRange();
    SetRange(a, b);
    CompleteMultiRange();
}

void CSelection::AddRange(const CLayRange& range) { AddRange(range.gbegin(), range.gend()); }

void CSelection::FastAddRange(const CLayRange& range) { FastAddRange(range.GetLogRange(), range.gbegin().GetLayout()); }

void CSelection::SelectAll() { SelectAllFrom(*this); }

void CSelection::SelectAllFrom(const CSelection& other) {
    if (!other.m_further.empty()) {
        // With several ranges each one's whole object gets selected. If they already are whole, a
        // plain copy is enough.
        if (other.IsSelectAll()) {
            *this = other;
            return;
        }
        Show(false);
        // Selecting from itself would change the ranges while they are being read, so they are
        // first swapped into a temporary selection that serves as the source.
        if (&other == this) {
            CSelection held;
            swap(held);
            SelectAllFrom(held);
        } else {
            SetNoPosition();
            // Two ranges in one object leave it selected once, because adding the second drops the
            // first as overlapping.
            for (int i = 0; i <= int(other.m_further.size()); ++i) {
                if (const CVantri* vantri = other.GetVantri(i))
                    AddRange(vantri->GetAll(), other.RangeAt(i)->layout);
            }
        }
        Show(true);
        return;
    }
    const CVantri* vantri = other.GetVantri();
    if (!Verify(other.GetRoot() != nullptr && vantri != nullptr, c_selectionSelectAllFromNothing)) {
        SetNoPosition();
        return;
    }
    SetRange(vantri->GetAll(), other.m_current.layout);
}

// ---- sinks and changes ------------------------------------------------------------------------------------

namespace {

// A caret without a set of its own gives its sink the set of the selectable glyph before it. Where
// that glyph is the one just before the caret, both can be selected, they share one set and the
// sink holds that very set already, the caret's look-up would change nothing.
bool SinkHoldsCaretAtts(const CSelection& selection, const CGlyphSink& sink) {
    if (selection.HasSetGlyphAtts() || !selection.empty())
        return false;
    const CLogPos& caret = selection.GetCaret();
    if (!caret.HasPosition())
        return false;
    const int index = caret.GetIGlyph();
    // Both glyphs are read from this one paragraph, so a caret at index 0 or at the paragraph's
    // size has to answer false. That costs no more than the look-up it would have saved.
    if (index <= 0 || index >= caret.GetParagraph()->size())
        return false;
    const CLogGlyphState& here = caret.GetParagraph()->GetState(index);
    const CLogGlyphState& before = caret.GetParagraph()->GetState(index - 1);
    if (here.GetAtts() != before.GetAtts() || sink.GetGlyphAtts().get() != before.GetAtts())
        return false;
    const CLayout* layout = selection.GetLayout();
    return layout == nullptr || (layout->IsSelectable(&here) && layout->IsSelectable(&before));
}

} // namespace

CGlyphSink* CSelection::NewSink(int index) { return NewSinkAt(RangeAt(index), nullptr); }

// The exchange hands out the remembered paragraph once; a second sink in the same change finds
// null and is made through the position.
CGlyphSink* CSelection::NewChangeSink() { return NewSinkAt(&m_current, std::exchange(m_uncomposedForChange, nullptr)); }

CGlyphSink* CSelection::NewChangeSink(CSelectionSinkHolder* sink) {
    return NewSinkAt(&m_current, std::exchange(m_uncomposedForChange, nullptr), sink);
}

// Makes a sink at the range's end, moved out of the sentinel, or gives null when there is no
// position. With a holder the sink ends up in it; without one the caller receives a bare pointer.
CGlyphSink* CSelection::NewSinkAt(const CRange* range, const CParagraph* uncomposed, CSelectionSinkHolder* holder) {
    if (range == nullptr || !range->HasPosition())
        return nullptr;
    const CLogPos end = OutOfSentinel(range->gend());
    if (!end.HasPosition())
        return nullptr;
    CGlyphSink* sink = nullptr;
    // If the end lies in the paragraph that Uncompose has just handled, the sink is built on it
    // directly, inside the holder if there is one. A range ending in a later paragraph goes
    // through the position's NewSink.
    if (end.GetParagraph() != uncomposed)
        sink = end.NewSink();
    else if (holder != nullptr)
        sink = holder->EmplaceVantriSink(end.GetParagraph(), end.GetIterator(), false);
    else
        sink = new CVantriGlyphSink(end.GetParagraph(), end.GetIterator(), false);
    // Only a sink made through the position still needs handing over; one built in place already
    // belongs to the holder.
    if (holder != nullptr && sink != holder->get())
        holder->Adopt(sink);
    // GetGlyphAtts speaks for the current range, so sinks for further ranges keep the attributes
    // they were made with.
    if (range == &m_current && !SinkHoldsCaretAtts(*this, *sink)) {
        const Kernel::CValuePtr<CGlyphAtts> atts = GetGlyphAtts();
        if (atts != nullptr && atts != sink->GetGlyphAtts())
            sink->SetGlyphAtts(atts.get());
    }
    // Typing goes on after text not yet checked, whose set needs no new copy.
    const CGlyphAtts* taken = sink->GetGlyphAtts().get();
    if (taken == nullptr || taken->GetSpellStatus() != SpellStatus::NotChecked)
        sink->ApplyToGlyphAtts(Delta(SpellStatus::NotChecked).get());
    return sink;
}

CGlyphSink* CSelection::NewSink() { return NewSink(int(m_further.size())); }

namespace {

// Composes just the paragraph in which the range ends. Ranges without a layout, a compositor or a
// position are skipped.
void ComposeEnd(const CSelection::CRange& range) {
    CLayout* layout = range.GetLayout();
    if (layout == nullptr || !layout->HasCompositor())
        return;
    const CLogPos end = range.gend();
    if (end.HasPosition())
        layout->Compose(end.GetParagraph(), true);
}

} // namespace

void CSelection::Compose() {
    if (GetRoot() == nullptr)
        return;
    std::for_each(m_further.begin(), m_further.end(), ComposeEnd);
    ComposeEnd(m_current);
}

void CSelection::Compose(int index) {
    if (GetRoot() == nullptr)
        return;
    if (const CRange* range = RangeAt(index))
        ComposeEnd(*range);
}

void CSelection::BeforeChange() {
    m_caretMoved = true;
    // Cleared first because the Uncompose of CRootSelection does not set it, and a paragraph left
    // over from an earlier change must not reach NewChangeSink.
    m_uncomposedForChange = nullptr;
    Uncompose();
}

// For each range the paragraph at its beginning is uncomposed; the current range comes last,
// outside the loop.
void CSelection::Uncompose() {
    auto uncompose = [](const CRange& range) {
        if (range.HasPosition())
            range.gbegin().GetParagraph()->Uncompose(true);
    };
    std::for_each(m_further.begin(), m_further.end(), uncompose);
    // The current range's paragraph is found once, for the change's first sink as well.
    CParagraph* current = m_current.HasPosition() ? m_current.gbegin().GetParagraph() : nullptr;
    if (current != nullptr)
        current->Uncompose(true);
    m_uncomposedForChange = current;
}

// ---- the root selection ----------------------------------------------------------------------------------

CRootSelection& CRootSelection::operator=(const CRootSelection& other) {
    CSelection::operator=(other);
    m_root = other.m_root;
    return *this;
}

// Uncomposes the whole root in place of single paragraphs and remembers none, so the change sinks
// that follow are made through the position.
void CRootSelection::Uncompose() {
    if (m_root != nullptr)
        m_root->Uncompose(true);
}

} // namespace Vantri
