// CNoteSeparator: what is drawn above one note column: the gap and, above the first note of a
// kind in its container, the separator line. The empty separator has every field 0.
#pragma once

#include "attributes/NoteAtts.h"
#include "base/Geometry.h"

namespace Vantri {

class CNoteSeparator {
public:
    CNoteSeparator() = default;
    CNoteSeparator(const CNoteAtts* atts, const CLineAtt* line, const CRect& area, int lineY)
        : m_atts(const_cast<CNoteAtts*>(atts)), m_line(line), m_area(area), m_lineY(lineY) {}

    const CNoteAtts* GetNoteAtts() const { return m_atts.get(); }
    // None unless the note is the first of its kind in its container.
    const CLineAtt* GetLine() const { return m_line; }
    const CRect& GetArea() const { return m_area; }
    int GetLineY() const { return m_lineY; }
    int GetHeight() const { return m_area.bottom - m_area.top; }

private:
    Kernel::CPtr<CNoteAtts> m_atts;
    const CLineAtt* m_line = nullptr;
    CRect m_area{0, 0, 0, 0};
    int m_lineY = 0;
};

} // namespace Vantri
