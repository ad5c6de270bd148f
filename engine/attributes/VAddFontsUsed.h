// CVAddFontsUsed: collects the fonts that the visited text uses into the caller's vector, kept in
// the used-font order without duplicates; RemoveFontsAvailable then leaves only the fonts that
// this machine lacks.
#pragma once

#include "attributes/AttsVisitor.h"
#include "win/Gdi.h"

#include <vector>

namespace Platform {
class ZKFontMap;
}

namespace Vantri {

class CVAddFontsUsed : public CAttsVisitor {
public:
    explicit CVAddFontsUsed(std::vector<LOGFONTW>* fonts) : m_fonts(fonts) {}
    CVAddFontsUsed(const CVAddFontsUsed&) = default;
    ~CVAddFontsUsed() override;

    // Heights and widths are fixed before a font is added, so they never count.
    void VisitGlyphAtts(const CGlyphAtts* atts) override;
    // Only a delta that sets the face adds a font.
    void VisitGlyphAttsDelta(const CGlyphAttsDelta* delta) override;

    // Inserted at its place in the order, unless the font there is the same font.
    void AddFont(const LOGFONTW& font);
    void RemoveFontsAvailable(const ZKFontMap& fontMap);

    // The used-font order: face (first 32 units), weight, italic, character set (DEFAULT_CHARSET
    // matching every other), output precision. Not a strict weak order, because of the character
    // set rule: nothing that needs one may be given it.
    static bool IsBefore(const LOGFONTW& a, const LOGFONTW& b);

private:
    std::vector<LOGFONTW>* m_fonts;
};

} // namespace Vantri
