#include "editing/UndoRange.h"

#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

CUndoRange::CPos::CPos(const CLogPos& position)
    : paragraph(position.HasPosition() ? position.GetParagraph()->GetIndex() : -1), glyph(position.GetIGlyph()) {}

CUndoRange::CUndoRange(const CLogPos& begin, const CLogPos& end, bool smart)
    : m_smartWord(smart), m_vantri(begin.GetVantri()), m_begin(begin), m_end(end) {}

CUndoRange::CUndoRange(const CSelection* selection, int index)
    : m_smartWord(selection->IsSmartWord(index)),
      m_vantri(selection->GetVantri(index)),
      m_layout(selection->GetLayout(index)),
      m_begin(selection->gbegin(index)),
      m_end(selection->gend(index)) {}

} // namespace Vantri
