/*
 * Visits record the glyph's character and kind in shared fields; a glyph without a character also
 * sets m_ended, which stays set until a derived class resets it.
 */
#include "autocorrect/VisitorCharRun.h"

namespace Vantri {

void VisitorCharRun::VisitGlyph(CGlyph*, const CLogGlyphState*) {
    m_current = 0;
    m_isChar = false;
    m_ended = true;
}

bool VisitorCharRun::Visit(const CLogPos& pos) {
    pos->Accept(this);
    return m_isChar;
}

// On success pos rests on the character found.
bool VisitorCharRun::StepToCharToLeft(CLogPos& pos) {
    while (!Visit(pos)) {
        if (pos.IsParagraphStart())
            return false;
        --pos;
    }
    return true;
}

} // namespace Vantri
