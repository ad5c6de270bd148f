#include "model/glyphs/VGlyphToCString.h"

#include "model/LogPos.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

CVGlyphToCString::CVGlyphToCString(bool hardEndsAsSpace, bool evaluate)
    : m_hardEndsAsSpace(hardEndsAsSpace), m_evaluate(evaluate) {}

CVGlyphToCString::CVGlyphToCString(const CLayout* layout, bool hardEndsAsSpace, bool evaluate)
    : m_layout(layout), m_hardEndsAsSpace(hardEndsAsSpace), m_evaluate(evaluate) {}

CString CVGlyphToCString::VisitString(const CGlyphString& string) {
    m_text.Empty();
    const CLogPos outside;
    for (const Kernel::CPtr<CGlyph>& glyph : string)
        VisitGlyph(*glyph, outside);
    return m_text;
}

void CVGlyphToCString::VisitGlyph(const CGlyph& glyph, const CLogPos& position) {
    if (m_hardEndsAsSpace && (glyph.IsParagraphEnd() || glyph.GetBreakType() != Break::None)) {
        m_text += WCHAR(0x0020);
        return;
    }
    m_text += m_evaluate ? glyph.GetValue(position, m_layout) : glyph.GetValueNoEvaluate(position, m_layout);
}

} // namespace Vantri
