// VisitorCharRun: what the word and token visitors share. Each reads a run of characters glyph by
// glyph; any glyph that is no character (a field, a note, an object's anchor) ends the run.
#pragma once

#include "base/Types.h"
#include "model/LogPos.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

class VisitorCharRun : public CVisitorGlyph {
public:
    void VisitGlyph(CGlyph* glyph, const CLogGlyphState* state) override;

    // The character of the glyph visited last; 0 when it was no character.
    WCHAR GetCurrentChar() const { return m_current; }

protected:
    // Every VisitChar of a derived visitor starts here.
    void SeeChar(WCHAR ch) {
        m_current = ch;
        m_isChar = true;
    }
    // Visits the glyph at pos; true for a character.
    bool Visit(const CLogPos& pos);
    // Steps pos left over glyphs that are no character; false when index 0 stops it first.
    bool StepToCharToLeft(CLogPos& pos);

    WCHAR m_current = 0;
    bool m_isChar = false;
    bool m_ended = false;
};

} // namespace Vantri
