/*
 * Turns a live position into an object and two indexes, and back into a live position when asked.
 * Resolving checks the paragraph index before the glyph index, since the glyph's limit comes from
 * the paragraph.
 */
#include "editing/UndoPos.h"

#include "editing/Reports.h"
#include "model/Paragraph.h"

namespace Vantri {

CUndoPos& CUndoPos::operator=(const CLogPos& position) {
    CParagraph* paragraph = position.GetParagraph();
    // A paragraph outside a flowing-text object has no index to resolve later, so it counts as no
    // position.
    if (paragraph == nullptr || paragraph->GetVantri() == nullptr) {
        SetNoPosition();
        return *this;
    }
    m_vantri = paragraph->GetVantri();
    m_paragraph = paragraph->GetIndex();
    m_glyph = position.GetIGlyph();
    return *this;
}

void CUndoPos::SetNoPosition() {
    m_vantri = nullptr;
    m_paragraph = -1;
    m_glyph = -1;
}

CLogPos CUndoPos::GetLogPos() const { return Resolve(m_vantri.get(), m_paragraph, m_glyph); }

CLogPos CUndoPos::Resolve(CVantri* vantri, int paragraph, int glyph) {
    if (vantri == nullptr)
        return CLogPos();
    if (!Verify(paragraph >= 0 && paragraph < vantri->size(), c_undoPosParagraphOutside))
        return CLogPos();
    CParagraph* p = vantri->GetParagraph(paragraph);
    const int last = p->size() - 1;
    // Moves the glyph index to the nearer end: in a paragraph of 5 glyphs, 7 becomes 4 and -1
    // becomes 0.
    if (!Verify(glyph >= 0 && glyph <= last, c_undoPosGlyphPastParagraph))
        glyph = glyph < 0 ? 0 : last;
    return CLogPos(p, glyph);
}

} // namespace Vantri
