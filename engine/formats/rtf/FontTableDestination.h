// RtfImport::CFontTableDestination: the RTF font table, one font per ';' into the import's
// CRtfFontTable. An entry whose group ends before its ';' is lost. Faces written under a
// script-specific name (a family followed by "Cyr" or "(Greek)") are stored under the installed
// family they name.
// RtfImport::CPanoseDestination: an entry's PANOSE classification, ten bytes as twenty hex digits.
#pragma once

#include "base/Fonts.h"
#include "formats/rtf/RtfDestination.h"

#include <memory>

namespace Platform {
class ZKInstalledFonts;
}

namespace Vantri {
using Platform::ZKInstalledFonts;
} // namespace Vantri

namespace Vantri::RtfImport {

class CPanoseDestination;
class CRtfFontTable;

class CFontTableDestination : public CDestination {
public:
    // The table is not owned.
    explicit CFontTableDestination(CRtfFontTable* table);
    ~CFontTableDestination() override;

    void Write(WCHAR character) override;
    // Also reached at the end of each entry's group: what was not committed is dropped.
    void Close() override { Reset(); }

    void SetPanose(const PANOSE& panose) { m_panose = panose; }

private:
    void Commit();
    void Reset();
    // "<family> Cyr" becomes the family when only the family is installed; a style word such as
    // "Black" after the family is part of the name and stays.
    void RepairFaceName();
    bool IsInstalled(const CString& face);

    CRtfFontTable* m_table;
    int m_number = 0;
    int m_family = 0;
    int m_charSet = DEFAULT_CHARSET;
    int m_pitch = 0;
    CString m_face;
    PANOSE m_panose{};
    Kernel::CPtr<CPanoseDestination> m_panoseDestination;
    // Read on the first repair: listing the installed fonts is slow and they do not change
    // during an import, for which this destination lives.
    std::unique_ptr<Platform::ZKInstalledFonts> m_installed;
};

class CPanoseDestination : public CDestination {
public:
    // The font-table destination is not owned; it holds this one.
    explicit CPanoseDestination(CFontTableDestination* fontTable) : m_fontTable(fontTable) {}

    void Write(WCHAR character) override;
    // Twenty characters give the font-table destination its PANOSE, any other length nothing.
    void Close() override;

private:
    CFontTableDestination* m_fontTable;
    CString m_text;
};

} // namespace Vantri::RtfImport
