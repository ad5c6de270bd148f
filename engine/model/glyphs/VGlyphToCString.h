// CVGlyphToCString: turns glyph strings (and, with the positions of the text model, ranges of
// text) into plain text. Characters give themselves, paragraph ends and breaks a line feed or,
// when asked, a space, and fields their value against the layout.
#pragma once

#include "model/LogRange.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

class CGlyphString;

class CVGlyphToCString {
public:
    explicit CVGlyphToCString(bool hardEndsAsSpace = false, bool evaluate = true);
    CVGlyphToCString(const CLayout* layout, bool hardEndsAsSpace, bool evaluate);

    // The text of the string's glyphs, each at the empty position.
    CString VisitString(const CGlyphString& string);
    // The text from begin up to end, stopping once it holds max units (-1: no limit). Without a
    // layout of its own the object's first layout evaluates the fields.
    CString VisitRange(CLogPos begin, CLogPos end, int max = -1);
    CString VisitRange(const CLogRange& range, int max = -1) { return VisitRange(range.gbegin(), range.gend(), max); }
    // The word at the position; on a paragraph end the word before it.
    CString VisitWord(CLogPos position, int max = -1);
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
