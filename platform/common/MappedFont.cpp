/*
 * Holds a font map entry and compares font descriptions by name, weight, slant and character set;
 * Matches reads names through FaceOf.
 */
#include "common/MappedFont.h"

#include <cstring>

namespace Platform {

ZKMappedFont::ZKMappedFont(const CString& face, const CString& installedFace, const PANOSE& panose)
    : m_face(face), m_installedFace(installedFace), m_panose(panose) {}

CString ZKMappedFont::FaceOf(const LOGFONTW& lf) {
    int length = 0;
    // A name that fills all LF_FACESIZE units has no terminator, so the bound ends the scan.
    while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
        ++length;
    return CString(lf.lfFaceName, length);
}

bool ZKMappedFont::Matches(const LOGFONTW& a, const LOGFONTW& b) {
    if (FaceOf(a).CompareNoCase(FaceOf(b)) != 0 || a.lfWeight != b.lfWeight || (a.lfItalic != 0) != (b.lfItalic != 0))
        return false;
    return a.lfCharSet == b.lfCharSet || a.lfCharSet == DEFAULT_CHARSET || b.lfCharSet == DEFAULT_CHARSET;
}

bool operator==(const ZKMappedFont& a, const ZKMappedFont& b) {
    // PANOSE is ten bytes without padding, so memcmp compares just the digits.
    return a.m_face == b.m_face && a.m_installedFace == b.m_installedFace &&
           std::memcmp(&a.m_panose, &b.m_panose, sizeof(PANOSE)) == 0;
}

} // namespace Platform
