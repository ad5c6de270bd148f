/*
 * Moves a text position off glyphs that the layout does not let the user select, and tells whether
 * a position is the first selectable one in its paragraph or in the text. Backward scans are
 * preferred, with a forward scan as the fallback. Without a layout every position counts as
 * selectable.
 */
#include "layout/SelectPos.h"

#include "layout/Layout.h"
#include "model/Paragraph.h"

namespace Vantri {

bool CSelectPos::IsSelectable(const CLogPos& position) const {
    return m_layout == nullptr || !position.HasPosition() || m_layout->IsSelectable(position.GetGlyphState());
}

CLogPos CSelectPos::FindSelectableBefore() const {
    CParagraph* paragraph = m_position.GetParagraph();
    int index = m_position.GetIGlyph();
    while (paragraph != nullptr) {
        while (--index >= 0) {
            const CLogPos candidate(paragraph, index);
            if (IsSelectable(candidate))
                return candidate;
        }
        paragraph = paragraph->GetPrevParagraph();
        // The index starts one past the last glyph because the inner loop lowers it first; an
        // empty paragraph is passed over.
        if (paragraph != nullptr)
            index = paragraph->size();
    }
    return CLogPos();
}

void CSelectPos::StepBack() {
    if (!m_position.HasPosition())
        return;
    // With glyphs 0 and 1 unselectable, stepping back from a selectable 2 reaches 1, finds nothing
    // before it and returns forwards to 2.
    --m_position;
    SkipUnselectable();
}

void CSelectPos::SkipUnselectable() {
    if (m_layout == nullptr || !m_position.HasPosition() || IsSelectable())
        return;
    // One scan back; only a run at the very start of the text is left forwards.
    const CLogPos before = FindSelectableBefore();
    if (before.HasPosition())
        m_position = before;
    else
        SkipUnselectableForward();
}

void CSelectPos::SkipUnselectableForward() {
    if (m_layout == nullptr)
        return;
    // The end of the text stops the scan even when it is not selectable, so the position is not
    // advanced past it.
    while (m_position.HasPosition() && !IsSelectable() && !m_position.IsVantriEnd())
        ++m_position;
}

bool CSelectPos::IsParagraphStart() const {
    if (m_position.GetIGlyph() == 0)
        return true;
    if (m_layout == nullptr || !m_position.HasPosition())
        return false;
    // If glyphs 0 and 1 are unselectable, position 2 still counts as the paragraph start.
    for (int index = m_position.GetIGlyph() - 1; index >= 0; --index) {
        if (IsSelectable(CLogPos(m_position.GetParagraph(), index)))
            return false;
    }
    return true;
}

bool CSelectPos::IsVantriStart() const {
    if (m_position.IsVantriStart())
        return true;
    if (m_layout == nullptr || !m_position.HasPosition())
        return false;
    return !FindSelectableBefore().HasPosition();
}

} // namespace Vantri
