// VisitorFormTokensRight: splits a token into parts, walking right, for the text-replacement
// rule: a word part runs over letters and other characters that are neither delimiters nor
// digits; a part that begins with a delimiter is that one character. A glyph that is no
// character ends a part; a walk never passes the token's end or a paragraph end.
#pragma once

#include "autocorrect/VisitorCharRun.h"
#include "model/LogPos.h"

namespace Vantri {

class VisitorFormTokensRight : public VisitorCharRun {
public:
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;

    // Moves pos right, not beyond end, to the first non-white-space character and remembers
    // both; false when there is none.
    bool GetPartialTokenStart(CLogPos& pos, const CLogPos& end);
    // Moves pos to where the next part ends; true when a part was found and the end has not been
    // reached.
    bool GetPartialTokenNext(CLogPos& pos);

    bool IsWord() const { return m_isWord; }

private:
    bool m_started = false;
    bool m_isWord = false;
    CLogPos m_position;
    CLogPos m_end;
};

} // namespace Vantri
