// VisitorFormToken: reads the token left of the caret, glyph by glyph, for the text-replacement
// and ordinal rules. In word mode the token is the run of non-white-space characters that ends at
// the typed character or just before it (one white space, the typed one, may stand between); in
// letter mode it is the character found first together with the letters directly left of it.
// Any glyph that is no character ends a token.
//
// Walks step across paragraph starts to the previous paragraph's last glyph and stop at glyph
// index 0 of the object's text before stepping further.
#pragma once

#include "autocorrect/VisitorCharRun.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "model/LogPos.h"

namespace Vantri {

class VisitorFormToken : public VisitorCharRun {
public:
    // While no first character is known.
    static constexpr WCHAR c_noChar = 0xFFFF;

    explicit VisitorFormToken(WCHAR typed) : m_typed(typed) {}

    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;

    // Whether something other than white space stands just before the typed character.
    bool PossibleTokenToLeft(const CLogPos& pos);
    // The token that ends at `end` (the caret after the typed character); on success begin..end
    // covers it exactly.
    bool GetTokenToLeft(CLogPos& begin, CLogPos& end, CString& token, bool letterMode);
    // From the glyph at pos leftwards over non-characters, delimiters and white space to the
    // first word character; `out` is the position just right of it. False when that character
    // is at index 0 or there is none.
    bool GetNextCharToLeft(const CLogPos& pos, CLogPos& out);
    // From the glyph at pos leftwards to the first delimiter; `out` is its position. False when
    // it is at index 0 or there is none.
    bool GetNextLeftNoneDelimiter(const CLogPos& pos, CLogPos& out);

    int GetSpaceCount() const { return m_spaceCount; }

private:
    void Clear();
    bool HasFirst() const { return m_first != c_noChar; }
    // Visits leftwards from pos to the first glyph that is a character passing the test; false
    // when a paragraph start comes first or the glyph found stands at one.
    template <class Test>
    bool FindToLeft(const CLogPos& pos, Test test, CLogPos& at);

    bool m_letterMode = false;
    int m_spaceCount = 0;
    WCHAR m_first = c_noChar;
    CString m_token;
    WCHAR m_typed;
};

} // namespace Vantri
