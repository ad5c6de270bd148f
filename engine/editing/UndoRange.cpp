/*
 * Keeps a range as paragraph and glyph indexes, together with its flowing-text object, layout and
 * smart-word flag. The object is taken from the begin position alone when two positions are given,
 * so both ends must lie in the same one.
 */
#include "editing/UndoRange.h"

#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

// A position without a paragraph gets paragraph index -1, and the test keeps the missing paragraph
// from being dereferenced.
CUndoRange::CPos::CPos(const CLogPos& position)
    : paragraph(position.HasPosition() ? position.GetParagraph()->GetIndex() : -1), glyph(position.GetIGlyph()) {}

CUndoRange::CUndoRange(const CLogPos& begin, const CLogPos& end, bool smart)
    : m_smartWord(smart), m_vantri(begin.GetVantri()), m_begin(begin), m_end(end) {}

// The end is worked out from m_begin, and members are initialised in the order of their
// declaration, so m_begin must be declared before m_end.
CUndoRange::CUndoRange(const CLogPos& begin, const CLogPos& end, CLayout* layout)
    : m_vantri(begin.GetVantri()), m_layout(layout), m_begin(begin), m_end(EndFrom(m_begin, begin, end)) {}

// Reuses the begin's paragraph index when the end is in the same paragraph, which saves looking it
// up again: begin (3, 2) and an end at glyph 9 give (3, 9).
CUndoRange::CPos CUndoRange::EndFrom(const CPos& begin, const CLogPos& beginPos, const CLogPos& end) {
    if (end == beginPos)
        return begin;
    if (end.GetParagraph() == beginPos.GetParagraph())
        return CPos(begin.paragraph, end.GetIGlyph());
    return CPos(end);
}

CUndoRange::CUndoRange(const CSelection::CRange* range) {
    if (range != nullptr)
        Assign(*range);
    else
        m_begin = m_end = CPos(CLogPos());
}

void CUndoRange::Assign(const CSelection::CRange& range) {
    m_smartWord = range.smartWord;
    if (CVantri* vantri = range.GetVantri(); vantri != m_vantri.get())
        m_vantri = vantri;
    if (CLayout* layout = range.GetLayout(); layout != m_layout.get())
        m_layout = layout;
    // A caret's two ends are one position, looked up once.
    if (range.empty()) {
        m_begin = CPos(range.caret.GetLogPos());
        m_end = m_begin;
        return;
    }
    m_begin = CPos(range.gbegin());
    m_end = CPos(range.gend());
}

void CUndoRange::Assign(const CLogPos& begin, const CLogPos& end, CLayout* layout) {
    // Two bare positions carry no smart-word flag, so one left from an earlier range is cleared.
    m_smartWord = false;
    if (CVantri* vantri = begin.GetVantri(); vantri != m_vantri.get())
        m_vantri = vantri;
    if (layout != m_layout.get())
        m_layout = layout;
    m_begin = CPos(begin);
    m_end = EndFrom(m_begin, begin, end);
}

} // namespace Vantri
