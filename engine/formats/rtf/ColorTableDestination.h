// RtfImport::CColorTableDestination: the RTF colour table, one colour per ';' into the importer's
// table. An entry that leaves a channel unset is the automatic colour (0xFFFFFFFF). The next
// index is never reset, so a second colour table continues the first.
#pragma once

#include "formats/rtf/RtfDestination.h"

#include <vector>

namespace Vantri::RtfImport {

class CColorTableDestination : public CDestination {
public:
    // The table is not owned; it grows with 0 entries up to the next index.
    explicit CColorTableDestination(std::vector<COLORREF>* table);

    void Write(WCHAR character) override;

private:
    void ResetChannels() { m_red = m_green = m_blue = -1; }

    std::vector<COLORREF>* m_table;
    // -1 while unset.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    int m_next = 0;
};

} // namespace Vantri::RtfImport
