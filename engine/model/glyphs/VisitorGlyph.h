// CVisitorGlyph: the double dispatch over the glyph kinds (CGlyph::Accept). Each visit forwards
// to the visit of the more general kind, so a visitor overrides only what it tells apart: one
// VisitChar serves tabs too, one VisitEop the end of the text. The state is the glyph state that
// holds the glyph, null outside paragraphs.
#pragma once

namespace Vantri {

class CGlyph;
class CGlyphAnchor;
class CGlyphBreak;
class CGlyphChar;
class CGlyphEop;
class CGlyphEos;
class CGlyphField;
class CGlyphGlyphIndex;
class CGlyphIndex;
class CGlyphMerge;
class CGlyphNote;
class CGlyphPlaceHolder;
class CGlyphSymbol;
class CGlyphTab;
class CGlyphWideChar;
class CLogGlyphState;

class CVisitorGlyph {
public:
    virtual ~CVisitorGlyph();

    virtual void VisitGlyph(CGlyph* glyph, const CLogGlyphState* state);
    virtual void VisitEos(CGlyphEos* glyph, const CLogGlyphState* state);
    virtual void VisitEop(CGlyphEop* glyph, const CLogGlyphState* state);
    virtual void VisitBreak(CGlyphBreak* glyph, const CLogGlyphState* state);
    virtual void VisitChar(CGlyphChar* glyph, const CLogGlyphState* state);
    virtual void VisitTab(CGlyphTab* glyph, const CLogGlyphState* state);
    virtual void VisitGlyphIndex(CGlyphGlyphIndex* glyph, const CLogGlyphState* state);
    virtual void VisitField(CGlyphField* glyph, const CLogGlyphState* state);
    virtual void VisitIndex(CGlyphIndex* glyph, const CLogGlyphState* state);
    virtual void VisitMerge(CGlyphMerge* glyph, const CLogGlyphState* state);
    virtual void VisitSymbol(CGlyphSymbol* glyph, const CLogGlyphState* state);
    virtual void VisitNote(CGlyphNote* glyph, const CLogGlyphState* state);
    virtual void VisitPlaceHolder(CGlyphPlaceHolder* glyph, const CLogGlyphState* state);
    // An anchor shows no text: it goes to VisitGlyph, not VisitField.
    virtual void VisitAnchor(CGlyphAnchor* glyph, const CLogGlyphState* state);

private:
    // No glyph visits this: wide characters visit as characters. An override here would never
    // be called, so the base reports it.
    virtual int VisitWideChar(CGlyphWideChar* glyph, const CLogGlyphState* state);
};

} // namespace Vantri
