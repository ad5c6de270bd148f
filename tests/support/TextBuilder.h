// Builds the text of a flowing-text object from marked text: "fo|o\nba^r" gives the paragraphs
// "foo" and "bar" and the positions named '|' (glyph 2 of the first) and '^' (glyph 2 of the
// second). A line feed ends a paragraph.
#pragma once

#include "model/Vantri.h"

#include <map>
#include <string_view>

namespace TestSupport {

class CMarkedText {
public:
    // Replaces the object's text; the markers name positions and are not text.
    CMarkedText(Vantri::CVantri* vantri, std::u16string_view marked, std::u16string_view markers = u"|^@#");

    const Vantri::CLogPos& operator[](char16_t marker) const { return m_marks.at(marker); }

private:
    std::map<char16_t, Vantri::CLogPos> m_marks;
};

// The paragraphs' text, joined by line feeds, paragraph ends and the end of text left out.
std::u16string TextOf(const Vantri::CVantri& vantri);

} // namespace TestSupport
