// CRtfFont: one entry of an RTF font table, as the RTF formats and the character deltas read it:
// a face, a character set, a pitch-and-family byte and a PANOSE classification (a family type of
// 0 means not classified). A plain value, copied memberwise.
#pragma once

#include "base/Fonts.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;

class CRtfFont {
public:
    // RTF's default font: "Times New Roman", character set 0, roman family with variable pitch.
    CRtfFont() : m_face(u"Times New Roman"), m_pitchAndFamily(0x12) {}
    CRtfFont(const CString& face, BYTE charSet, BYTE pitchAndFamily)
        : m_face(face), m_charSet(charSet), m_pitchAndFamily(pitchAndFamily) {}
    // The face up to its terminator, or all 32 units of a face that has none.
    explicit CRtfFont(const LOGFONTW& lf)
        : m_face(FaceOf(lf)), m_charSet(lf.lfCharSet), m_pitchAndFamily(lf.lfPitchAndFamily) {}

    // Whether the two sets name the same font: face (case-sensitive), character set, pitch and
    // family, and the same PANOSE attribute object.
    static bool Matches(const CGlyphAtts& a, const CGlyphAtts& b);
    // Whether the set has each of those the delta sets; a delta that sets none matches.
    static bool Matches(const CGlyphAtts& atts, const CGlyphAttsDelta& delta);

    static CString FaceOf(const LOGFONTW& lf) {
        int length = 0;
        while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
            ++length;
        return CString(lf.lfFaceName, length);
    }

    CString m_face;
    BYTE m_charSet = 0;
    BYTE m_pitchAndFamily = 0;
    PANOSE m_panose{};
};

} // namespace Vantri
