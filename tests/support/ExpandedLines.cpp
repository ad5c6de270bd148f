/*
 * Reduces each layout state of a line to one character and adds the markers for layout-only runs
 * and hidden states while walking the line once.
 */
#include "support/ExpandedLines.h"

#include "model/glyphs/Glyph.h"

namespace TestSupport {

using namespace Vantri;

namespace {

// Only the first unit of a glyph's text is shown, and a glyph without text shows as '?'.
char16_t Shown(const CGlyph* glyph) {
    if (glyph->IsParagraphEnd())
        return u'¶';
    if (glyph->AsField() != nullptr)
        return u'§';
    switch (glyph->GetBreakType()) {
    case Break::Line:
        return u'↵';
    case Break::None:
        break;
    default:
        return u'⇣';
    }
    const CString text = glyph->AsCString();
    const char16_t c = text.IsEmpty() ? u'?' : text.view()[0];
    return c == u'\t' ? u'→' : c == u'\u00A0' ? u'°' : c;
}

} // namespace

std::u16string Render(const CLinePart& line) {
    std::u16string text;
    bool inLayoutOnly = false;
    for (const CLayGlyphState& state : line) {
        // True only where the kind of state changes, so a run gets one pair of brackets: logical
        // a, layout-only b and c, logical d give "a[bc]d".
        if (!state.IsLogical() != inLayoutOnly) {
            inLayoutOnly = !inLayoutOnly;
            text += inLayoutOnly ? u'[' : u']';
        }
        text += Shown(state.GetGlyph());
        if (state.Get(GlyphBool::IsHidden))
            text += u'~';
    }
    if (inLayoutOnly)
        text += u']';
    return text;
}

} // namespace TestSupport
