/*
 * Builds ranges of composed text from iterators of a part, from paragraphs or from logical
 * positions, clips them to the client columns and turns them back into logical ranges. Ends that
 * have no composed place fall back on the layout's composed end, or on the other end. Code here
 * that moves an end sets m_empty again afterwards, since the queries trust that flag without
 * comparing the ends.
 */
#include "layout/LayRange.h"

#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"

#include <utility>

namespace Vantri {

namespace {

// Index 0 of the paragraph's first part in the layout; no position when it has none.
CLayPos StartOf(const CLayout* layout, const CParagraph* paragraph) {
    CLinePart* first = paragraph != nullptr ? paragraph->GetFirstLine(layout) : nullptr;
    return first != nullptr ? CLayPos(first, 0) : CLayPos();
}

} // namespace

CLayRange::CLayRange(const CLinePart* line, const_iterator first, const_iterator last)
    : CLayRange(CLayPos(line, first), CLayPos(line, last)) {
    m_empty = first == last;
}

CLayRange::CLayRange(const CLayout* layout, const CParagraph* first, const CParagraph* last) {
    if (layout == nullptr)
        return;
    // The end is settled before the begin because the begin falls back on it: when the first
    // paragraph has no parts yet, the range is empty at its end.
    m_end = StartOf(layout, last);
    if (!m_end.HasPosition())
        m_end = layout->GetComposedEnd();
    m_begin = StartOf(layout, first);
    if (!m_begin.HasPosition())
        m_begin = m_end;
    m_empty = m_begin == m_end;
}

CLayRange::CLayRange(const CLayout* layout, CParagraph* paragraph, CLogPos::iterator first, CLogPos::iterator last) {
    // A position past the paragraph's last glyph is the start of the next one, or in the last
    // paragraph its last glyph, as the paragraph's end gives it.
    const auto at = [paragraph](CLogPos::iterator it) {
        return it == paragraph->end() ? paragraph->gend() : CLogPos(paragraph, it);
    };
    Set(layout, at(first), at(last));
}

void CLayRange::Set(const CLayout* layout, const CLogPos& begin, const CLogPos& end) {
    if (layout == nullptr) {
        clear();
        return;
    }
    // The layout counts a paragraph as composed only when its index is below the compositor's
    // current one. A position in the paragraph now being composed therefore goes to the composed
    // end.
    const auto composed = [layout](const CLogPos& position) {
        return position.GetParagraph() != nullptr && layout->IsComposed(position.GetParagraph());
    };
    m_end = composed(end) ? CLayPos(layout, end) : layout->GetComposedEnd();
    m_begin = composed(begin) ? CLayPos(layout, begin) : m_end;
    // Logical positions may come in either order. A missing position compares as the greater one,
    // so it ends up as the end.
    if (m_end < m_begin)
        std::swap(m_begin, m_end);
    m_empty = m_begin == m_end;
}

void CLayRange::ClipToClientColumns() {
    // Looking at the end alone is enough in an ordered range: if the end is in a client column,
    // the begin is not in an overflow column.
    const CColumn* column = m_end.GetColumn();
    if (column == nullptr || !column->IsOverflow())
        return;
    const CLayout* layout = m_begin.GetLayout();
    m_end = layout != nullptr ? layout->GetClientEnd() : CLayPos();
    if (m_begin.IsOverflow())
        m_begin = m_end;
    m_empty = m_begin == m_end;
}

bool CLayRange::Contains(const CLinePart* line, const_iterator state) const {
    if (m_empty || line == nullptr || line->GetLayout() != m_begin.GetLayout())
        return false;
    // An iterator at the end of its part becomes index 0 of the next part here, and is judged as
    // that position.
    const CLayPos position(line, state);
    return !(position < m_begin) && position < m_end;
}

bool CLayRange::InRange(const CLayPos& position, const CLinePart* line, const_iterator first, const_iterator last) {
    if (position.GetLine() != line)
        return false;
    const int index = position.GetIndex();
    return index >= first - line->begin() && index < last - line->begin();
}

CLayRange::const_iterator CLayRange::GetRunEnd(const CLinePart* line, const_iterator first,
                                              const_iterator last) const {
    // An empty run has to leave here, because std::next below needs a state to step over. For a
    // run over states 4 to 10 and a range that begins at 7 the answer is 7; asked again from 7,
    // the run is cut only by the range's end. The begin is tried first, since it is the earlier
    // cut.
    if (m_empty || first == last)
        return last;
    // Strictly inside: a range that begins at the run's first state does not cut it.
    if (InRange(m_begin, line, std::next(first), last))
        return line->begin() + m_begin.GetIndex();
    if (InRange(m_end, line, std::next(first), last))
        return line->begin() + m_end.GetIndex();
    return last;
}

CLogRange CLayRange::GetLogRange() const {
    const CLogPos begin = m_begin.GetLogPos();
    const CLogPos end = m_end.GetLogPos();
    // Positions in layout order need not be in logical order where a part has its own map. A begin
    // without a position also goes to the second place.
    if (begin.HasPosition() && begin < end)
        return CLogRange(begin, end);
    return CLogRange(end, begin);
}

} // namespace Vantri
