// RtfImport::CListAttDestination: the paragraph numbering of older RTF writers, "\pn", as a list
// level (CListAtt) set as level 0 of the paragraph's list: bullet or number, the number format and
// start, the text before and after the number, and the formatting of that text. A numbered level
// that differs from the one of the paragraph before starts the numbering again. Every field left
// unset leaves the level's default.
#pragma once

#include "formats/rtf/RtfDestination.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

class CFactory;
class CGlyphAttsDelta;

namespace RtfImport {

class CListAttDestination : public CDestination {
public:
    // The factory, the sink's, is not owned; it makes the colour of the text.
    explicit CListAttDestination(CFactory* factory);

    // Also at the end of each group inside the numbering that does not leave it.
    void Close() override;

private:
    void Reset();
    Kernel::CPtr<CGlyphAttsDelta> MakeGlyphDelta() const;
    CGlyphString MakeText() const;

    CFactory* m_factory;
    // ParaList::Type.
    int m_kind = 0;
    // Underline::Type; 10 while unset.
    int m_underline = 0;
    // -1 while unset, as every int below.
    int m_bold = -1;
    int m_italic = -1;
    int m_allCaps = -1;
    int m_smallCaps = -1;
    int m_strikeOut = -1;
    int m_color = -1;
    int m_font = -1;
    // Half points.
    int m_fontSize = -1;
    // Twips.
    int m_indent = -1;
    int m_start = -1;
    // NumberFormat::Type.
    int m_format = 0;
    CGlyphString m_textBefore;
    CGlyphString m_textAfter;
};

} // namespace RtfImport
} // namespace Vantri
