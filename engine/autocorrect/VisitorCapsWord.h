// VisitorCapsWord: the glyph visitor of the sentence rule, which reads the word left of the
// caret. A character glyph leaves its character; any other glyph leaves 0.
//
// The word knows the abbreviations of its language: a word followed by a full stop comes without
// the stop, unless the word with its stop, or with the parts before it separated by single
// spaces, is an abbreviation of the language; then the stop stays inside the word.
//
// Its public recogniser of web addresses, after RFC 1738's character classes (UrlRule.h),
// serves the host: the engine's rules do not call it.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "model/LogPos.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class VisitorCapsWord : public CVisitorGlyph {
public:
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;
    void VisitGlyph(CGlyph* glyph, const CLogGlyphState* state) override;

    // Whether the glyph left of pos is a word character.
    bool HasWordOnLeft(const CLogPos& pos);
    // The word that ends at or before `end` (the typed character), begin..end inclusive; always
    // true. A word without a word character is empty.
    bool GetWordOnLeft(CLogPos& begin, CLogPos& end, CString& word);

    // The character the last visit left: 0 for a glyph that is no character. After
    // GetWordOnLeft, the character just left of the word (0 at a paragraph start).
    WCHAR GetPreChar() const { return m_current; }
    LanguageCode::Type GetLanguage() const { return m_language; }

    // ASCII letters and digits, and the safe, extra, national, punctuation and reserved
    // characters.
    static bool IsInternetChar(WCHAR ch);
    // An optional scheme of ASCII letters before "://" (or ":\"), an optional user part before
    // a commercial at, then at least three segments each followed by a full stop (two after a
    // user part), the one before the last stop longer than two characters. A full stop typed
    // at the end of a sentence counts as that last stop.
    static bool CouldBeDomain(const CString& word);

    // Visits the glyph at pos: its character, 0 for another glyph.
    WCHAR CharAt(const CLogPos& pos);

protected:
    WCHAR m_current = 0;
    LanguageCode::Type m_language = LanguageCode::Unknown;
};

} // namespace Vantri
