// CCharAtts: what a font measures for one character or one glyph index, in the logical units of
// the measuring font (COsFontMetrics) or of a character attribute set's height.
#pragma once

#include "base/Fonts.h"
#include "base/Geometry.h"
#include "base/Types.h"
#include "win/Arithmetic.h"

#include <cstddef>
#include <cstring>

namespace Vantri {

struct CCharAtts {
    // How a record was measured.
    enum Source : INT {
        // Through Unicode: by glyph index, or by character when the font covers it. Every
        // glyph-index record.
        c_unicode = 0,
        // Through the font's ANSI code page (a symbol font's byte).
        c_ansi = 1,
        // By character, the font having no glyph of its own for it.
        c_fallback = 2,
    };

    static constexpr UINT c_noGlyph = 0xFFFF;

    // 0 in a glyph-index record.
    WCHAR character = 0;
    // A character record: the index it was measured or looked up under (c_noGlyph for none);
    // a glyph-index record: the index itself.
    UINT glyphIndex = 0;
    INT a = 0;
    UINT b = 0;
    INT c = 0;
    // Above the baseline.
    INT ascent = 0;
    // Below the baseline.
    INT descent = 0;
    INT source = c_unicode;

    INT GetAdvance() const { return SaturateToInt(std::int64_t(a) + std::int64_t(b) + c); }
    // One copy of the three widths as they lie, not three loads merged through the stack.
    ABC GetABC() const {
        ABC abc;
        std::memcpy(&abc, &a, sizeof(abc));
        return abc;
    }

    friend bool operator==(const CCharAtts&, const CCharAtts&) = default;
};

static_assert(offsetof(CCharAtts, b) == offsetof(CCharAtts, a) + offsetof(ABC, abcB) &&
              offsetof(CCharAtts, c) == offsetof(CCharAtts, a) + offsetof(ABC, abcC) && sizeof(ABC) == 12);

} // namespace Vantri
