/*
 * Rewrites letters in place, working down from range to paragraph part, sentence, word and run.
 * Reapply opens a record entry for each range, and ApplyParagraph stores the glyphs there before
 * changing any. Whether a word may change is decided per word by CanChange, while the new letters
 * are worked out per run in a shared buffer by ChangeCase. Because one glyph replaces one glyph,
 * Unapply can find each recorded stretch again by its start and length.
 */
#include "editing/CmdChangeCase.h"

#include "base/Locale.h"
#include "editing/Reports.h"
#include "model/ChangeSession.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/VDelete.h"
#include "model/VisitorLogical.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphFactory.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdChangeCase::s_runtimeClass =
    MakeRuntimeClass<CCmdChangeCase, CCmdWithSelection>("CCmdChangeCase", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 75;

bool IsLetter(const CLogGlyphState& state) { return state.Get(GlyphMask::Alpha); }
// A letter without case counts as lower case.
bool IsLowerLetter(const CLogGlyphState& state) { return IsLetter(state) && !state.Get(GlyphMask::Upper); }
bool IsSentencePunctuation(const CGlyph* glyph) {
    const CGlyphChar* character = glyph->AsChar();
    if (character == nullptr)
        return false;
    const WCHAR c = character->GetChar();
    return c == u'.' || c == u'?' || c == u'!';
}
// A run of a word is its letters and digits that are characters.
bool InRun(const CLogGlyphState& state) { return state.Get(GlyphMask::AlNum) && state.GetGlyph()->AsChar() != nullptr; }

// Needs at least one unit. With n = 1 the second call gets a length of 0 and touches nothing.
void Capitalise(WCHAR* run, int n) {
    CCmdChangeCase::MapText(run, 1, LCMAP_UPPERCASE);
    CCmdChangeCase::MapText(run + 1, n - 1, LCMAP_LOWERCASE);
}

} // namespace

CString CCmdChangeCase::GetDescription(int) const { return LoadResourceString(c_description); }

bool CCmdChangeCase::IsTitleCaseException(const WCHAR*, int, iterator) const { return false; }

void CCmdChangeCase::MapText(WCHAR* text, int n, DWORD flags) {
    for (int i = 0; i < n; ++i)
        text[i] = (flags & LCMAP_UPPERCASE) != 0 ? CharUpperW(text[i]) : CharLowerW(text[i]);
}

// ---- doing ---------------------------------------------------------------------------------------

void CCmdChangeCase::Reapply(CSelection* selection) {
    CChangeSession session(selection, Change::Text);
    // Each run starts a fresh record. Entries kept from an earlier run would make Unapply put back
    // stale text as well.
    m_record = std::make_unique<CUndoText>();
    if (selection->GetRoot() != nullptr) {
        CVisitorLogicalCallback3 visitor(
            [this](CParagraph* paragraph, iterator from, iterator to) { ApplyParagraph(paragraph, from, to); });
        const int count = selection->GetRangeCount();
        for (int i = 0; i < count; ++i) {
            const CLogRange range = selection->GetCurrent(i);
            CLogPos end = range.gend();
            // The text's last paragraph end and its end-of-text glyph are never changed.
            if (range.gbegin() != end && end.IsLastParagraph())
                end = end + -1;
            // An entry is opened even for an empty range; Unapply skips entries that hold no
            // glyphs.
            m_record->BeginRange(range.gbegin());
            visitor.VisitRange(range.gbegin(), end);
        }
    }
    session.Complete();
}

void CCmdChangeCase::ApplyParagraph(CParagraph* paragraph, iterator from, iterator to) {
    // Must come before the first change, or the record would hold the new letters and undo would
    // restore nothing.
    m_record->AddGlyphs(from, to);
    paragraph->SetNeedsSpellCheckBefore(from);
    bool sentenceStart = from == paragraph->begin();
    while (from != to) {
        const iterator end = GetSentenceEnd(from, to);
        // The first pass spares acronyms and capitalised words; the forced pass runs only if it
        // spared every word. In title case "THE END" is spared whole, then forced to "The End",
        // whereas in "NASA launch" the second word can change, so NASA stays.
        if (!ApplySentence(paragraph, from, end, sentenceStart, false))
            ApplySentence(paragraph, from, end, sentenceStart, true);
        sentenceStart = true;
        from = end;
    }
}

// Returns the position after the sentence, always beyond a non-empty start, so the caller's loop
// advances. In "Stop.) Go" it is the blank after the bracket, which then leads the first word of
// the next sentence. Punctuation with no blank after it inside the part ends nothing by itself.
CCmdChangeCase::iterator CCmdChangeCase::GetSentenceEnd(iterator from, iterator to) const {
    for (iterator it = from; it != to; ++it) {
        if (it->IsParagraphEnd() || it->GetBreakType() != Break::None)
            return it + 1;
        if (!IsSentencePunctuation(it->GetGlyph()) || it + 1 == to)
            continue;
        // Closing quotes and brackets may follow; a blank ends the sentence, a letter or digit
        // first ("3.5", "e.g.x") does not.
        for (iterator next = it + 1; next != to; ++next) {
            if (next->Get(GlyphMask::WhiteSpace))
                return next;
            if (next->Get(GlyphMask::AlNum))
                break;
        }
    }
    return to;
}

// The result tells whether some word was open to change, not whether a letter differs: a word that
// already has the right case still counts. Only the first word gets sentenceStart, even when that
// word is spared.
bool CCmdChangeCase::ApplySentence(CParagraph* paragraph, iterator from, iterator to, bool sentenceStart, bool force) {
    bool changed = false;
    while (from != to) {
        const iterator end = GetWordEnd(from, to);
        changed |= ApplyWord(paragraph, from, end, sentenceStart, force);
        sentenceStart = false;
        from = end;
    }
    return changed;
}

// Blanks are taken before the word, so " (so) it" splits into " (so)" and " it". Blanks at the end
// of a sentence form a word of their own without letters.
CCmdChangeCase::iterator CCmdChangeCase::GetWordEnd(iterator from, iterator to) const {
    while (from != to && !from->Get(GlyphMask::WordPart))
        ++from;
    while (from != to && from->Get(GlyphMask::WordPart))
        ++from;
    return from;
}

bool CCmdChangeCase::ApplyWord(CParagraph* paragraph, iterator from, iterator to, bool sentenceStart, bool force) {
    if (!force && !CanChange(from, to))
        return false;
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    bool firstRun = true;
    // Glyphs outside a run stay as they are and split the word. In "DON'T" the runs are "DON" and
    // "T"; forced title case capitalises the first and lowers the second, giving "Don't".
    for (iterator it = from; it != to;) {
        if (!InRun(*it)) {
            ++it;
            continue;
        }
        const iterator runBegin = it;
        m_run.clear();
        for (; it != to && InRun(*it); ++it)
            m_run.push_back(it->GetGlyph()->AsChar()->GetChar());
        ChangeCase(m_run.data(), int(m_run.size()), sentenceStart, firstRun, runBegin);
        for (std::size_t i = 0; i < m_run.size(); ++i) {
            const iterator state = runBegin + std::ptrdiff_t(i);
            // Each state keeps its set; only a changed character gets another glyph.
            if (state->GetGlyph()->AsChar()->GetChar() != m_run[i])
                paragraph->Set(state, factory->GetChar(m_run[i]));
        }
        firstRun = false;
        sentenceStart = false;
    }
    return true;
}

bool CCmdChangeCase::CanChange(iterator from, iterator to) const {
    if (m_mode != Vantri::ChangeCase::Title && m_mode != Vantri::ChangeCase::Sentence)
        return true;
    return !IsAcronym(from, to) && !IsProperNoun(from, to);
}

// True when no lower-case letter is found, so "NATO" and "I" qualify, and so does a word with no
// letters, such as "3.5". A caseless letter counts as lower case and makes it false.
bool CCmdChangeCase::IsAcronym(iterator from, iterator to) const {
    for (iterator it = from; it != to; ++it) {
        if (IsLowerLetter(*it))
            return false;
    }
    return true;
}

// The first letter must be upper case and all later ones not; other glyphs are ignored. "Paris"
// passes, but "McDonald" fails at the D, so title case turns it into "Mcdonald".
bool CCmdChangeCase::IsProperNoun(iterator from, iterator to) const {
    bool first = true;
    for (iterator it = from; it != to; ++it) {
        if (!IsLetter(*it))
            continue;
        const bool upper = it->Get(GlyphMask::Upper);
        if (first ? !upper : upper)
            return false;
        first = false;
    }
    return true;
}

void CCmdChangeCase::ChangeCase(WCHAR* run, int n, bool sentenceStart, bool firstRun, iterator runBegin) {
    switch (m_mode) {
    case Vantri::ChangeCase::Upper:
        MapText(run, n, LCMAP_UPPERCASE);
        return;
    case Vantri::ChangeCase::Lower:
        MapText(run, n, LCMAP_LOWERCASE);
        return;
    case Vantri::ChangeCase::Toggle:
        for (int i = 0; i < n; ++i)
            MapText(run + i, 1, IsCharUpperW(run[i]) ? LCMAP_LOWERCASE : LCMAP_UPPERCASE);
        return;
    case Vantri::ChangeCase::Title:
        // The exception hook is asked only for a first run that does not start the sentence; later
        // runs are lowered without asking.
        if (!firstRun || (!sentenceStart && IsTitleCaseException(run, n, runBegin)))
            MapText(run, n, LCMAP_LOWERCASE);
        else
            Capitalise(run, n);
        return;
    case Vantri::ChangeCase::Sentence:
        if (sentenceStart)
            Capitalise(run, n);
        else
            MapText(run, n, LCMAP_LOWERCASE);
        return;
    }
    // Reached only with a mode outside the enumeration; the run is left unchanged.
    Verify(false, c_changeCaseUnknownMode);
}

// ---- undoing -------------------------------------------------------------------------------------

// Range by range from the last: each range's text is taken out and its record put back, so that
// ranges in one paragraph find their places.
void CCmdChangeCase::Unapply(CSelection* selection) {
    if (m_record == nullptr)
        return;
    CChangeSession session(selection, Change::Text);
    for (int i = m_record->size() - 1; i >= 0; --i) {
        const UndoText::CEntry& entry = m_record->GetEntry(i);
        const int count = entry.GetGlyphCount();
        if (count == 0)
            continue;
        const CLogPos start = CUndoPos::Resolve(entry.vantri.get(), entry.paragraph, entry.glyph);
        if (!start.HasPosition())
            continue;
        // The record's glyph count also measures the changed text, since no glyph was added or
        // dropped: an entry of 5 glyphs takes out 5 from its start before Restore puts the old
        // ones back.
        CVDelete(nullptr, false).DeleteRange(start, start + count);
        m_record->Restore(i, nullptr);
    }
    // The text is as it was, so the recorded selection fits it again.
    GetOldSelection().Apply(selection);
    session.Complete();
}

} // namespace Vantri
