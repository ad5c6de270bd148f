/*
 * Each position in a range accepts the visitor, whose overrides add characters and, if wanted,
 * paragraph ends to one growing string.
 */
#include "model/glyphs/VisitorGlyphString.h"

#include "model/LogPos.h"
#include "model/glyphs/GlyphChar.h"

namespace Vantri {

CVisitorGlyphString::CVisitorGlyphString(bool includeEop) : m_includeEop(includeEop) {}

void CVisitorGlyphString::GetRangeString(const CLogPos& from, const CLogPos& to, CGlyphString& out, int max) {
    for (CLogPos p = from; p.HasPosition() && p != to; ++p) {
        // The limit covers glyphs held from earlier calls: with 10 held, a call with max 10 adds
        // none.
        if (max != -1 && int(m_string.size()) >= max)
            break;
        p->Accept(this);
    }
    out = m_string;
}

void CVisitorGlyphString::VisitEop(CGlyphEop*, const CLogGlyphState*) {
    if (m_includeEop)
        m_string.Add(WCHAR(0x000A));
}

void CVisitorGlyphString::VisitBreak(CGlyphBreak*, const CLogGlyphState*) {}

void CVisitorGlyphString::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) { m_string.Add(glyph->GetChar()); }

} // namespace Vantri
