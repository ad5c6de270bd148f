/*
 * Gathers a colour from the red, green and blue keywords and stores it when a ';' arrives, then
 * unsets the channels for the next entry.
 */
#include "formats/rtf/ColorTableDestination.h"

#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"

namespace Vantri::RtfImport {

CColorTableDestination::CColorTableDestination(std::vector<COLORREF>* table) : m_table(table) {
    AddKeyword(u"red", new CGetParam(&m_red, 0));
    AddKeyword(u"green", new CGetParam(&m_green, 0));
    AddKeyword(u"blue", new CGetParam(&m_blue, 0));
}

void CColorTableDestination::Write(WCHAR character) {
    if (character != u';')
        return;
    const COLORREF color = m_red == -1 || m_green == -1 || m_blue == -1
                               ? COLORREF(0xFFFFFFFF)
                               : RGB(BYTE(m_red), BYTE(m_green), BYTE(m_blue));
    ResetChannels();
    if (m_next >= c_maxColors)
        return;
    // The table grows only when it is too short; an entry already there at this index is
    // overwritten.
    if (std::size_t(m_next) >= m_table->size())
        m_table->resize(std::size_t(m_next) + 1, 0);
    (*m_table)[std::size_t(m_next)] = color;
    ++m_next;
}

} // namespace Vantri::RtfImport
