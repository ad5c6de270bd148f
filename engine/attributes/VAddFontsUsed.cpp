/*
 * Turns visited glyph attributes into LOGFONTW records in the caller's vector. Both visits fill a
 * zeroed record, fix its size in AddSized and pass it to AddFont, which finds a place with
 * IsBefore and leaves it to ZKMappedFont::Matches whether the font there is the same. The vector
 * is not owned and must outlive the visitor.
 */
#include "attributes/VAddFontsUsed.h"
#include "base/Fonts.h"

#include "attributes/GlyphAtts.h"
#include "base/FontMaps.h"

#include <algorithm>

namespace Vantri {

namespace {

// wcsncmp over the face names: by unsigned code unit up to the first difference or terminator.
int CompareFaces(const LOGFONTW& a, const LOGFONTW& b) {
    for (int i = 0; i < LF_FACESIZE; ++i) {
        const WCHAR x = a.lfFaceName[i], y = b.lfFaceName[i];
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    // Names that fill all the units without a terminator and never differ count as equal.
    return 0;
}

void AddSized(CVAddFontsUsed& visitor, LOGFONTW& font) {
    font.lfHeight = 100;
    font.lfWidth = 0;
    visitor.AddFont(font);
}

} // namespace

CVAddFontsUsed::~CVAddFontsUsed() = default;

bool CVAddFontsUsed::IsBefore(const LOGFONTW& a, const LOGFONTW& b) {
    if (const int faces = CompareFaces(a, b); faces != 0)
        return faces < 0;
    if (a.lfWeight != b.lfWeight)
        return a.lfWeight < b.lfWeight;
    // Any nonzero value means italic, so 1 and 255 tie. When just one is zero, the plain
    // comparison puts the upright font first.
    if ((a.lfItalic != 0) != (b.lfItalic != 0))
        return a.lfItalic < b.lfItalic;
    // Otherwise equal fonts can form a circle: set 204 with precision 1 comes before
    // DEFAULT_CHARSET with precision 2, which comes before set 0 with precision 3, yet set 0 comes
    // before set 204.
    if (a.lfCharSet != b.lfCharSet && a.lfCharSet != DEFAULT_CHARSET && b.lfCharSet != DEFAULT_CHARSET)
        return a.lfCharSet < b.lfCharSet;
    return a.lfOutPrecision < b.lfOutPrecision;
}

void CVAddFontsUsed::VisitGlyphAtts(const CGlyphAtts* atts) {
    LOGFONTW font{};
    atts->FillLogFont(&font, true);
    AddSized(*this, font);
}

void CVAddFontsUsed::VisitGlyphAttsDelta(const CGlyphAttsDelta* delta) {
    if (delta == nullptr || !delta->Contains(GlyphString::FontFace))
        return;
    LOGFONTW font{};
    delta->FillLogFont(&font);
    AddSized(*this, font);
}

void CVAddFontsUsed::AddFont(const LOGFONTW& font) {
    // A lower bound by hand: the order only guarantees that the search ends.
    std::size_t low = 0, high = m_fonts->size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (IsBefore((*m_fonts)[middle], font))
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_fonts->size() && ZKMappedFont::Matches((*m_fonts)[low], font))
        return;
    m_fonts->insert(m_fonts->begin() + std::ptrdiff_t(low), font);
}

void CVAddFontsUsed::RemoveFontsAvailable(const ZKFontMap& fontMap) {
    std::erase_if(*m_fonts, [&](const LOGFONTW& font) { return fontMap.IsInstalled(font); });
}

} // namespace Vantri
