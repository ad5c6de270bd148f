// CUndoPos: a position kept as numbers (the flowing-text object, counted, a paragraph index and a
// glyph index), which stays meaningful while commands are undone and redone in order, whatever
// became of the live paragraphs in between. The text records of the commands start from these.
#pragma once

#include "model/LogPos.h"
#include "model/Vantri.h"

namespace Vantri {

class CUndoPos {
public:
    // No position.
    CUndoPos() = default;
    explicit CUndoPos(const CLogPos& position) { *this = position; }
    CUndoPos(const CUndoPos&) = default;
    CUndoPos& operator=(const CUndoPos&) = default;
    // A position without paragraph gives no position.
    CUndoPos& operator=(const CLogPos& position);

    void SetNoPosition();
    bool HasPosition() const { return m_vantri != nullptr; }
    // Resolved in the object; no position without one. An index the text no longer holds is
    // reported: a paragraph outside the object gives no position, a glyph past its paragraph the
    // paragraph's last glyph.
    CLogPos GetLogPos() const;
    CParagraph* GetParagraph() const { return GetLogPos().GetParagraph(); }
    CLogPos::iterator GetIterator() const { return GetLogPos().GetIterator(); }

    CVantri* GetVantri() const { return m_vantri.get(); }
    int GetParagraphIndex() const { return m_paragraph; }
    int GetGlyphIndex() const { return m_glyph; }

    bool operator==(const CUndoPos& other) const {
        return m_vantri == other.m_vantri && m_paragraph == other.m_paragraph && m_glyph == other.m_glyph;
    }
    bool operator!=(const CUndoPos& other) const { return !(*this == other); }

    // The checked resolution that every record of positions shares.
    static CLogPos Resolve(CVantri* vantri, int paragraph, int glyph);

private:
    Kernel::CPtr<CVantri> m_vantri;
    int m_paragraph = -1;
    int m_glyph = -1;
};

} // namespace Vantri
