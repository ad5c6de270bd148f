// ZKMappedFont: one entry of a font map (common/FontMap.h): a face name as documents ask for it,
// its PANOSE classification when known, and the installed face that stands in for it.
#pragma once

#include "win/Gdi.h"
#include "win/String.h"

namespace Platform {

class ZKMappedFont {
public:
    ZKMappedFont() = default;
    ZKMappedFont(const CString& face, const CString& installedFace, const PANOSE& panose = PANOSE{});

    const CString& GetFace() const { return m_face; }
    const CString& GetInstalledFace() const { return m_installedFace; }
    const PANOSE& GetPanose() const { return m_panose; }

    // Whether two descriptions name the same font: the same face name ignoring case, the same
    // weight, both italic or both upright, and the same character set unless one of them is
    // DEFAULT_CHARSET. Size, width, decoration, precision and pitch do not count.
    static bool Matches(const LOGFONTW& a, const LOGFONTW& b);
    // The face name of a description: up to its terminator, at most LF_FACESIZE units.
    static CString FaceOf(const LOGFONTW& lf);

    friend bool operator==(const ZKMappedFont& a, const ZKMappedFont& b);

private:
    CString m_face;
    CString m_installedFace;
    PANOSE m_panose{};
};

} // namespace Platform
