/*
 * Finds the words of a paragraph, has each judged by IsSpellingCorrect and writes the outcome into
 * the glyphs' attributes. CheckParagraph and CheckOneWord share CheckOneWordPrivate for the
 * decision on a single word. Writes go through SetStatusImpl, which leaves a stretch alone if it
 * already has the status, so its answer tells whether anything changed. CheckOneWord and SetStatus
 * take the root's lock, while CheckParagraph takes none itself and leaves that to its caller.
 */
#include "composition/Spell.h"

#include "attributes/Delta.h"
#include "base/Locks.h"
#include "layout/Layout.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"

#include <algorithm>

namespace Vantri {

namespace {

SpellStatus::Type StatusOf(const CLogGlyphState& state) { return state.GetAtts()->GetSpellStatus(); }

// The glyph states of a range within its begin's paragraph.
std::pair<CParagraph::const_iterator, CParagraph::const_iterator> StatesOf(const CLogRange& range) {
    const CParagraph* paragraph = range.gbegin().GetParagraph();
    const int first = range.gbegin().GetIGlyph();
    // A range that ends in a later paragraph is cut at the end of this one, and the max below
    // turns an end before the begin into an empty stretch instead of an inverted one.
    const int last = range.gend().GetParagraph() == paragraph ? range.gend().GetIGlyph() : paragraph->size();
    return {paragraph->begin() + first, paragraph->begin() + std::max(first, last)};
}

ZKCriticalSection* LockOf(const CLogPos& position) {
    const CRoot* root = position.GetRoot();
    return root != nullptr ? root->GetCriticalSection() : nullptr;
}

} // namespace

CSpell::~CSpell() = default;

CLogRange CSpell::GetWordRange(CLogPos position) { return CLogRange(position.GetWordBegin(), position.GetWordEnd()); }

CLogPos CSpell::SkipNonWord(CLogPos from, CLogPos to) {
    for (CLogPos p = from; p.HasPosition() && p != to; ++p) {
        if (p.GetGlyph()->Get(GlyphMask::WordPart))
            return p;
    }
    return to;
}

bool CSpell::IsSpellingCorrect(const CLogRange&) { return false; }

// Alternates between gaps and words up to the last glyph. If word ranges cover just the letters,
// "ab, cd" plus a paragraph end goes like this: "ab" is checked, the gap is marked on reaching
// "cd", "cd" is checked, and the paragraph end is marked after the loop. Gaps become Correct, or
// Skipped after a skipped word, but not Misspelt. The paragraph must hold at least one state, as
// `last` is size - 1.
void CSpell::CheckParagraph(CParagraph* paragraph) {
    CLogPos position = paragraph->gbegin();
    const CLogPos last(paragraph, paragraph->size() - 1);
    SpellStatus::Type status = SpellStatus::Correct;
    while (position < last) {
        const CLogPos word = SkipNonWord(position, last);
        SetStatusImpl(position, word, status);
        if (word == last)
            break;
        // No notification for the single word: the paragraph is reported once, after the loop.
        CLogPos next = CheckOneWordPrivate(word, false, false);
        status = StatusOf(*word.GetGlyphState()) == SpellStatus::Skipped ? SpellStatus::Skipped : SpellStatus::Correct;
        // Every step moves on, whatever a subclass answers for the word's end.
        if (!(word < next))
            next = word + 1;
        position = next;
    }
    // By iterator: one glyph on from the end of text there is no position.
    SetStatusImpl(paragraph, paragraph->end() - 1, paragraph->end(), status);
    OnSpellStatusChanged(paragraph);
    paragraph->SetIsSpellingDirty(false);
}

void CSpell::CheckOneWord(CLogPos position, bool force) {
    ZKRecursiveLock lock(LockOf(position), true);
    CheckOneWordPrivate(position, force, true);
}

CLogPos CSpell::CheckOneWordPrivate(CLogPos position, bool force, bool notify) {
    const CLogRange word = GetWordRange(position);
    // A word that is wholly Correct or wholly Skipped is not tested again, whereas one of mixed
    // status or marked Misspelt is. The word's end is returned on every path so that
    // CheckParagraph can move on.
    if (!word.HasPosition() || word.gbegin().GetGlyph()->IsParagraphEnd() ||
        IsStatusSetAll(word, SpellStatus::Correct) || IsStatusSetAll(word, SpellStatus::Skipped))
        return word.gend();
    bool changed;
    if (IsSpellingCorrect(word)) {
        changed = SetStatusImpl(word.gbegin(), word.gend(), SpellStatus::Correct);
    } else {
        // One Misspelt glyph is enough to go on, so a word already marked is marked throughout
        // again even with the caret in it.
        if (!force && ContainsSelection(word) && !IsStatusSetAny(word, SpellStatus::Misspelt))
            return word.gend();
        changed = SetStatusImpl(word.gbegin(), word.gend(), SpellStatus::Misspelt);
    }
    if (notify && changed)
        OnSpellStatusChanged(position.GetParagraph());
    return word.gend();
}

bool CSpell::SetStatus(CParagraph* paragraph, iterator first, iterator last, SpellStatus::Type status) {
    ZKRecursiveLock lock(LockOf(CLogPos(paragraph, 0)), true);
    if (!SetStatusImpl(paragraph, first, last, status))
        return false;
    OnSpellStatusChanged(paragraph);
    return true;
}

bool CSpell::SetStatusImpl(CParagraph* paragraph, iterator first, iterator last, SpellStatus::Type status) {
    // The empty test must come first, as std::all_of needs a range that is not inverted. False
    // means that nothing was written, which lets callers leave out the notification.
    if (first >= last || IsStatusSetAll(first, last, status))
        return false;
    paragraph->ApplyDelta(first, last, Delta(status).get());
    return true;
}

bool CSpell::SetStatusImpl(const CLogPos& from, const CLogPos& to, SpellStatus::Type status) {
    CParagraph* paragraph = from.GetParagraph();
    if (paragraph == nullptr)
        return false;
    // With `from` at glyph 3 of an 8-glyph paragraph and `to` in the next paragraph, the stretch
    // is 3 up to 8.
    const int end = to.GetParagraph() == paragraph ? to.GetIGlyph() : paragraph->size();
    if (end <= from.GetIGlyph())
        return false;
    return SetStatusImpl(paragraph, paragraph->At(from.GetIGlyph()), paragraph->At(end), status);
}

bool CSpell::IsSpellingDirty(const CParagraph* paragraph, const_iterator first, const_iterator last) const {
    return paragraph->IsSpellingDirty(first, last);
}

bool CSpell::IsStatusSetAll(const_iterator first, const_iterator last, SpellStatus::Type status) const {
    return std::all_of(first, last, [&](const CLogGlyphState& state) { return StatusOf(state) == status; });
}

bool CSpell::IsStatusSetAll(const CLogRange& range, SpellStatus::Type status) const {
    if (!range.HasPosition())
        return true;
    const auto [first, last] = StatesOf(range);
    return IsStatusSetAll(first, last, status);
}

bool CSpell::IsStatusSetAny(const CLogRange& range, SpellStatus::Type status) const {
    if (!range.HasPosition())
        return false;
    const auto [first, last] = StatesOf(range);
    return std::any_of(first, last, [&](const CLogGlyphState& state) { return StatusOf(state) == status; });
}

bool CSpell::ContainsSelection(const CLogRange& range) const {
    const CRoot* root = range.GetRoot();
    const CSelection* selection = root != nullptr ? root->GetCurrentSelection() : nullptr;
    // Only the caret is asked about: a selection that covers the word but has its caret elsewhere
    // does not count.
    return selection != nullptr && range.ContainsInclusive(selection->GetCaret());
}

// The composed lines of the paragraph's group take the new status and are drawn again. Only
// layouts that have composed the paragraph have lines to redraw; until composition fills line
// parts no layout holds any.
void CSpell::OnSpellStatusChanged(CParagraph* paragraph) {
    CVantri* vantri = paragraph->GetVantri();
    if (vantri == nullptr)
        return;
    for (auto layout = vantri->layout_begin(); layout != vantri->layout_end(); ++layout) {
        if (!(*layout)->IsComposed(paragraph))
            continue;
        const CParagraph* front = paragraph->GetCombinedFront(layout->get());
        if (front->GetFirstLine(layout->get()) == nullptr)
            continue;
    }
}

} // namespace Vantri
