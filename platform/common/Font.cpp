/*
 * Turns character set numbers into code pages and holds a font selected in a memory context for
 * measuring.
 */
#include "common/Font.h"

#include "win/CodePage.h"

namespace Platform {

int ZKFont::CharsetToCodePage(int charSet) {
    // Tested before the narrowing: 256 would become 0, another character set.
    if (charSet < 0 || charSet > 0xFF)
        return 0;
    return int(Platform::CharsetToCodePage(BYTE(charSet)));
}

ZKFontDC::ZKFontDC(const LOGFONTW& lf)
    : m_dc(CreateCompatibleDC(nullptr)), m_font(CreateFontIndirectW(&lf)), m_previous(SelectObject(m_dc, m_font)) {}

ZKFontDC::~ZKFontDC() {
    // GDI does not delete a font properly while it is selected, so it is deselected first.
    if (m_previous != nullptr)
        SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_font);
}

} // namespace Platform
