/*
 * Glyphs are turned into text that gathers in one member string. VisitString and VisitRange empty
 * it first, so an object can be used again and GetString gives the latest result. VisitWord finds
 * the word's bounds and leaves the rest to VisitRange.
 */
#include "model/glyphs/VGlyphToCString.h"

#include "model/LogPos.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

CVGlyphToCString::CVGlyphToCString(bool hardEndsAsSpace, bool evaluate)
    : m_hardEndsAsSpace(hardEndsAsSpace), m_evaluate(evaluate) {}

CVGlyphToCString::CVGlyphToCString(const CLayout* layout, bool hardEndsAsSpace, bool evaluate)
    : m_layout(layout), m_hardEndsAsSpace(hardEndsAsSpace), m_evaluate(evaluate) {}

CString CVGlyphToCString::VisitString(const CGlyphString& string) {
    m_text.Empty();
    // The layout is passed on as it stands, null included; unlike VisitRange, no first layout is
    // looked up.
    const CLogPos outside;
    for (const Kernel::CPtr<CGlyph>& glyph : string)
        VisitGlyph(*glyph, outside);
    return m_text;
}

CString CVGlyphToCString::VisitRange(CLogPos begin, CLogPos end, int max) {
    m_text.Empty();
    // The borrowed layout serves this call alone, so both ways out put the old one back.
    const CLayout* own = m_layout;
    if (m_layout == nullptr && begin.HasPosition())
        m_layout = begin.GetFirstLayout();
    // A paragraph at a time, as stepping a position would go; a character's text is its own.
    for (CLogPos p = begin; p.HasPosition() && p != end;) {
        CParagraph* paragraph = p.GetParagraph();
        // The end counts when it lies in this paragraph at or after p: from index 3 to 7, glyphs 3
        // to 6 are read. Otherwise the whole rest of the paragraph is taken.
        const bool endsHere = end.GetParagraph() == paragraph && end.GetIGlyph() >= p.GetIGlyph();
        const int last = endsHere ? end.GetIGlyph() : paragraph->size();
        for (int i = p.GetIGlyph(); i < last; ++i) {
            // The limit is tested before a glyph, not within its text: with max 5 and 4 units
            // held, a field of 10 units still goes in whole.
            if (max != -1 && m_text.GetLength() >= max) {
                m_layout = own;
                return m_text;
            }
            const CGlyph* glyph = paragraph->GetState(i).GetGlyph();
            if (const CGlyphChar* character = glyph->AsChar())
                m_text += character->GetChar();
            else
                VisitGlyph(*glyph, CLogPos(paragraph, i));
        }
        if (endsHere)
            break;
        // Stepping on from the paragraph's last glyph gives the start of the next paragraph, or no
        // position after the last one, which ends the loop.
        p = ++CLogPos(paragraph, paragraph->size() - 1);
    }
    m_layout = own;
    return m_text;
}

CString CVGlyphToCString::VisitWord(CLogPos position, int max) {
    if (position.IsParagraphEnd() && !position.IsVantriStart())
        position = Prior(position);
    return VisitRange(position.GetWordBegin(), position.GetWordEnd(), max);
}

void CVGlyphToCString::VisitGlyph(const CGlyph& glyph, const CLogPos& position) {
    if (m_hardEndsAsSpace && (glyph.IsParagraphEnd() || glyph.GetBreakType() != Break::None)) {
        m_text += WCHAR(0x0020);
        return;
    }
    m_text += m_evaluate ? glyph.GetValue(position, m_layout) : glyph.GetValueNoEvaluate(position, m_layout);
}

} // namespace Vantri
