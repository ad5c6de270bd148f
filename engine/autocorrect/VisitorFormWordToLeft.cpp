/*
 * Reads a word of letters and digits from right to left. IsPossibleWord first checks the character
 * before the typed one and moves the position there; GetWordToLeft then clears what those visits
 * left behind and walks on from that place, while VisitChar gathers the word and sets m_ended at
 * its left edge.
 */
#include "autocorrect/VisitorFormWordToLeft.h"

#include "autocorrect/AutoCorrectRule.h"
#include "base/Locale.h"
#include "model/glyphs/GlyphChar.h"

namespace Vantri {

namespace {
constexpr WCHAR c_carriageReturn = 13;
} // namespace

bool VisitorFormWordToLeft::IsLetterOrDigit(WCHAR ch) { return iswalpha(ch) || iswdigit(ch); }

void VisitorFormWordToLeft::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) {
    const WCHAR ch = glyph->GetChar();
    SeeChar(ch);
    if (m_ended)
        return;
    if (!m_started) {
        if (IsLetterOrDigit(ch)) {
            m_started = true;
            m_word = CString(ch);
        }
        // Until a letter or digit is seen, other characters neither start nor end the word.
        return;
    }
    if (IsLetterOrDigit(ch))
        m_word.Insert(0, ch);
    else
        m_ended = true;
}

void VisitorFormWordToLeft::Clear() {
    m_current = 0;
    m_word.Empty();
    m_started = false;
    m_ended = false;
}

// pos is moved even when the answer is false.
bool VisitorFormWordToLeft::IsPossibleWord(CLogPos& pos) {
    if (!pos.HasPosition() || pos.IsParagraphStart())
        return false;
    // Onto the typed character, which a carriage return has not left here.
    if (m_typed != c_carriageReturn) {
        --pos;
        if (!StepToCharToLeft(pos))
            return false;
    }
    if (pos.IsParagraphStart())
        return false;
    --pos;
    while (!Visit(pos) && !pos.IsParagraphStart())
        --pos;
    const WCHAR before = m_current;
    return !AutoCorrectRule::IsWordDelimiter(before) && !iswspace(before);
}

bool VisitorFormWordToLeft::GetWordToLeft(CLogPos& begin, CLogPos& end, CString& word) {
    // A copy, so that end keeps its value when there is no word.
    CLogPos pos = end;
    if (!IsPossibleWord(pos))
        return false;
    // The test above visited glyphs of its own.
    Clear();
    CLogPos lastNonWhite = pos;
    bool reachedStart = false;
    // With "1st" and a typed space the caret is at 4 and the walk starts on the t at 2, which sets
    // end; it reaches the 1 at index 0, which becomes begin, and the final step puts end at 3.
    for (;; --pos) {
        const bool hadStarted = m_started;
        if (pos != end)
            Visit(pos);
        if (!hadStarted && m_started)
            end = pos;
        if (m_ended) {
            if (m_started)
                begin = lastNonWhite;
            break;
        }
        if (pos.IsParagraphStart()) {
            begin = pos;
            reachedStart = true;
            break;
        }
        if (!iswspace(m_current))
            lastNonWhite = pos;
    }
    if (!m_started || (!m_ended && !reachedStart))
        return false;
    word = m_word;
    ++end;
    return true;
}

} // namespace Vantri
