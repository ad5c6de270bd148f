/*
 * Keeps a paragraph as an array of states, each holding one counted reference to a glyph and one
 * to a character attribute set. The last state is normally the end glyph, which carries the
 * paragraph's own attributes. Edits make room first, then change the reference counts, the anchors
 * and the array together; Split and Merge move states without touching the counts. Formatting cuts
 * a stretch into runs that share a set and replaces the sets through SetAttsRun. Beside the states
 * stand two linked lists: a node per layout with its first line, and the anchors, whose positions
 * follow the edits.
 */
#include "model/Paragraph.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/StyleSheet.h"
#include "composition/Compositor.h"
#include "composition/Spell.h"
#include "layout/Layout.h"
#include "model/AnchorPos.h"
#include "model/Factory.h"
#include "model/LogRange.h"
#include "model/RefTally.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/VantriGlyphSink.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <utility>

namespace Vantri {

namespace {

// The spare room ReduceCapacity keeps besides an eighth of the paragraph.
constexpr std::size_t c_keptSpareStates = 4;
// Below this many, states are released one by one rather than counted first.
constexpr std::size_t c_fewStates = 32;

// GetStyleName answers a reference, so the empty name must outlive the call; NoAtts below serves
// GetAtts in the same way.
const CString& EmptyName() {
    static const CString empty;
    return empty;
}

const Kernel::CValuePtr<CParaAtts>& NoAtts() {
    static const Kernel::CValuePtr<CParaAtts> none;
    return none;
}

// Typing text with a language of its own must be checked again, unless the change also says how
// the text is spelt.
bool MarksForSpelling(const CGlyphAttsDelta* delta) {
    return delta != nullptr && delta->Contains(GlyphInt::LanguageCode) && !delta->Contains(GlyphInt::SpellStatus);
}

} // namespace

// GetLayNode answers this shared node instead of null, so its callers can read the fields without
// a test.
const CParagraph::CLayNode CParagraph::m_pDefaultLayNode{};

CParagraph::CParagraph() = default;

// The anchors can outlive the paragraph, so each is unlinked and left without a position. The list
// is emptied before the states are deleted, so that the deletion finds no anchors to move.
// Deleting all the states then gives back their references.
CParagraph::~CParagraph() {
    FreeLayNodes();
    for (CAnchorPos* anchor = m_anchors; anchor != nullptr;) {
        CAnchorPos* next = anchor->m_next;
        anchor->m_position.SetNoPosition();
        anchor->m_next = nullptr;
        anchor = next;
    }
    m_anchors = nullptr;
    CParagraph::Delete(begin(), end());
}

// ---- the states and the object -----------------------------------------------------------------

CGlyphEop* CParagraph::GetEop() const {
    // Null while the paragraph is still empty or does not yet end in an end glyph, as when it is
    // being filled.
    return empty() ? nullptr : DynamicDownCast<CGlyphEop>(GetLastGlyph());
}

// The attributes live in the end glyph, so whichever end glyph stands last decides the paragraph's
// formatting and style name. Split and Merge rely on this.
const Kernel::CValuePtr<CParaAtts>& CParagraph::GetAtts() const {
    const CGlyphEop* eop = GetEop();
    return eop != nullptr ? eop->GetAtts() : NoAtts();
}

const CString& CParagraph::GetStyleName() const {
    const auto& atts = GetAtts();
    return atts ? atts->Get(ParaString::Style) : EmptyName();
}

CRoot* CParagraph::GetRoot() const { return m_vantri != nullptr ? m_vantri->GetRoot() : nullptr; }

const CStyleSheet* CParagraph::GetStyleSheet() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetStyleSheet() : nullptr;
}

CFactory* CParagraph::GetFactory() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetFactory() : nullptr;
}

CSpell* CParagraph::GetSpellChecker() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetSpellChecker() : nullptr;
}

bool CParagraph::DoesStyleExcludeSize() const { return m_vantri != nullptr && m_vantri->DoesStyleExcludeSize(); }

CLogPos CParagraph::gbegin() { return CLogPos(this, 0); }

// The start of the next paragraph, so that GetAll covers this paragraph's end glyph. The last
// paragraph has no next one; there the range stops before its last state.
CLogPos CParagraph::gend() {
    if (CParagraph* next = GetNextParagraph())
        return CLogPos(next, 0);
    return CLogPos(this, size() - 1);
}

CLogRange CParagraph::GetAll() { return CLogRange(gbegin(), gend()); }

// The index is a cached hint: it is checked against the vantri and renewed by renumbering when
// another paragraph stands there. Use this rather than m_index, which may be stale after
// paragraphs were added or removed. Without a vantri the cached value is answered unchecked.
int CParagraph::GetIndex() const {
    if (m_vantri != nullptr && !m_vantri->HoldsAt(m_index, this))
        m_vantri->RenumberParagraphs(this);
    return m_index;
}

bool CParagraph::IsVantriEnd() const { return m_vantri != nullptr && GetIndex() == m_vantri->size() - 1; }

// The vantri's last paragraph is the sentinal: of three paragraphs, index 2 is the end and index 1
// the last that is not.
bool CParagraph::IsLastNonSentinal() const { return m_vantri != nullptr && GetIndex() == m_vantri->size() - 2; }

CParagraph* CParagraph::GetNextParagraph() const {
    const int index = GetIndex();
    if (m_vantri == nullptr || index < 0 || index + 1 >= m_vantri->size())
        return nullptr;
    return m_vantri->GetParagraph(index + 1);
}

CParagraph* CParagraph::GetPrevParagraph() const {
    const int index = GetIndex();
    if (m_vantri == nullptr || index <= 0 || index > m_vantri->size())
        return nullptr;
    return m_vantri->GetParagraph(index - 1);
}

// Compares pointers. Glyphs of plain characters are shared between states, so for those this is
// the first place of that character; end() when there is none.
CParagraph::iterator CParagraph::Find(const CGlyph* glyph) {
    return std::find_if(begin(), end(), [&](const CLogGlyphState& state) { return state.GetGlyph() == glyph; });
}

bool CParagraph::ContainsAny(GlyphMask::Type mask) const {
    return std::any_of(begin(), end(), [&](const CLogGlyphState& state) { return state.Get(mask); });
}

// ---- layouts and composition ----------------------------------------------------------------------

bool CParagraph::IsCombined(const CLayout* layout) const {
    if (layout->IsHiddenEop(this))
        return true;
    if (size() < 2)
        return false;
    const CLogGlyphState& beforeEnd = GetState(size() - 2);
    if (!beforeEnd.GetGlyph()->IsHideTrailingBreak(layout) || beforeEnd.IsHidden(layout) || IsVantriEnd())
        return false;
    const CParagraph* next = GetNextParagraph();
    return next != nullptr && !next->IsVantriEnd();
}

const CParagraph* CParagraph::GetCombinedFront(const CLayout* layout) const {
    const CParagraph* front = this;
    for (const CParagraph* prev = front->GetPrevParagraph(); prev != nullptr && prev->IsCombined(layout);
         prev = front->GetPrevParagraph())
        front = prev;
    return front;
}

// With paragraphs 3 and 4 combined and 5 not, the back of 3, 4 and 5 is 5 and the front of each is
// 3.
const CParagraph* CParagraph::GetCombinedBack(const CLayout* layout) const {
    const CParagraph* back = this;
    while (back->IsCombined(layout)) {
        const CParagraph* next = back->GetNextParagraph();
        // A hidden end counts as combined even when nothing follows, so the walk has to stop here
        // itself.
        if (next == nullptr)
            break;
        back = next;
    }
    return back;
}

const CParagraph* CParagraph::GetNextCombinedBack(const CLayout* layout) const {
    const CParagraph* next = GetNextParagraph();
    return next != nullptr ? next->GetCombinedBack(layout) : nullptr;
}

// What stands before the front is not combined, or the front would lie further back; so it is the
// back of the group before.
const CParagraph* CParagraph::GetPrevCombinedBack(const CLayout* layout) const {
    return GetCombinedFront(layout)->GetPrevParagraph();
}

// A first line that uncomposition cut away answers as none: the cut does not visit the paragraphs.
const CParagraph::CLayNode* CParagraph::GetLayNode(const CLayout* layout) const {
    // A combined group is laid out as one and keeps its node in its last paragraph, so any member
    // of the group finds the same first line.
    const CParagraph* back = GetCombinedBack(layout);
    for (const CLayNode* node = back->m_layNodes; node != nullptr; node = node->next) {
        if (node->layout != layout)
            continue;
        const CCompositor* compositor = layout->GetCompositor();
        if (node->firstLine != nullptr && compositor != nullptr && compositor->IsFirstLineCut(node->laidAt, back->GetIndex()))
            return &m_pDefaultLayNode;
        return node;
    }
    return &m_pDefaultLayNode;
}

// At most one node for a layout, made at its first use and put at the head of the list.
CParagraph::CLayNode* CParagraph::MakeLayNode(CLayout* layout) {
    for (CLayNode* node = m_layNodes; node != nullptr; node = node->next) {
        if (node->layout == layout)
            return node;
    }
    m_layNodes = new CLayNode{m_layNodes, layout, nullptr};
    return m_layNodes;
}

CLinePart* CParagraph::GetFirstLine(const CLayout* layout) const { return GetLayNode(layout)->firstLine; }

// Stores in this paragraph's own list, while GetFirstLine looks in the back of the combined group;
// a line set on an earlier member of the group is not found. The stamp taken here is what a later
// cut is compared with.
void CParagraph::SetFirstLine(CLayout* layout, CLinePart* line) {
    CLayNode* node = MakeLayNode(layout);
    node->firstLine = line;
    node->laidAt = CDiscardedLines::GetStamp();
}

void CParagraph::ClearLayoutInfo(const CLayout* layout) {
    // Walks the links rather than the nodes, so the head needs no case of its own. It can stop at
    // the first match because a layout has one node.
    for (CLayNode** link = &m_layNodes; *link != nullptr; link = &(*link)->next) {
        if ((*link)->layout == layout) {
            std::unique_ptr<CLayNode> node(*link);
            *link = node->next;
            return;
        }
    }
}

void CParagraph::FreeLayNodes() {
    // The head is moved on before the old node is deleted, so the list does not pass through a
    // freed node.
    while (m_layNodes != nullptr)
        delete std::exchange(m_layNodes, m_layNodes->next);
}

bool CParagraph::IsComposed(const CLayout* layout) const { return layout != nullptr && layout->IsComposed(this); }

bool CParagraph::IsComposedAny() const {
    if (m_vantri == nullptr)
        return false;
    return std::any_of(m_vantri->layout_begin(), m_vantri->layout_end(),
                       [&](const Kernel::CPtr<CLayout>& layout) { return IsComposed(layout.get()); });
}

void CParagraph::Uncompose(CLayout* layout) { layout->Uncompose(this, true); }

void CParagraph::Uncompose(bool redraw) {
    if (m_vantri == nullptr)
        return;
    // A layout's uncomposition may raise events whose listeners change the list.
    const boost::container::small_vector<Kernel::CPtr<CLayout>, 4> layouts(m_vantri->layout_begin(), m_vantri->layout_end());
    for (const auto& layout : layouts)
        layout->Uncompose(this, redraw);
}

// ---- spelling -----------------------------------------------------------------------------------

bool CParagraph::IsSpellingDirty(const_iterator first, const_iterator last) const {
    return std::any_of(first, last, [](const CLogGlyphState& state) {
        return state.GetAtts()->GetSpellStatus() == SpellStatus::NotChecked;
    });
}

// Marking also tells the vantri that it holds a paragraph to check; clearing the mark changes this
// paragraph alone.
void CParagraph::SetIsSpellingDirty(bool dirty) {
    m_spellingDirty = dirty;
    if (dirty && m_vantri != nullptr)
        m_vantri->SetIsSpellingDirty(this);
}

// Marks the state before the position, since an edit there can change the word that ends at it. At
// the start there is no such state and the paragraph's mark must do.
void CParagraph::SetNeedsSpellCheckBefore(iterator it) {
    if (it == begin())
        SetIsSpellingDirty(true);
    else
        SetNeedsSpellCheckAt(it - 1);
}

void CParagraph::SetNeedsSpellCheckAt(iterator it) {
    SetIsSpellingDirty(true);
    // A state that is already unchecked is left alone, which spares a new attribute set, and end()
    // is not read.
    if (it != end() && it->GetAtts()->GetSpellStatus() != SpellStatus::NotChecked)
        SetNeedsSpellCheck(it, it + 1);
}

void CParagraph::SetNeedsSpellCheck(iterator first, iterator last) {
    SetIsSpellingDirty(true);
    SetIgnoreSpellErrors(first, last, SpellStatus::NotChecked);
}

// The status is part of the character attributes and is written by the checker. Without a root or
// a checker the states keep their status, though SetNeedsSpellCheck has by then marked the
// paragraph.
void CParagraph::SetIgnoreSpellErrors(iterator first, iterator last, SpellStatus::Type status) {
    if (GetRoot() == nullptr)
        return;
    if (CSpell* spell = GetSpellChecker())
        spell->SetStatus(this, first, last, status);
}

// A paragraph that opts out of checking just loses its mark. The mark is cleared even when there
// is no checker, so such a paragraph is not taken up again until something marks it.
void CParagraph::SpellCheckAll() {
    const auto& atts = GetAtts();
    if (atts && atts->Get(ParaBool::IsDontSpellCheck)) {
        SetIsSpellingDirty(false);
        return;
    }
    if (!m_spellingDirty)
        return;
    CSpell* spell = GetSpellChecker();
    // Cleared before the hook runs, so that a checker that never clears it still ends; what the
    // check leaves unchecked marks the paragraph again.
    m_spellingDirty = false;
    if (spell != nullptr)
        spell->CheckParagraph(this);
}

// ---- text edits -------------------------------------------------------------------------------

void CParagraph::ReserveFor(int count) {
    const std::size_t needed = m_states.size() + std::size_t(count);
    // Doubling keeps repeated insertions cheap: 100 states in a full array of 100 get room for 200
    // when one more comes.
    if (needed > m_states.capacity())
        m_states.reserve(std::max(needed, m_states.capacity() * 2));
}

void CParagraph::ReduceCapacity() {
    // A little room is not worth a copy of the paragraph: a run keeps a state to spare.
    const std::size_t spare = m_states.capacity() - m_states.size();
    // With 80 states up to 80 / 8 + 4 = 14 spare places are kept: a capacity of 94 stays and 95 is
    // shrunk.
    if (spare > m_states.size() / 8 + c_keptSpareStates)
        m_states.shrink_to_fit();
}

void CParagraph::GrowCapacity(int n) {
    // Geometrically, as an insertion grows: a sink made for every typed character would
    // otherwise copy the paragraph every n characters.
    if (n > 0)
        ReserveFor(n);
}

CGlyphSink* CParagraph::NewSink(iterator it) { return new CVantriGlyphSink(this, it); }

// Stands before the last state, so the paragraph must not be empty.
CGlyphSink* CParagraph::NewSink() { return NewSink(end() - 1); }

// The new glyph is referenced before the old one is released, so setting the glyph that is already
// there does not destroy it. The state keeps its attributes.
void CParagraph::Set(iterator it, CGlyph* glyph) {
    glyph->AddRef();
    CGlyph* old = it->GetGlyph();
    old->OnAttachmentChanged(nullptr);
    it->SetGlyph(glyph);
    glyph->OnAttachmentChanged(this);
    old->Release();
}

// The position is kept as an index because making room may move the array and invalidate the
// iterator. In a paragraph that has states the attributes are first bound to its style; the first
// state of an empty one is taken as it comes, since there is no end glyph yet to name a style.
CParagraph::iterator CParagraph::Insert(iterator it, CGlyph* glyph, const CGlyphAtts* atts) {
    const int index = int(it - begin());
    Kernel::CValuePtr<CGlyphAtts> bound;
    if (!empty()) {
        bound = atts->GetWithParaStyle(GetStyleName(), false);
        atts = bound.get();
    }
    // Room first: after the counts change nothing may fail.
    ReserveFor(1);
    glyph->AddRef();
    atts->AddRef();
    MoveAnchorsInserted(index, 1);
    const iterator inserted = m_states.insert(begin() + index, CLogGlyphState(glyph, atts));
    glyph->OnAttachmentChanged(this);
    return inserted;
}

// ---- runs ----------------------------------------------------------------------------------------

namespace {

// The states of runs of the glyph factory's table characters, written with their glyphs'
// references counted by character and taken at once. The counts start at 0 and each run leaves
// them so: a short run counts in one table and visits its distinct characters; a long one counts
// in four interleaved tables, so that a letter repeated close by does not wait for its own count,
// and visits the table.
class CTableTextWriter {
public:
    // Never throws.
    void Write(CLogGlyphState* states, const WCHAR* characters, int count, const CGlyphAtts* atts,
               CGlyphFactory* factory) noexcept {
        // The characters index the factory's table unchecked, so the caller must pass table
        // characters only.
        const CGlyphFactory::TableChars table = factory->GetTableChars();
        if (count < c_longRun) {
            // Each character once, as it is first counted.
            std::array<WCHAR, c_size> distinct;
            std::size_t distinctCount = 0;
            for (int i = 0; i < count; ++i) {
                const WCHAR c = characters[i];
                states[i] = CLogGlyphState(table[c].get(), atts);
                // "abba" takes two references to the glyph of a and two to that of b in two calls
                // instead of four. Reading the count back with exchange leaves the table at 0 for
                // the next run.
                if (m_counts[0][c]++ == 0)
                    distinct[distinctCount++] = c;
            }
            for (std::size_t i = 0; i < distinctCount; ++i)
                table[distinct[i]]->AddRef(std::exchange(m_counts[0][distinct[i]], 0));
            return;
        }
        const auto put = [&](int at, std::size_t way) {
            const WCHAR c = characters[at];
            states[at] = CLogGlyphState(table[c].get(), atts);
            ++m_counts[way][c];
        };
        int i = 0;
        // A run of 259 characters takes 64 rounds of four, and the last three are counted in table
        // 0.
        for (; i + 4 <= count; i += 4) {
            put(i, 0);
            put(i + 1, 1);
            put(i + 2, 2);
            put(i + 3, 3);
        }
        for (; i < count; ++i)
            put(i, 0);
        // Whole tables of a whole number of vectors: the sums and the clearing vectorise.
        for (std::size_t c = 0; c < c_size; ++c)
            m_counts[0][c] += m_counts[1][c] + m_counts[2][c] + m_counts[3][c];
        for (std::size_t way = 1; way < m_counts.size(); ++way)
            m_counts[way].fill(0);
        for (std::size_t c = 0; c < CGlyphFactory::c_tableSize; ++c) {
            if (const int n = std::exchange(m_counts[0][c], 0); n > 0)
                table[c]->AddRef(n);
        }
    }

private:
    // From this length a run is worth a visit of the whole table.
    static constexpr int c_longRun = 256;
    // The table's characters, and a count for U+00FF that stays 0.
    static constexpr std::size_t c_size = 256;
    static_assert(CGlyphFactory::c_tableSize < c_size);

    std::array<std::array<int, c_size>, 4> m_counts{};
};

// One a thread, left clean between runs, so that no run pays for clearing it. Reached through a
// call, so that a run finds it once and not at each character.
[[gnu::noinline]] CTableTextWriter& ThreadTableTextWriter() {
    constinit thread_local CTableTextWriter writer;
    return writer;
}

} // namespace

// Answers the set itself when it is immutable and already names this paragraph's style, which
// spares a lookup for each run of a longer text. Otherwise the answer is held by bound, which must
// live until the caller has taken its own references.
const CGlyphAtts* CParagraph::BindRunAtts(const CGlyphAtts* atts, Kernel::CValuePtr<CGlyphAtts>& bound) const {
    if (empty() || (atts->IsImmutable() && atts->GetParaStyleName() == GetStyleName()))
        return atts;
    bound = atts->GetWithParaStyle(GetStyleName(), false);
    return bound.get();
}

// With 10 states in a full array, a run of 5 and a paragraph of 40 before it, 15 places are
// needed. Doubling gives 20, the paragraph before asks for 41, and 41 are reserved.
void CParagraph::ReserveRun(int count) {
    const std::size_t needed = m_states.size() + std::size_t(count);
    if (needed <= m_states.capacity())
        return;
    // A state to spare for the paragraph end that text usually brings next, which stands beside
    // this paragraph's own until the split; and as the paragraphs of one text are alike, at
    // least the room of the one before, so that a paragraph that arrives in many runs grows once.
    std::size_t room = std::max(needed + 1, 2 * m_states.capacity());
    if (const CParagraph* before = GetPrevParagraph())
        room = std::max(room, before->m_states.size() + 1);
    m_states.reserve(room);
}

static_assert(std::is_trivially_default_constructible_v<CLogGlyphState>, "room for a run is left as it is");

template <class Write>
CParagraph::iterator CParagraph::InsertStates(iterator it, int count, const CGlyphAtts* atts, Write write) {
    const int index = int(it - begin());
    if (count <= 0)
        return it;
    Kernel::CValuePtr<CGlyphAtts> bound;
    atts = BindRunAtts(atts, bound);
    ReserveRun(count);
    // The room is reserved, so nothing from here on allocates or fails.
    const std::size_t old = m_states.size();
    // The new places are left uninitialised, as each is overwritten below.
    m_states.resize(old + std::size_t(count), boost::container::default_init);
    CLogGlyphState* const states = m_states.data();
    // Copied from the back because the two ranges can overlap. Inserting 3 states at index 2 of 5
    // moves states 2 to 4 to 5 to 7, and 2 to 4 are then written.
    std::copy_backward(states + index, states + old, states + old + count);
    write(states + index, atts);
    atts->AddRef(count);
    MoveAnchorsInserted(index, count);
    return begin() + index;
}

// The references are gathered in the tally while the states are written and taken together by
// Apply.
CParagraph::iterator CParagraph::InsertRun(iterator it, CGlyph* const* glyphs, int count, const CGlyphAtts* atts) {
    return InsertStates(it, count, atts, [&](CLogGlyphState* states, const CGlyphAtts* bound) {
        CRefTally references(CRefTally::Mode::Take);
        for (int i = 0; i < count; ++i) {
            states[i] = CLogGlyphState(glyphs[i], bound);
            references.Add(glyphs[i]);
        }
        references.Apply();
    });
}

CParagraph::iterator CParagraph::InsertText(iterator it, const WCHAR* characters, int count,
                                             const CGlyphAtts* atts) {
    return InsertStates(it, count, atts, [&](CLogGlyphState* states, const CGlyphAtts* bound) {
        ThreadTableTextWriter().Write(states, characters, count, bound, CGlyphFactory::GetInstance());
    });
}

// Gives back one glyph and one attribute reference for each state. The states must already be out
// of the paragraph, since a glyph's destructor may run here.
void CParagraph::ReleaseStates(const CLogGlyphState* states, std::size_t count) {
    // A few states, as typing deletes them, are released one by one.
    if (count < c_fewStates) {
        for (std::size_t i = 0; i < count; ++i) {
            states[i].GetGlyph()->Release();
            states[i].GetAtts()->Release();
        }
        return;
    }
    // A glyph that this reference keeps alive goes at once, in text order, as its destructor may
    // tell others; the rest, shared glyphs that others hold too, and the sets a run at a time.
    CRefTally glyphs(CRefTally::Mode::Drop);
    for (std::size_t i = 0; i < count;) {
        const CGlyphAtts* atts = states[i].GetAtts();
        std::size_t end = i;
        // The run ends where the set's pointer changes, and the set is released once for the whole
        // run. That comes after the loop, so the set stays alive while the states are compared
        // with it.
        for (; end < count && states[end].GetAtts() == atts; ++end) {
            CGlyph* glyph = states[end].GetGlyph();
            if (glyph->GetRefCount() == 1)
                glyph->Release();
            else
                glyphs.Add(glyph);
        }
        atts->Release(int(end - i));
        i = end;
    }
    glyphs.Apply();
}

// The anchors move and the glyphs hear of their detachment while the states are still in the
// array. The states then leave it with their references, and ReleaseStates drops those last.
void CParagraph::Delete(iterator first, iterator last) {
    const int index = int(first - begin());
    const int count = int(last - first);
    if (count <= 0)
        return;
    MoveAnchorsDeleted(index, count);
    for (iterator it = first; it != last; ++it)
        it->GetGlyph()->OnAttachmentChanged(nullptr);
    // The states leave the array before their glyphs can be destroyed, so a destructor never
    // sees a state that points at it.
    if (count == size()) {
        // Deleting everything swaps the array out, which needs no copy and also gives up the
        // paragraph's capacity.
        States removed;
        removed.swap(m_states);
        ReleaseStates(removed.data(), removed.size());
        return;
    }
    // Copying a state does not touch the counts, so the copies carry the references on after the
    // erase.
    const boost::container::small_vector<CLogGlyphState, 16> removed(first, last);
    m_states.erase(first, last);
    ReleaseStates(removed.data(), removed.size());
}

// The state at the iterator becomes the first of a new paragraph placed right after this one.
// Null, after a report, when the paragraph belongs to no vantri.
CParagraph* CParagraph::Split(iterator it, bool wantFollowingAtts, int extraCapacity) {
    if (!Verify(m_vantri != nullptr, c_paragraphReport))
        return nullptr;
    const int index = int(it - begin());
    States moved;
    moved.reserve(std::size_t(size() - index) + std::size_t(std::max(extraCapacity, 0)));
    // Plain copies, made before the new paragraph exists: if making it throws, they vanish without
    // a count changed and this paragraph is still whole.
    moved.assign(it, end());
    CParagraph* next = m_vantri->NewParagraph(m_vantri->begin() + (GetIndex() + 1));
    // From here on nothing allocates: the states and their references move as they are.
    next->m_states.swap(moved);
    // Split at 5, an anchor at 7 goes to 2 in the new paragraph and one at 5 to 0, while one at 4
    // stays.
    MoveAnchorsTo(next, index, -index);
    m_states.erase(begin() + index, end());
    // The front now ends in the end glyph that was inserted to cause the split. If that has no
    // attributes yet, it takes those of the original end glyph, which went to the new paragraph,
    // so both halves look as before.
    if (const CGlyphEop* eop = GetEop(); eop != nullptr && !eop->GetAtts())
        SetAtts(next->GetAtts().get());
    UpdateGlyphAttsParaStyle();
    // A size of 1 means that only the end glyph moved, so the split was at the end of the text.
    // Only then does the new paragraph take the attributes that are to follow this one's.
    if (wantFollowingAtts && next->size() == 1)
        next->SetAtts(GetFollowingAtts().get());
    for (const CLogGlyphState& state : next->m_states)
        state.GetGlyph()->OnAttachmentChanged(next);
    return next;
}

// The other's states go last, so its end glyph decides the merged paragraph's attributes unless
// atts is given. Other is removed from the vantri and must not be used afterwards.
void CParagraph::Merge(CParagraph* other, const CParaAtts* atts) {
    if (!Verify(other != this && other != nullptr && m_vantri != nullptr, c_paragraphReport))
        return;
    const int offset = size();
    ReserveFor(other->size());
    m_states.insert(end(), other->begin(), other->end());
    // Cleared without a release, because the references now belong to this paragraph. It has to
    // happen before other is deleted, or its destructor would release them a second time.
    other->m_states.clear();
    // When this paragraph had 10 states, an anchor at 3 in the other moves to 13.
    other->MoveAnchorsTo(this, 0, offset);
    for (iterator state = begin() + offset; state != end(); ++state)
        state->GetGlyph()->OnAttachmentChanged(this);
    m_vantri->Delete(other);
    if (atts != nullptr)
        SetAtts(atts);
    else
        UpdateGlyphAttsParaStyle();
}

// ---- character formatting ------------------------------------------------------------------------

template <class Change>
void CParagraph::ForEachRun(iterator first, iterator last, Change change) {
    while (first != last) {
        iterator runEnd = first + 1;
        while (runEnd != last && runEnd->GetAtts() == first->GetAtts())
            ++runEnd;
        change(first, runEnd);
        first = runEnd;
    }
}

void CParagraph::SetAttsRun(iterator first, iterator last, const CGlyphAtts* atts) {
    const int count = int(last - first);
    // Nothing to do when the stretch already has the set; this saves the counting below.
    if (std::all_of(first, last, [&](const CLogGlyphState& state) { return state.GetAtts() == atts; }))
        return;
    // Taken before the old sets are released, so the new set survives even when it is among those
    // replaced. Callers also pass a set that only a temporary of theirs holds.
    atts->AddRef(count);
    // Each replaced set loses one reference per state it held, whatever runs the stretch holds.
    boost::container::small_vector<std::pair<const CGlyphAtts*, int>, 4> replaced;
    for (iterator it = first; it != last; ++it) {
        if (replaced.empty() || replaced.back().first != it->GetAtts())
            replaced.emplace_back(it->GetAtts(), 0);
        ++replaced.back().second;
        it->SetAtts(atts);
    }
    for (const auto& [old, held] : replaced)
        old->Release(held);
}

// The spelling mark comes first because it can change the states' sets, and the runs are to be
// formed from the sets as they are afterwards. A style that excludes size is passed on so that
// each set can treat its height accordingly.
void CParagraph::ApplyDelta(iterator first, iterator last, const CGlyphAttsDelta* delta) {
    if (MarksForSpelling(delta))
        SetNeedsSpellCheck(first, last);
    const bool keepHeight = DoesStyleExcludeSize();
    ForEachRun(first, last, [&](iterator a, iterator b) {
        SetAttsRun(a, b, a->GetAtts()->ApplyToCopy(delta, keepHeight, false).get());
    });
}

void CParagraph::SetDelta(iterator first, iterator last, const CGlyphAttsDelta* delta) {
    if (MarksForSpelling(delta))
        SetNeedsSpellCheck(first, last);
    ForEachRun(first, last, [&](iterator a, iterator b) {
        // Sets are shared between states and are not changed in place: a mutable copy gets the
        // delta, is made immutable and is then exchanged for the shared set.
        const Kernel::CPtr<CGlyphAtts> copy = a->GetAtts()->GetMutable();
        copy->SetDelta(delta);
        copy->MakeImmutable();
        SetAttsRun(a, b, copy->GetShared().get());
    });
}

void CParagraph::RemoveDelta(iterator first, iterator last, const CGlyphAttsDelta* delta) {
    // An empty delta still has work to do when it asks for old formatting to be cleared.
    if (delta == nullptr || (delta->empty() && !delta->IsClearOldFormatting()))
        return;
    SetNeedsSpellCheck(first, last);
    ForEachRun(first, last,
               [&](iterator a, iterator b) { SetAttsRun(a, b, a->GetAtts()->RemoveFromCopy(delta).get()); });
}

// Starts from a copy of the first state's delta, narrows it against the delta of each run before
// the end state, and removes what is left from the whole paragraph, its end included. The end
// state is not compared, so its formatting cannot keep a change in the text. The character style
// is taken out and stays, and so does the height where the style excludes size.
void CParagraph::RemoveLocalGlyphAttsChanges() {
    if (empty())
        return;
    const Kernel::CPtr<CGlyphAttsDelta> common =
        static_cast<CGlyphAttsDelta*>(begin()->GetAtts()->GetDelta()->BaseGetMutable());
    ForEachRun(begin(), end() - 1,
               [&](iterator a, iterator) { common->RemoveDifferences(a->GetAtts()->GetDelta()); });
    common->Remove(GlyphString::Style);
    if (DoesStyleExcludeSize())
        common->Remove(GlyphInt::Height);
    RemoveDelta(begin(), end(), common.get());
}

void CParagraph::UpdateGlyphAttsParaStyle() {
    const CString name = GetStyleName();
    // Only the first and the last state are looked at, which spares a walk through the text after
    // most edits. This relies on the states between them having the style of one of the two: after
    // a merge, the front half shows at the first state and the back half at the last.
    if (!empty() && begin()->GetAtts()->GetParaStyleName() == name &&
        (end() - 1)->GetAtts()->GetParaStyleName() == name)
        return;
    ForEachRun(begin(), end(),
               [&](iterator a, iterator b) { SetAttsRun(a, b, a->GetAtts()->GetWithParaStyle(name, true).get()); });
}

// ---- paragraph formatting ------------------------------------------------------------------------

void CParagraph::SetAtts(const CParaAtts* atts) {
    CGlyphEop* eop = GetEop();
    if (!Verify(eop != nullptr && atts != nullptr, c_paragraphReport))
        return;
    eop->SetAtts(atts);
    UpdateGlyphAttsParaStyle();
}

void CParagraph::ApplyDelta(const CParaAttsDelta* delta) {
    if (const auto& atts = GetAtts())
        SetAtts(atts->ApplyToCopy(delta, false).get());
}

void CParagraph::SetDelta(const CParaAttsDelta* delta) {
    const auto& atts = GetAtts();
    if (!atts)
        return;
    // The set may be shared with other paragraphs, so the delta goes into a copy.
    const Kernel::CPtr<CParaAtts> copy = atts->GetMutable();
    copy->SetDelta(delta);
    copy->MakeImmutable();
    SetAtts(copy.get());
}

// The first paragraph also starts the vantri, whose own start is expanded before the paragraph's.
void CParagraph::ExpandParagraphStart(CFieldExpander* expander, const CParaAtts* atts) {
    if (IsVantriStart())
        m_vantri->ExpandVantriStart(expander);
    atts->ExpandParagraphStart(expander);
}

Kernel::CValuePtr<CParaAtts> CParagraph::GetFollowingAtts() const {
    const auto& atts = GetAtts();
    return atts ? atts->GetFollowingAtts()->GetShared() : nullptr;
}

void CParagraph::SetToRtfDefault() {
    CFactory* factory = GetFactory();
    const CStyleSheet* sheet = GetStyleSheet();
    // Both come from the root, so past this test GetRoot answers one.
    if (factory == nullptr || sheet == nullptr)
        return;
    const CUnit unit = GetRoot()->GetUnit();
    const Kernel::CPtr<CParaAttsDelta> para = factory->NewParaAttsDelta();
    para->SetToRtfDefault(sheet, unit);
    // The paragraph's part goes first: it can bind the characters to another style, and the
    // character delta below is then applied to the sets that result.
    ApplyDelta(para.get());
    const Kernel::CPtr<CGlyphAttsDelta> glyphs = factory->NewGlyphAttsDelta();
    glyphs->SetToRtfDefault(sheet, unit, factory);
    ApplyDelta(begin(), end(), glyphs.get());
}

// ---- attachment ---------------------------------------------------------------------------------

void CParagraph::OwnerSetVantri(CVantri* vantri) {
    m_vantri = vantri;
    for (const CLogGlyphState& state : m_states)
        state.GetGlyph()->OnAttachmentChanged(this);
}

// Here only the glyphs at anchor positions hear of the change, not all of the text, and a glyph
// with several anchors hears it more than once. The index test passes over anchors that stand at
// no state.
void CParagraph::OnVantriAttachmentChanged() {
    if (GetRoot() != nullptr)
        UpdateStyleSheetFromVantri();
    for (CAnchorPos* anchor = m_anchors; anchor != nullptr; anchor = anchor->m_next) {
        const int index = anchor->m_position.GetIGlyph();
        if (index >= 0 && index < size())
            GetState(index).GetGlyph()->OnAttachmentChanged(this);
    }
}

// Does nothing when the paragraph's attributes already use the sheet. Otherwise the end glyph and
// all the character sets move to it, and the text is marked for a new spelling check. Attributes
// being present means that there is an end glyph, so GetEop needs no test here.
void CParagraph::UpdateStyleSheetFromVantri() {
    const CStyleSheet* sheet = GetStyleSheet();
    const auto& atts = GetAtts();
    if (sheet == nullptr || !atts || atts->GetStyleSheet() == sheet)
        return;
    GetEop()->SetStyleSheet(sheet);
    ForEachRun(begin(), end(),
               [&](iterator a, iterator b) { SetAttsRun(a, b, a->GetAtts()->GetWithStyleSheet(sheet).get()); });
    SetNeedsSpellCheck(begin(), end());
}

// ---- anchors ----------------------------------------------------------------------------------

void CParagraph::Add(CAnchorPos* anchor) {
    anchor->m_next = m_anchors;
    m_anchors = anchor;
}

void CParagraph::Remove(CAnchorPos* anchor) {
    for (CAnchorPos** link = &m_anchors; *link != nullptr; link = &(*link)->m_next) {
        if (*link == anchor) {
            *link = anchor->m_next;
            anchor->m_next = nullptr;
            return;
        }
    }
}

// An anchor exactly at the insertion moves too and so stays with its glyph: inserting 3 states at
// 5 takes 5 to 8 and leaves 4.
void CParagraph::MoveAnchorsInserted(int index, int count) {
    for (CAnchorPos* anchor = m_anchors; anchor != nullptr; anchor = anchor->m_next) {
        if (anchor->m_position.GetIGlyph() >= index)
            anchor->m_position = CLogPos(this, anchor->m_position.GetIGlyph() + count);
    }
}

// Deleting 3 states at 5 takes an anchor at 9 to 6 and one at 6 or 7 to 5. One at 5 or before
// keeps its place.
void CParagraph::MoveAnchorsDeleted(int index, int count) {
    for (CAnchorPos* anchor = m_anchors; anchor != nullptr; anchor = anchor->m_next) {
        const int at = anchor->m_position.GetIGlyph();
        if (at >= index + count)
            anchor->m_position = CLogPos(this, at - count);
        else if (at > index)
            anchor->m_position = CLogPos(this, index);
    }
}

void CParagraph::MoveAnchorsTo(CParagraph* target, int from, int offset) {
    for (CAnchorPos** link = &m_anchors; *link != nullptr;) {
        CAnchorPos* anchor = *link;
        // Anchors that stay are stepped over. One that goes is unlinked before Add overwrites its
        // next pointer, and the link then already names the following anchor, so it is not
        // advanced.
        if (anchor->m_position.GetIGlyph() < from) {
            link = &anchor->m_next;
            continue;
        }
        *link = anchor->m_next;
        anchor->m_position = CLogPos(target, anchor->m_position.GetIGlyph() + offset);
        target->Add(anchor);
    }
}

// Empties the list when the paragraph is about to go: its anchors move to the start of target, or
// lose their position when there is none.
void CParagraph::UpdateAnchorsDelete(CParagraph* target) {
    while (CAnchorPos* anchor = m_anchors) {
        m_anchors = anchor->m_next;
        anchor->m_next = nullptr;
        if (target != nullptr) {
            anchor->m_position = CLogPos(target, 0);
            target->Add(anchor);
        } else {
            anchor->m_position.SetNoPosition();
        }
    }
}

// ---- copies -------------------------------------------------------------------------------------

CParagraph* CParagraph::BaseClone() const {
    auto copy = std::make_unique<CParagraph>();
    copy->m_states.reserve(m_states.size());
    for (const CLogGlyphState& state : m_states) {
        CGlyph* glyph = state.GetGlyph()->Clone();
        glyph->AddRef();
        state.GetAtts()->AddRef();
        copy->m_states.emplace_back(glyph, state.GetAtts());
    }
    return copy.release();
}

// ---- states -------------------------------------------------------------------------------------

bool CLogGlyphState::IsHiddenText(const CLayout* layout) const { return layout->IsHiddenText(this); }

bool CLogGlyphState::IsHidden(const CLayout* layout) const { return layout->IsHidden(this); }

} // namespace Vantri
