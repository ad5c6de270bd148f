// CLogPos: a logical position, a paragraph and the index of a glyph in it. The empty position,
// which text conversion hands to glyphs that stand in no paragraph, has no paragraph and index -1.
#pragma once

namespace Vantri {

class CParagraph;

class CLogPos {
public:
    CLogPos() = default;
    CLogPos(CParagraph* paragraph, int index) : m_paragraph(paragraph), m_index(index) {}

    CParagraph* GetParagraph() const { return m_paragraph; }
    int GetIndex() const { return m_index; }

    friend bool operator==(const CLogPos&, const CLogPos&) = default;

private:
    CParagraph* m_paragraph = nullptr;
    int m_index = -1;
};

} // namespace Vantri
