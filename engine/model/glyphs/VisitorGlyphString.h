// CVisitorGlyphString: collects the characters (and, when asked, the paragraph ends) of the
// glyphs it visits into a glyph string. Breaks, fields, glyph indexes and placeholders are left
// out. The collection grows over every visit; it is never emptied between them.
#pragma once

#include "model/glyphs/GlyphString.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class CVisitorGlyphString : public CVisitorGlyph {
public:
    explicit CVisitorGlyphString(bool includeEop = false);

    // A new paragraph end for each paragraph end visited, when asked for.
    void VisitEop(CGlyphEop* glyph, const CLogGlyphState* state) override;
    void VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state) override;
    // The factory's glyph of the character.
    void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) override;

    const CGlyphString& GetGlyphString() const { return m_string; }
    // Collects from `from` up to `to`, or until max glyphs are held (-1: no limit), and copies the
    // collection, earlier calls' glyphs included, to out.
    virtual void GetRangeString(const CLogPos& from, const CLogPos& to, CGlyphString& out, int max);

private:
    CGlyphString m_string;
    bool m_includeEop = false;
};

} // namespace Vantri
