// Shared by the font tests: font descriptions and a measuring context with one font selected.
#pragma once

#include "win/Gdi.h"

#include <algorithm>
#include <string_view>

namespace FontTest {

using Platform::ABC;
using Platform::CreateCompatibleDC;
using Platform::CreateFontIndirectW;
using Platform::DEFAULT_CHARSET;
using Platform::DWORD;
using Platform::DeleteDC;
using Platform::DeleteObject;
using Platform::FW_NORMAL;
using Platform::GGO_METRICS;
using Platform::GLYPHMETRICS;
using Platform::GetCharABCWidthsW;
using Platform::GetCharWidthW;
using Platform::GetGlyphOutlineW;
using Platform::GetTextMetricsW;
using Platform::HDC;
using Platform::HFONT;
using Platform::HGDIOBJ;
using Platform::INT;
using Platform::IdentityMat2;
using Platform::LF_FACESIZE;
using Platform::LOGFONTW;
using Platform::LONG;
using Platform::MAT2;
using Platform::OUT_TT_PRECIS;
using Platform::SelectObject;
using Platform::TEXTMETRICW;
using Platform::UINT;

// Builds a font description with the remaining fields zero. A negative height sets the em size in
// pixels, a positive one the height of the whole cell.
inline LOGFONTW LogFont(std::u16string_view face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
                        LONG width = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    // Longer names are cut to leave one element for the terminator, which is already there because
    // the structure starts zeroed.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return lf;
}

// A memory context with the font selected, restored and deleted as the engine does.
class FontDc {
public:
    // Members are initialised in the order they are declared, so m_old must stay last: selecting
    // needs both the context and the font.
    explicit FontDc(const LOGFONTW& lf)
        : m_dc(CreateCompatibleDC(nullptr)), m_font(CreateFontIndirectW(&lf)), m_old(SelectObject(m_dc, m_font)) {}
    ~FontDc() {
        // The old font goes back first, so that the font is no longer in use when it is deleted.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_font);
    }
    // A copy would delete the same handles twice.
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    HDC dc() const { return m_dc; }
    bool selected() const { return m_old != nullptr; }

    TEXTMETRICW TextMetrics() const {
        // Stays all zeros if the call fails.
        TEXTMETRICW tm{};
        GetTextMetricsW(m_dc, &tm);
        return tm;
    }

    GLYPHMETRICS Glyph(UINT code, UINT format = GGO_METRICS, DWORD* result = nullptr) const {
        GLYPHMETRICS gm{};
        const MAT2 identity = IdentityMat2();
        // No buffer is passed, so by default only the metrics are filled in. Failure shows only in
        // the return value, which callers receive through result.
        const DWORD r = GetGlyphOutlineW(m_dc, code, format, &gm, 0, nullptr, &identity);
        if (result)
            *result = r;
        return gm;
    }

    ABC Abc(UINT ch) const {
        ABC abc{};
        GetCharABCWidthsW(m_dc, ch, ch, &abc);
        return abc;
    }

    INT Width(UINT ch) const {
        // Starts at -1 so that a failed call differs from a width of zero.
        INT width = -1;
        GetCharWidthW(m_dc, ch, ch, &width);
        return width;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

} // namespace FontTest
