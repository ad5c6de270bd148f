// VisitorFormWordToLeft: reads the word of letters and digits left of the typed character, for
// the capital-letter, ordinal and text-replacement rules. White space and other characters
// before the word are passed over; anything that is neither a letter nor a digit, and any glyph
// that is no character, ends it.
#pragma once

#include "autocorrect/VisitorCharRun.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "model/LogPos.h"

namespace Vantri {

class VisitorFormWordToLeft : public VisitorCharRun {
public:
    explicit VisitorFormWordToLeft(WCHAR typed) : m_typed(typed) {}

    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;

    // Whether the character before the typed one is neither a delimiter nor white space; pos is
    // left on that character.
    bool IsPossibleWord(CLogPos& pos);
    // The word that ends before the typed character at `end`; on success begin..end covers it
    // exactly.
    bool GetWordToLeft(CLogPos& begin, CLogPos& end, CString& word);

private:
    void Clear();
    static bool IsLetterOrDigit(WCHAR ch);

    CString m_word;
    bool m_started = false;
    WCHAR m_typed;
};

} // namespace Vantri
