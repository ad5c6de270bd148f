// RtfImport::CRtfFontTable: the fonts an RTF import has read, by their number, and the default
// font that numbers outside the table stand for. Font numbers are sparse, so the table is a map;
// it holds at most c_maxFonts numbers, further new ones are dropped.
#pragma once

#include "attributes/RtfFont.h"
#include "formats/rtf/RtfLimits.h"

#include <map>

namespace Vantri::RtfImport {

class CRtfFontTable {
public:
    int GetDefaultNumber() const { return m_defaultNumber; }
    // Only the number: a font stored under it from now on becomes the default.
    void SetDefaultNumber(int number) { m_defaultNumber = number; }
    const CRtfFont& GetDefaultFont() const { return m_defaultFont; }

    // Replaces an entry of the number.
    void Set(int number, const CRtfFont& font) {
        const auto found = m_fonts.find(number);
        if (found != m_fonts.end())
            found->second = font;
        else if (int(m_fonts.size()) < c_maxFonts)
            m_fonts.emplace(number, font);
        else
            return;
        if (number == m_defaultNumber)
            m_defaultFont = font;
    }

    // Null for a number that names no font.
    const CRtfFont* Find(int number) const {
        const auto found = m_fonts.find(number);
        return found != m_fonts.end() ? &found->second : nullptr;
    }

    int GetCount() const { return int(m_fonts.size()); }

private:
    int m_defaultNumber = 0;
    CRtfFont m_defaultFont;
    std::map<int, CRtfFont> m_fonts;
};

} // namespace Vantri::RtfImport
