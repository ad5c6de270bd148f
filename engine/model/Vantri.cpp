/*
 * Keeps a text as a list of paragraphs, together with the layouts that show it, and ties both to a
 * root that supplies styles, factory and services. Joining a root fills an empty list with a
 * paragraph end and an end of text; the text operations rely on this pair being there. Edits
 * uncompose first, then change the list, then leave paragraph numbers to be brought up to date
 * later. A spelling index marks how far checking has come, and edits pull it back.
 */
#include "model/Vantri.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/VDelete.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/VGlyphToCString.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Vantri {

namespace {

// The bodies of the references in the text, each once: a body that holds its own reference, or a
// file whose notes refer in a circle, ends the walk there.
template <class Notes>
void CollectNotes(const CVantri& vantri, Notes* out, bool recursive, std::unordered_set<const CVantri*>& seen) {
    for (const CParagraph* paragraph : vantri) {
        for (const CLogGlyphState& state : *paragraph) {
            // Anything that is not a field is passed over before the dynamic cast is tried.
            if (state.GetGlyph()->AsField() == nullptr)
                continue;
            const auto* note = DynamicDownCast<CGlyphNote>(state.GetGlyph());
            CVantri* body = note != nullptr ? note->GetBody() : nullptr;
            if (body == nullptr || !seen.insert(body).second)
                continue;
            // A body is listed before the notes inside it, so a recursive walk gives outer notes
            // ahead of their inner ones.
            out->emplace_back(body);
            if (recursive)
                CollectNotes(*body, out, true, seen);
        }
    }
}

} // namespace

// The class record's schema; the record's own follows it in Serialize.
constexpr int c_vantriClassSchema = 10;

constinit const CRuntimeClass CVantri::s_runtimeClass =
    MakeRuntimeClass<CVantri, ZKObject>("Vantri::CVantri", c_vantriClassSchema | VERSIONABLE_SCHEMA,
                                        &CVantri::CreateObject);

CObject* CVantri::CreateObject() { return new CVantri(); }

CVantri::CVantri() = default;

CVantri::CVantri(const CVantri& other, bool withLayouts)
    : ZKObject(),
      Kernel::CRefCount(),
      CClientData(),
      m_name(other.m_name),
      m_temporary(other.m_temporary),
      m_styleExcludesSize(other.m_styleExcludesSize),
      m_spellCheckEnabled(other.m_spellCheckEnabled) {
    m_paragraphs.reserve(other.m_paragraphs.size());
    for (const CParagraph* paragraph : other.m_paragraphs) {
        // The pointer owns the copy until the list has it, so a push_back that threw would not
        // leak it. Ownership passes to the list afterwards.
        std::unique_ptr<CParagraph> copy(paragraph->Clone());
        m_paragraphs.push_back(copy.get());
        CParagraph* adopted = copy.release();
        adopted->SetIndex(size() - 1);
        adopted->OwnerSetVantri(this);
    }
    if (withLayouts) {
        for (const auto& layout : other.m_layouts)
            Append(layout->Clone(true).get());
    }
}

CVantri::~CVantri() {
    // Layouts go first, because removing one clears its information from the paragraphs, which
    // must still exist.
    Remove(m_layouts.begin(), m_layouts.end());
    DeleteAllParagraphs();
}

CVantri& CVantri::operator=(const CVantri& other) {
    if (this == &other)
        return *this;
    // Everything new is built before anything old goes, so a failure leaves this object whole.
    std::vector<std::unique_ptr<CParagraph>> paragraphs;
    paragraphs.reserve(other.m_paragraphs.size());
    for (const CParagraph* paragraph : other.m_paragraphs)
        paragraphs.emplace_back(paragraph->Clone());
    Layouts layouts;
    for (const auto& layout : other.m_layouts)
        layouts.push_back(layout->Clone(true));
    // With the room reserved, the push_back calls after the old paragraphs have gone need no new
    // memory.
    m_paragraphs.reserve(paragraphs.size());

    Uncompose(true);
    Remove(m_layouts.begin(), m_layouts.end());
    DeleteAllParagraphs();
    CClientData::operator=(other);
    for (auto& paragraph : paragraphs) {
        m_paragraphs.push_back(paragraph.release());
        m_paragraphs.back()->OwnerSetVantri(this);
    }
    // Numbering waits until the whole list stands, and the paragraphs hear of the root after that,
    // so what they look up then is complete.
    UpdateParagraphIndexes(m_paragraphs.begin());
    if (m_root != nullptr) {
        for (CParagraph* paragraph : m_paragraphs)
            paragraph->OnVantriAttachmentChanged();
    }
    // Layouts are appended once the new paragraphs are in place. Append makes this object their
    // owner.
    for (const auto& layout : layouts)
        Append(layout.get());
    m_name = other.m_name;
    m_temporary = other.m_temporary;
    m_styleExcludesSize = other.m_styleExcludesSize;
    m_spellCheckEnabled = other.m_spellCheckEnabled;
    m_spellCheckIndex = 0;
    return *this;
}

Kernel::CPtr<CVantri> CVantri::BaseClone(bool withLayouts) const { return new CVantri(*this, withLayouts); }

// ---- notes ----------------------------------------------------------------------------------------

Note::Type CVantri::GetNoteType() const { return m_noteGlyph != nullptr ? m_noteGlyph->GetType() : c_noNote; }

CLogPos CVantri::GetOwningLogPos() const { return m_noteGlyph != nullptr ? m_noteGlyph->GetLogPos() : CLogPos(); }

CVantri* CVantri::GetOwningVantri() const {
    // An object that belongs to no note gives an empty position, and therefore a null owner.
    const CLogPos position = GetOwningLogPos();
    return position.GetParagraph() != nullptr ? position.GetParagraph()->GetVantri() : nullptr;
}

CVantri* CVantri::GetFinalOwningVantri() {
    return const_cast<CVantri*>(static_cast<const CVantri*>(this)->GetFinalOwningVantri());
}

const CVantri* CVantri::GetFinalOwningVantri() const {
    std::unordered_set<const CVantri*> seen{this};
    const CVantri* outer = this;
    while (const CVantri* owner = outer->GetOwningVantri()) {
        // Stops at an owner met before. If A is a note in B and B a note in A, a walk from A
        // reaches B, finds A again and answers B.
        if (!seen.insert(owner).second)
            break;
        outer = owner;
    }
    return outer;
}

void CVantri::GetNotes(Notes* out, bool recursive) {
    // The set starts with this object, so a note that refers back to it does not list it.
    std::unordered_set<const CVantri*> seen{this};
    CollectNotes(*this, out, recursive, seen);
}

void CVantri::GetNotes(ConstNotes* out, bool recursive) const {
    std::unordered_set<const CVantri*> seen{this};
    CollectNotes(*this, out, recursive, seen);
}

void CVantri::ExpandVantriStart(CFieldExpander* expander) {
    if (m_noteGlyph != nullptr)
        m_noteGlyph->Expand(expander);
}

// ---- the root -------------------------------------------------------------------------------------

void CVantri::OwnerSetRoot(CRoot* root) {
    // Set before InitFromRoot, which reaches the style sheet through m_root.
    m_root = root;
    if (root != nullptr && m_paragraphs.empty())
        InitFromRoot();
    // Runs for a null root as well, so the paragraphs also hear of being detached.
    OnAttachmentChanged();
}

void CVantri::OnAttachmentChanged() {
    for (CParagraph* paragraph : m_paragraphs)
        paragraph->OnVantriAttachmentChanged();
}

void CVantri::InitFromRoot() {
    const CParaAtts* atts = GetStyleSheet()->GetDefaultParaAtts();
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    // The order matters: the paragraph end comes first and the end of text last, where the
    // sentinel is expected.
    NewInitParagraph(factory->NewEop(atts));
    NewInitParagraph(factory->NewEos(atts));
    // Works on a copy, which keeps the layouts alive and the loop valid if CompleteLoad changes
    // the list.
    const Layouts layouts = m_layouts;
    for (const auto& layout : layouts) {
        if (!layout->IsFullyLoaded())
            layout->CompleteLoad();
    }
}

void CVantri::NewInitParagraph(CGlyph* glyph) {
    // Holds the glyph until the paragraph has taken it, also if making the paragraph throws.
    const Kernel::CPtr<CGlyph> hold(glyph);
    CParagraph* paragraph = NewParagraph(end());
    paragraph->Insert(paragraph->end(), glyph, GetStyleSheet()->GetDefaultGlyphAtts());
}

void CVantri::RemoveFromRoot() {
    if (m_root != nullptr)
        m_root->Remove(this);
}

// This and the following getters answer null without a root; GetUnit then gives twips.
const CStyleSheet* CVantri::GetStyleSheet() const { return m_root != nullptr ? m_root->GetStyleSheet() : nullptr; }

CFactory* CVantri::GetFactory() const { return m_root != nullptr ? m_root->GetFactory() : nullptr; }

ZKCriticalSection* CVantri::GetCriticalSection() const {
    return m_root != nullptr ? m_root->GetCriticalSection() : nullptr;
}

CUnit CVantri::GetUnit() const { return m_root != nullptr ? m_root->GetUnit() : CUnit(); }

CSpell* CVantri::GetSpellChecker() const { return m_root != nullptr ? m_root->GetSpellChecker() : nullptr; }

CEventRouter* CVantri::GetEventRouter() const { return m_root != nullptr ? m_root->GetEventRouter() : nullptr; }

bool CVantri::IsSpellCheckEnabled() const {
    // Both switches must be on: this object's own and the root's.
    return m_spellCheckEnabled && m_root != nullptr && m_root->IsSpellCheckEnabled();
}

// ---- paragraphs -----------------------------------------------------------------------------------

CVantri::iterator CVantri::Find(const CParagraph* paragraph) {
    if (paragraph == nullptr || paragraph->GetVantri() != this)
        return end();
    const int index = paragraph->GetIndex();
    // The index gives the place without a search, but it counts just if that slot really holds the
    // paragraph. Null, foreign and wrongly numbered paragraphs give end().
    if (index < 0 || index >= size() || m_paragraphs[std::size_t(index)] != paragraph)
        return end();
    return begin() + index;
}

CParagraph* CVantri::NewParagraph(iterator at) {
    CFactory* factory = GetFactory();
    std::unique_ptr<CParagraph> paragraph(factory != nullptr ? factory->NewParagraph() : new CParagraph());
    // The insertion may move the list's storage, so from here on the returned iterator is used,
    // not at.
    const iterator inserted = m_paragraphs.insert(at, paragraph.get());
    CParagraph* made = paragraph.release();
    const int position = int(inserted - begin());
    made->SetIndex(position);
    made->OwnerSetVantri(this);
    // Numbering of the paragraphs behind is put off. Inserted at slot 2, the new paragraph gets
    // index 2 at once and slots from 3 on are marked as moved.
    MarkMoved(position + 1);
    // A new paragraph is not checked yet, wherever it stands.
    m_spellCheckIndex = std::min(m_spellCheckIndex, position);
    return made;
}

void CVantri::UpdateParagraphIndexes(iterator from) {
    // m_renumberFrom is the first slot whose number may be stale, and INT_MAX means none.
    // Renumbering from 3 settles a mark at 5, but a mark at 2 must stay, since slot 2 is not
    // reached.
    if (int(from - begin()) <= m_renumberFrom)
        m_renumberFrom = INT_MAX;
    for (iterator it = from; it != end(); ++it)
        (*it)->SetIndex(int(it - begin()));
}

void CVantri::RenumberParagraphs(const CParagraph* upTo) const {
    // Numbers just as far as asked. With the mark at 3 and upTo in slot 6, slots 3 to 6 are
    // numbered and the mark moves to 7. If upTo is not met, the rest of the list is numbered.
    while (m_renumberFrom < size()) {
        CParagraph* paragraph = m_paragraphs[std::size_t(m_renumberFrom)];
        paragraph->SetIndex(m_renumberFrom++);
        if (paragraph == upTo)
            break;
    }
    if (m_renumberFrom >= size())
        m_renumberFrom = INT_MAX;
}

void CVantri::Delete(iterator first, iterator last) {
    // An empty range is allowed and does nothing; a reversed one is reported and also deletes
    // nothing.
    if (first >= last) {
        if (first > last)
            Verify(false, c_vantriReport);
        return;
    }
    // Must come before the erase, while the first paragraph still stands in the list.
    if (IsComposedAny())
        (*first)->Uncompose(true);
    // Anchors in the deleted paragraphs move to the paragraph after the range, or are given null
    // when the range reaches the end.
    CParagraph* target = last != end() ? *last : nullptr;
    // Out of the list first: when the glyphs go, the model is whole again for whatever their
    // destructors tell.
    const std::vector<CParagraph*> doomed(first, last);
    const int from = int(first - begin());
    m_paragraphs.erase(first, last);
    MarkMoved(from);
    for (CParagraph* paragraph : doomed) {
        // Anchors are moved before the paragraph loses its owner and its index, and well before it
        // is destroyed.
        paragraph->UpdateAnchorsDelete(target);
        paragraph->OwnerSetVantri(nullptr);
        paragraph->SetIndex(-1);
        delete paragraph;
    }
    // The paragraphs after the range move down with it; none of them passes for checked.
    const int count = int(doomed.size());
    // Example for three paragraphs deleted from slot 2: a spelling index of 7 becomes 4, and an
    // index of 3, inside the range, becomes 2.
    if (m_spellCheckIndex > from)
        m_spellCheckIndex = std::max(from, m_spellCheckIndex - count);
}

void CVantri::Delete(CParagraph* first, CParagraph* last) {
    const iterator from = Find(first);
    if (from == end())
        return;
    // The range stops before last. A null last gives end(), so the deletion then runs to the end
    // of the list.
    iterator to = Find(last);
    Delete(from, to);
}

void CVantri::Delete(CParagraph* paragraph) {
    const iterator at = Find(paragraph);
    if (at != end())
        Delete(at, at + 1);
}

void CVantri::DeleteAllParagraphs() {
    // The list is emptied before a paragraph is destroyed, so code reached from the destructors
    // finds no half-deleted entries. Anchors get no new place, as nothing remains to hold them.
    const Paragraphs doomed = std::exchange(m_paragraphs, {});
    m_renumberFrom = INT_MAX;
    for (CParagraph* paragraph : doomed) {
        paragraph->UpdateAnchorsDelete(nullptr);
        paragraph->OwnerSetVantri(nullptr);
        delete paragraph;
    }
    m_spellCheckIndex = 0;
}

// ---- positions and contents -------------------------------------------------------------------------

CLogPos CVantri::gbegin() const { return CLogPos(m_paragraphs.front(), 0); }

CLogPos CVantri::gend() const {
    CParagraph* last = m_paragraphs.back();
    // The position of the last glyph, not one past it; this is why GetGlyphCount adds 1. Both
    // gbegin and gend need a list that isn't empty.
    return CLogPos(last, last->size() - 1);
}

int CVantri::GetGlyphCount() const { return distance(gbegin(), gend()) + 1; }

// The two paragraphs are those InitFromRoot makes, and the first holds nothing but its own end.
bool CVantri::IsClientEmpty() const { return size() == 2 && m_paragraphs.front()->size() == 1; }

bool CVantri::ContainsAny(GlyphMask::Type mask) const {
    return std::any_of(begin(), end(), [&](const CParagraph* p) { return p->ContainsAny(mask); });
}

// Stops before the glyph that precedes the end of text, so the last paragraph end is left out.
// GetText into a glyph string and DeleteText use the same limit.
CString CVantri::GetText() const { return CVGlyphToCString().VisitRange(gbegin(), Prior(gend())); }

void CVantri::GetText(CGlyphString* out) const {
    out->clear();
    out->Add(gbegin(), Prior(gend()));
}

void CVantri::SetText(const CString& text) { SetText(CGlyphString(text.GetString())); }

void CVantri::SetText(const CGlyphString& text) {
    // The new text takes over the formatting of the first glyph, with its spelling status reset to
    // unchecked.
    const CGlyphAtts* first = m_paragraphs.front()->GetState(0).GetAtts();
    const Kernel::CPtr<CGlyphAtts> formatting = first->GetMutable();
    formatting->Set(GlyphInt::SpellStatus, SpellStatus::NotChecked);
    // The delta is held apart: deleting the text may release the set it came from.
    const Kernel::CValuePtr<CGlyphAttsDelta> delta = formatting->GetDelta();
    DeleteText();
    // After DeleteText just the remaining ends are left to take the formatting. An empty text
    // stops after this step, so the formatting survives for what is entered later.
    SetDeltas(nullptr, delta.get());
    if (text.empty())
        return;
    const std::unique_ptr<CGlyphSink> sink(NewSink());
    // Copies: a paragraph end of the string must not stand in two paragraphs.
    for (const auto& glyph : text) {
        const Kernel::CPtr<CGlyph> copy(glyph->Clone());
        sink->Add(copy.get());
    }
}

void CVantri::Delete(const CLogPos& from, const CLogPos& to, bool keepFirstParaAtts) {
    Uncompose(true);
    CVDelete(nullptr, keepFirstParaAtts).DeleteRange(from, to);
}

void CVantri::DeleteText() { Delete(gbegin(), Prior(gend()), false); }

void CVantri::SetDeltas(const CParaAttsDelta* paraDelta, const CGlyphAttsDelta* glyphDelta) {
    Uncompose(true);
    for (CParagraph* paragraph : m_paragraphs) {
        // A null delta leaves that kind of formatting alone, so a caller can set paragraph or
        // character values separately.
        if (paraDelta != nullptr)
            paragraph->SetDelta(paraDelta);
        if (glyphDelta != nullptr)
            paragraph->SetDelta(paragraph->begin(), paragraph->end(), glyphDelta);
    }
}

// The sink belongs to the caller; SetText holds it in a unique_ptr.
CGlyphSink* CVantri::NewSink() { return GetLastNonSentinalParagraph()->NewSink(); }

// ---- layouts --------------------------------------------------------------------------------------

CLayout* CVantri::GetFirstLayout() const { return m_layouts.empty() ? nullptr : m_layouts.front().get(); }

CLayout* CVantri::GetLastLayout() const { return m_layouts.empty() ? nullptr : m_layouts.back().get(); }

CVantri::layout_iterator CVantri::Find(const CLayout* layout) {
    return std::find_if(m_layouts.begin(), m_layouts.end(),
                        [&](const Kernel::CPtr<CLayout>& held) { return held.get() == layout; });
}

CLayout* CVantri::GetOwnedLayout(const CLayout* owner) const {
    for (const auto& layout : m_layouts) {
        if (layout->GetOwningLayout() == owner)
            return layout.get();
    }
    return nullptr;
}

void CVantri::Append(CLayout* layout) {
    // A layout already in the list is not added twice, and null is ignored.
    if (layout == nullptr || Find(layout) != m_layouts.end())
        return;
    // Keeps the layout alive while its former owner, which may hold the last reference, lets it
    // go.
    const Kernel::CPtr<CLayout> hold(layout);
    if (CVantri* owner = layout->GetVantri(); owner != nullptr && owner != this)
        owner->Remove(layout);
    m_layouts.push_back(hold);
    layout->OwnerSetVantri(this);
}

void CVantri::Remove(layout_iterator first, layout_iterator last) {
    // Held until the end, so that a layout detaching itself cannot die in the middle.
    const Layouts removed(first, last);
    for (const auto& layout : removed) {
        // The owner is cleared first, then what the paragraphs keep for this layout.
        layout->OwnerSetVantri(nullptr);
        ClearLayoutInfo(layout.get());
    }
    // The list may have changed under the detaching layouts: erase by identity.
    for (const auto& layout : removed) {
        const layout_iterator at = Find(layout.get());
        if (at != m_layouts.end())
            m_layouts.erase(at);
    }
}

void CVantri::Remove(CLayout* layout) {
    const layout_iterator at = Find(layout);
    if (at != m_layouts.end())
        Remove(at, at + 1);
}

void CVantri::ClearLayoutInfo(const CLayout* layout) {
    for (CParagraph* paragraph : m_paragraphs)
        paragraph->ClearLayoutInfo(layout);
}

// ---- composition state ------------------------------------------------------------------------------

void CVantri::Uncompose(bool redraw) {
    // Goes through the first paragraph, so an object without paragraphs, such as one not yet given
    // a root, has nothing to do.
    if (!m_paragraphs.empty())
        m_paragraphs.front()->Uncompose(redraw);
}

bool CVantri::IsUpdated(bool withSpelling) const {
    // An object without layouts counts as composed, since all_of is true for an empty list.
    const bool composed = std::all_of(m_layouts.begin(), m_layouts.end(),
                                      [](const Kernel::CPtr<CLayout>& layout) { return layout->IsUpdated(); });
    return composed && (!withSpelling || IsSpellChecked());
}

bool CVantri::IsBeingComposed() const {
    return std::any_of(m_layouts.begin(), m_layouts.end(), [](const Kernel::CPtr<CLayout>& layout) {
        return layout->HasCompositor() && layout->IsBeingComposed();
    });
}

bool CVantri::IsComposedAny() const { return !m_paragraphs.empty() && m_paragraphs.front()->IsComposedAny(); }

// ---- spelling -------------------------------------------------------------------------------------

void CVantri::SetIsSpellingDirty(const CParagraph* paragraph) {
    // The index just moves back, never forward. A dirty paragraph at or behind it will be reached
    // anyway, and an index below 0 is ignored.
    if (paragraph->GetIndex() >= 0 && paragraph->GetIndex() < m_spellCheckIndex)
        m_spellCheckIndex = paragraph->GetIndex();
    // The root is told even when the index stays, since it must learn that work is waiting here.
    if (m_root != nullptr)
        m_root->SetIsSpellingDirty(this);
}

void CVantri::OnAllSpellingDirty() {
    for (CParagraph* paragraph : m_paragraphs)
        paragraph->SetNeedsSpellCheck(paragraph->begin(), paragraph->end());
}

bool CVantri::PartialSpellCheck() {
    if (!IsSpellCheckEnabled()) {
        // With checking off, the whole text passes for done, and the index stands past the last
        // paragraph.
        m_spellCheckIndex = size();
        return false;
    }
    // Checks one paragraph a call and answers true if it did. The index stays on that paragraph,
    // and the next call moves past it once it is no longer dirty.
    while (m_spellCheckIndex < size() && !GetParagraph(m_spellCheckIndex)->IsSpellingDirty())
        ++m_spellCheckIndex;
    if (m_spellCheckIndex >= size())
        return false;
    GetParagraph(m_spellCheckIndex)->SpellCheckAll();
    return true;
}

void CVantri::SpellCheck() {
    // A checker that marks its paragraph dirty again would hold the same paragraph for ever.
    int previous = -1;
    // With paragraphs 1 and 4 dirty, the calls stop at 1, then at 4, and the third answers false.
    // A paragraph that stays dirty is checked twice, and then the loop ends.
    while (PartialSpellCheck() && m_spellCheckIndex != previous)
        previous = m_spellCheckIndex;
}

// ---- formatting ---------------------------------------------------------------------------------------

void CVantri::ApplyDelta(CLogPos from, CLogPos to, const CGlyphAttsDelta* delta) {
    if (!from.HasPosition() || from.GetVantri() != this || to.GetVantri() != this || to < from) {
        Verify(false, c_vantriReport);
        return;
    }
    // An empty range is valid but changes nothing, so the composed text is kept.
    if (from != to)
        from.GetParagraph()->Uncompose(true);
    while (from.GetParagraph() != to.GetParagraph()) {
        CParagraph* paragraph = from.GetParagraph();
        paragraph->ApplyDelta(from.GetIterator(), paragraph->end(), delta);
        // Goes on from the start of the next paragraph, so whole paragraphs are covered until the
        // one holding to is reached.
        from = CLogPos(paragraph->GetNextParagraph(), 0);
    }
    CParagraph* last = to.GetParagraph();
    // Covers the part up to to. If to stands at index 0, this part is empty and that paragraph
    // keeps its formatting.
    last->ApplyDelta(from.GetIterator(), to.GetIterator(), delta);
}

// Runs up to gend, so the last glyph of the end of text is not included.
void CVantri::ApplyDelta(const CGlyphAttsDelta* delta) { ApplyDelta(gbegin(), gend(), delta); }

void CVantri::ApplyDelta(CLogPos from, CLogPos to, const CParaAttsDelta* delta) {
    if (!from.HasPosition() || from.GetVantri() != this || (to.HasPosition() && (to.GetVantri() != this || to < from))) {
        Verify(false, c_vantriReport);
        return;
    }
    from.GetParagraph()->Uncompose(true);
    // Past the end stands for the end of the list.
    const int last = to.HasPosition() ? to.GetParagraph()->GetIndex() : size() - 1;
    // Paragraph formatting applies to whole paragraphs, the last included: from paragraph 2 to the
    // start of paragraph 4, paragraphs 2, 3 and 4 change.
    for (int i = from.GetParagraph()->GetIndex(); i <= last; ++i)
        GetParagraph(i)->ApplyDelta(delta);
}

void CVantri::ApplyDelta(const CParaAttsDelta* delta) {
    Uncompose(true);
    for (CParagraph* paragraph : m_paragraphs)
        paragraph->ApplyDelta(delta);
}

void CVantri::ScaleBy(double x, double y) {
    Uncompose(true);
    for (CParagraph* paragraph : m_paragraphs) {
        // One scaled copy per run of equal sets, not per glyph.
        for (auto first = paragraph->begin(); first != paragraph->end();) {
            auto runEnd = first + 1;
            while (runEnd != paragraph->end() && runEnd->GetAtts() == first->GetAtts())
                ++runEnd;
            // The run's end is kept as an index, so that the next round starts from a fresh
            // iterator and not from one held across ApplyDelta.
            const int at = int(runEnd - paragraph->begin());
            // A set without local values has nothing to scale.
            if (const CGlyphAttsDelta* local = first->GetAtts()->GetDelta()) {
                const Kernel::CPtr<CGlyphAttsDelta> scaled = static_cast<CGlyphAttsDelta*>(local->BaseGetMutable());
                scaled->ScaleBy(x, y);
                paragraph->ApplyDelta(first, runEnd, scaled.get());
            }
            first = paragraph->begin() + at;
        }
        const auto& atts = paragraph->GetAtts();
        if (atts && atts->GetDelta() != nullptr) {
            const Kernel::CPtr<CParaAttsDelta> scaled = static_cast<CParaAttsDelta*>(atts->GetDelta()->BaseGetMutable());
            scaled->ScaleBy(x, y);
            paragraph->ApplyDelta(scaled.get());
        }
    }
}

void CVantri::DeleteLastNonSentinalParagraph() {
    // Needs a further paragraph besides the one deleted and the end of text, so that a paragraph
    // end remains afterwards.
    if (!Verify(size() >= 3, c_vantriReport))
        return;
    CParagraph* last = GetLastNonSentinalParagraph();
    // The text goes while the paragraph still has its end; the end lives on until the
    // end of text has joined it.
    last->Delete(last->begin(), last->end() - 1);
    const Kernel::CPtr<CGlyph> end(last->GetLastGlyph());
    last->Delete(last->begin(), last->end());
    // The emptied paragraph takes in the end of text and becomes the sentinel: a list of three
    // leaves two.
    last->Merge(GetLastParagraph(), nullptr);
}

void CVantri::SetToRtfDefault() {
    for (CParagraph* paragraph : m_paragraphs)
        paragraph->SetToRtfDefault();
}

void CVantri::Reset() {
    const CStyleSheet* sheet = GetStyleSheet();
    // Tested before the text goes, so a call without a root reports and leaves the text as it was.
    if (!Verify(sheet != nullptr, c_vantriReport))
        return;
    DeleteText();
    for (CParagraph* paragraph : m_paragraphs) {
        paragraph->SetAtts(sheet->GetDefaultParaAtts());
        // DeleteText leaves the closing ends in place; these now get the default sets.
        paragraph->SetAttsRun(paragraph->begin(), paragraph->end(), sheet->GetDefaultGlyphAtts());
    }
}

// ---- display name ---------------------------------------------------------------------------------

CString CVantri::GetDisplayName(int maxLength) const {
    // A name that was set is given in full; maxLength limits just names built from the text.
    if (!m_name.IsEmpty())
        return m_name;
    CString result;
    const CLogPos end = gend();
    CLogPos p = gbegin();
    auto visible = [](const CLogPos& at) { return at.GetGlyph()->Get(GlyphMask::WordPart); };
    while (p != end && result.GetLength() < maxLength) {
        while (p != end && !visible(p))
            ++p;
        CString word;
        while (p != end && visible(p)) {
            word += p.GetGlyph()->AsCString();
            ++p;
        }
        // No word was found because the end of the text was reached, so the outer loop ends too.
        if (word.IsEmpty())
            continue;
        const int separator = result.IsEmpty() ? 0 : 1;
        // With maxLength 10, "Hello" and "world" would need 5 + 1 + 5 = 11, so the name stays
        // "Hello". A first word of 14 characters is cut to 10 instead, so the name isn't left
        // empty.
        if (result.GetLength() + separator + word.GetLength() > maxLength) {
            if (result.IsEmpty())
                result = word.Left(maxLength);
            break;
        }
        if (separator != 0)
            result += u" ";
        result += word;
        // Looks at the glyph right after a word, so empty paragraphs before the first word don't
        // end the search.
        if (p == end || p.GetGlyph()->IsParagraphEnd() || p.GetGlyph()->GetBreakType() != Break::None)
            break;
    }
    return result;
}

} // namespace Vantri
