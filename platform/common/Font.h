// ZKFont: character sets of fonts; ZKFontDC: the measuring context the font services use.
#pragma once

#include "win/Gdi.h"
#include "win/WinTypes.h"

namespace Platform {

class ZKFont {
public:
    // The Windows code page of a character set (the symbol set answers 42, DEFAULT_CHARSET the
    // ANSI setting); 0, meaning none, for a number that is not a character set byte.
    static int CharsetToCodePage(int charSet);
};

// A memory context on the screen with the font of a description selected, as GDI measures; the
// previous font is put back and the context and the font are deleted when it goes.
class ZKFontDC {
public:
    explicit ZKFontDC(const LOGFONTW& lf);
    ~ZKFontDC();
    ZKFontDC(const ZKFontDC&) = delete;
    ZKFontDC& operator=(const ZKFontDC&) = delete;

    HDC GetDC() const { return m_dc; }
    // The font was made and selected.
    bool IsValid() const { return m_previous != nullptr; }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

} // namespace Platform
