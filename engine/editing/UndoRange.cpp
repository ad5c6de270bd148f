#include "editing/UndoRange.h"

#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

CUndoRange::CPos::CPos(const CLogPos& position)
    : paragraph(position.HasPosition() ? position.GetParagraph()->GetIndex() : -1), glyph(position.GetIGlyph()) {}

CUndoRange::CUndoRange(const CLogPos& begin, const CLogPos& end, bool smart)
    : m_smartWord(smart), m_vantri(begin.GetVantri()), m_begin(begin), m_end(end) {}

CUndoRange::CUndoRange(const CSelection::CRange* range)
    : m_smartWord(range != nullptr && range->smartWord),
      m_vantri(range != nullptr ? range->GetVantri() : nullptr),
      m_layout(range != nullptr ? range->GetLayout() : nullptr),
      m_begin(range != nullptr ? range->gbegin() : CLogPos()),
      m_end(range != nullptr ? range->gend() : CLogPos()) {}

void CUndoRange::Assign(const CSelection::CRange& range) {
    m_smartWord = range.smartWord;
    if (CVantri* vantri = range.GetVantri(); vantri != m_vantri.get())
        m_vantri = vantri;
    if (CLayout* layout = range.GetLayout(); layout != m_layout.get())
        m_layout = layout;
    m_begin = CPos(range.gbegin());
    m_end = CPos(range.gend());
}

} // namespace Vantri
