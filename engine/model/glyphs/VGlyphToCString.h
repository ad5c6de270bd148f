// CVGlyphToCString: turns glyph strings (and, with the positions of the text model, ranges of
// text) into plain text. Characters give themselves, paragraph ends and breaks a line feed or,
// when asked, a space, and fields their value against the layout.
#pragma once

#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphString;

class CVGlyphToCString {
public:
    explicit CVGlyphToCString(bool hardEndsAsSpace = false, bool evaluate = true);
    CVGlyphToCString(const CLayout* layout, bool hardEndsAsSpace, bool evaluate);

    // The text of the string's glyphs, each at the empty position.
    CString VisitString(const CGlyphString& string);
    const CString& GetString() const { return m_text; }

private:
    void VisitGlyph(const CGlyph& glyph, const CLogPos& position);

    CString m_text;
    const CLayout* m_layout = nullptr;
    bool m_hardEndsAsSpace = false;
    // Each glyph's value, else its value without evaluation.
    bool m_evaluate = true;
};

} // namespace Vantri
