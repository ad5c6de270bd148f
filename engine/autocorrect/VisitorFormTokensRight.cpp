/*
 * Splits a token from left to right. GetPartialTokenStart sets the start and the limit, then each
 * GetPartialTokenNext goes on from where the last part ended, so the character that ended one part
 * is visited again as the first of the next.
 */
#include "autocorrect/VisitorFormTokensRight.h"

#include "autocorrect/AutoCorrectRule.h"
#include "base/Locale.h"
#include "model/glyphs/GlyphChar.h"

namespace Vantri {

void VisitorFormTokensRight::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) {
    const WCHAR ch = glyph->GetChar();
    SeeChar(ch);
    if (!m_started) {
        if (iswspace(ch))
            m_ended = true;
        else
            m_started = true;
        return;
    }
    // A word part runs on; a part that began with a delimiter is that one character.
    if (m_isWord && !AutoCorrectRule::IsWordDelimiter(ch) && !iswdigit(ch))
        return;
    m_ended = true;
}

bool VisitorFormTokensRight::GetPartialTokenStart(CLogPos& pos, const CLogPos& end) {
    if (!pos.HasPosition())
        return false;
    for (CLogPos at = pos; at < end && !at.IsParagraphEnd(); ++at) {
        if (!Visit(at) || iswspace(m_current))
            continue;
        pos = at;
        m_position = at;
        m_end = end;
        m_isWord = !AutoCorrectRule::IsWordDelimiter(m_current);
        return true;
    }
    return false;
}

bool VisitorFormTokensRight::GetPartialTokenNext(CLogPos& pos) {
    m_started = false;
    m_ended = false;
    m_isWord = false;
    if (!m_position.HasPosition())
        return false;
    CLogPos at = m_position;
    for (; at != m_end && !at.IsParagraphEnd(); ++at) {
        const bool hadStarted = m_started;
        Visit(at);
        // Set right after the part's first character, because VisitChar needs it to judge the
        // second.
        if (!hadStarted && m_started)
            m_isWord = !AutoCorrectRule::IsWordDelimiter(m_current);
        if (m_ended)
            break;
    }
    m_position = at;
    pos = at;
    // The last part also returns false, with pos at the end. A call that begins on white space
    // returns false without moving.
    return m_started && at != m_end;
}

} // namespace Vantri
