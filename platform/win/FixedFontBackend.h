// A synthetic backend whose numbers are chosen by the test, so measurements are exact.
//
// With the defaults (1000 units to the em) a font of lfHeight -20 measures: ascent 16, descent 4,
// no leading, every advance 10, every ink glyph A 1, B 8, C 1 rising 14 above the baseline,
// average width 10; a blank character that is mapped (the controls U+0009-U+000D, space,
// no-break space, the spaces U+2000-U+200B, U+3000) has GDI's 1 x 1 box. Characters
// firstChar..lastChar are mapped (surrogates excepted), character c to glyph c - firstChar + 1;
// glyph 0 is the default glyph, with the ink box.
//
// Usage in a test:
//     ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
#pragma once

#include "win/FontBackend.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct FixedKernPair {
    char32_t first;
    char32_t second;
    int amount; // font units
};

struct FixedFaceParams {
    std::u16string family = u"Vantri Fixed";
    std::u16string style = u"Regular";
    // Every table value, in font units; DefaultMetrics() below.
    FaceMetrics metrics = DefaultMetrics();
    int advance = 500;
    // The ink box of every glyph that is not blank (y up).
    int inkLeft = 50;
    int inkRight = 450;
    int inkBottom = 0;
    int inkTop = 700;
    std::vector<std::pair<char32_t, int>> advances; // per-character advances
    std::vector<FixedKernPair> kerning;             // in this order
    char32_t firstChar = 0x20;
    char32_t lastChar = 0xFFFD;
    FaceFormat format = FaceFormat::TrueType; // Bitmap: a face without outlines
    bool symbol = false;                      // reports the symbol character set
    // sfnt tables by tag, first character in the high byte ('GSUB' is 0x47535542).
    std::vector<std::pair<DWORD, std::vector<BYTE>>> tables;

    // Ascent 800, descent 200, no line gap (win, typo and hhea alike), average width 500,
    // weight 400, upright, fixed pitch, cap height 700, x-height 500, subscript and superscript
    // 600 x 600 at offsets 100 and 400, strike-out 50 at 300, underline 50 at -100, code pages
    // Latin 1, PANOSE 2 11 5 9 (a monospaced sans serif).
    static FaceMetrics DefaultMetrics();
};

class FixedFontBackend : public FontBackend {
public:
    // One face per entry; a description matches the face of its face name (ignoring case), the
    // nearest weight and the same italic among faces of that name, or the first face.
    explicit FixedFontBackend(std::vector<FixedFaceParams> faces = {FixedFaceParams{}});
    ~FixedFontBackend() override;

    std::shared_ptr<const FontFace> Match(const LOGFONTW& lf) override;
    std::vector<InstalledFace> InstalledFaces() override;

private:
    std::vector<std::shared_ptr<const FontFace>> m_faces;
};

} // namespace Platform
