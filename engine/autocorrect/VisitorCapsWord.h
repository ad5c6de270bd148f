// VisitorCapsWord: the glyph visitor of the sentence rule, which reads the word left of the
// caret. A character glyph leaves its character; any other glyph leaves 0.
//
// Its public recogniser of web addresses, after RFC 1738's character classes (UrlRule.h),
// serves the host: the engine's rules do not call it.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/Platform.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class VisitorCapsWord : public CVisitorGlyph {
public:
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;
    void VisitGlyph(CGlyph* glyph, const CLogGlyphState* state) override;

    // The character the last visit left: 0 for a glyph that is no character.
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

protected:
    WCHAR m_current = 0;
    LanguageCode::Type m_language = LanguageCode::Unknown;
};

} // namespace Vantri
