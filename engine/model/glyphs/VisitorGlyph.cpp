#include "model/glyphs/VisitorGlyph.h"

#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"

namespace Vantri {

CVisitorGlyph::~CVisitorGlyph() = default;

void CVisitorGlyph::VisitGlyph(CGlyph*, const CLogGlyphState*) {}
void CVisitorGlyph::VisitEos(CGlyphEos* glyph, const CLogGlyphState* state) { VisitEop(glyph, state); }
void CVisitorGlyph::VisitEop(CGlyphEop* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitTab(CGlyphTab* glyph, const CLogGlyphState* state) { VisitChar(glyph, state); }

void CVisitorGlyph::VisitGlyphIndex(CGlyphGlyphIndex* glyph, const CLogGlyphState* state) {
    VisitGlyph(glyph, state);
}

int CVisitorGlyph::VisitWideChar(CGlyphWideChar*, const CLogGlyphState*) {
    Verify(false, ".\\VisitorGlyph", 0);
    return 0;
}

} // namespace Vantri
