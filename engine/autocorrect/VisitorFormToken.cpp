/*
 * Builds a token from right to left: GetTokenToLeft moves the position, while VisitChar collects
 * characters and sets m_ended at the one that ends the token. The other searches use the same
 * visitor and leave their traces in its fields, so GetTokenToLeft clears them before it starts.
 */
#include "autocorrect/VisitorFormToken.h"

#include "autocorrect/AutoCorrectRule.h"
#include "base/Locale.h"
#include "model/glyphs/GlyphChar.h"

namespace Vantri {

namespace {

constexpr WCHAR c_carriageReturn = 13;

bool IsWordChar(WCHAR ch) { return !iswspace(ch) && !AutoCorrectRule::IsWordDelimiter(ch); }

} // namespace

void VisitorFormToken::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) {
    const WCHAR ch = glyph->GetChar();
    // Recorded even after the end, since the searches read m_current whatever the token's state.
    SeeChar(ch);
    if (m_ended)
        return;
    if (!HasFirst()) {
        // White space before the token is only counted; GetTokenToLeft limits it. In letter mode
        // the first character is taken whatever it is.
        if (!m_letterMode && iswspace(ch)) {
            ++m_spaceCount;
            return;
        }
        m_first = ch;
        m_token = CString(ch);
        return;
    }
    const bool continues = m_letterMode ? iswalpha(ch) != 0 : !iswspace(ch);
    if (continues)
        m_token.Insert(0, ch);
    else
        m_ended = true;
}

void VisitorFormToken::Clear() {
    m_spaceCount = 0;
    m_current = 0;
    m_first = c_noChar;
    m_token.Empty();
    m_ended = false;
}

bool VisitorFormToken::PossibleTokenToLeft(const CLogPos& pos) {
    if (!pos.HasPosition() || pos.IsParagraphStart())
        return false;
    CLogPos at = pos;
    // After a carriage return no glyph of the typed character stands left of the position.
    if (m_typed != c_carriageReturn) {
        --at;
        if (!StepToCharToLeft(at))
            return false;
    }
    if (at.IsParagraphStart())
        return false;
    --at;
    StepToCharToLeft(at);
    return !iswspace(m_current);
}

// With "abc" and a typed space the caret is at 4. The space at 3 is counted, c at 2 becomes the
// first character and sets end, and the walk stops at index 0; the last step moves end to 3, just
// right of the c. A second white space before the token makes the call fail, with end unchanged.
bool VisitorFormToken::GetTokenToLeft(CLogPos& begin, CLogPos& end, CString& token, bool letterMode) {
    m_letterMode = letterMode;
    Clear();
    begin = end;
    if (!end.HasPosition() || end.IsParagraphStart())
        return false;
    CLogPos pos = end;
    if (m_typed != c_carriageReturn)
        --pos;
    const bool skipTyped = iswspace(m_typed) != 0;
    CLogPos lastNonWhite = pos;
    bool reachedStart = false;
    for (int spaces = 0; spaces < 2; --pos) {
        const bool hadFirst = HasFirst();
        // This applies to a carriage return, where the walk starts at end itself: that glyph is
        // not part of the token.
        if (!(pos == end && skipTyped))
            Visit(pos);
        if (m_spaceCount > 0 && pos != end)
            ++spaces;
        m_spaceCount = 0;
        if (!hadFirst && HasFirst())
            end = pos;
        if (m_ended) {
            // Without a first character nothing can follow an object.
            if (HasFirst())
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
    if (!HasFirst() || (!m_ended && !reachedStart))
        return false;
    token = m_token;
    ++end;
    return true;
}

template <class Test>
bool VisitorFormToken::FindToLeft(const CLogPos& pos, Test test, CLogPos& at) {
    if (!pos.HasPosition())
        return false;
    at = pos;
    while (!(Visit(at) && test(m_current))) {
        if (at.IsParagraphStart())
            return false;
        --at;
    }
    return !at.IsParagraphStart();
}

bool VisitorFormToken::GetNextCharToLeft(const CLogPos& pos, CLogPos& out) {
    m_letterMode = false;
    // A local position, so that out keeps its value when the search fails.
    CLogPos at;
    if (!FindToLeft(pos, IsWordChar, at))
        return false;
    out = at;
    ++out;
    return true;
}

bool VisitorFormToken::GetNextLeftNoneDelimiter(const CLogPos& pos, CLogPos& out) {
    CLogPos at;
    if (!FindToLeft(pos, AutoCorrectRule::IsWordDelimiter, at))
        return false;
    out = at;
    return true;
}

} // namespace Vantri
