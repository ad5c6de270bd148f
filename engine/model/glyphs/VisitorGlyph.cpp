/*
 * Default visits form a chain from the special glyph kind to the general one, ending in
 * VisitGlyph, which does nothing. Since each step is a virtual call, an override anywhere along
 * the chain catches the kinds below it that were not overridden themselves. The glyph and its
 * state are passed on unchanged.
 */
#include "model/glyphs/VisitorGlyph.h"

#include "model/Reports.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphPlaceHolder.h"
#include "model/glyphs/GlyphSymbol.h"

namespace Vantri {

CVisitorGlyph::~CVisitorGlyph() = default;

void CVisitorGlyph::VisitGlyph(CGlyph*, const CLogGlyphState*) {}
// The end of the text takes two steps, VisitEop and then VisitGlyph, so an override of VisitEop
// that must tell the two apart has to override this one too.
void CVisitorGlyph::VisitEos(CGlyphEos* glyph, const CLogGlyphState* state) { VisitEop(glyph, state); }
void CVisitorGlyph::VisitEop(CGlyphEop* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitChar(CGlyphChar* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitTab(CGlyphTab* glyph, const CLogGlyphState* state) { VisitChar(glyph, state); }

void CVisitorGlyph::VisitGlyphIndex(CGlyphGlyphIndex* glyph, const CLogGlyphState* state) {
    VisitGlyph(glyph, state);
}

// Index, merge, symbol and note all arrive here unless overridden. Placeholders do not: they go
// straight to VisitGlyph.
void CVisitorGlyph::VisitField(CGlyphField* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }
void CVisitorGlyph::VisitIndex(CGlyphIndex* glyph, const CLogGlyphState* state) { VisitField(glyph, state); }
void CVisitorGlyph::VisitMerge(CGlyphMerge* glyph, const CLogGlyphState* state) { VisitField(glyph, state); }
void CVisitorGlyph::VisitSymbol(CGlyphSymbol* glyph, const CLogGlyphState* state) { VisitField(glyph, state); }
void CVisitorGlyph::VisitNote(CGlyphNote* glyph, const CLogGlyphState* state) { VisitField(glyph, state); }

void CVisitorGlyph::VisitPlaceHolder(CGlyphPlaceHolder* glyph, const CLogGlyphState* state) {
    VisitGlyph(glyph, state);
}

void CVisitorGlyph::VisitAnchor(CGlyphAnchor* glyph, const CLogGlyphState* state) { VisitGlyph(glyph, state); }

int CVisitorGlyph::VisitWideChar(CGlyphWideChar*, const CLogGlyphState*) {
    // The report is the whole effect; the visit is not forwarded to VisitChar or VisitGlyph.
    Verify(false, c_visitorGlyphWideChar);
    return 0;
}

} // namespace Vantri
