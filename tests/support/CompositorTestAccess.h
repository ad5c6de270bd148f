// Stands in for composition, which the model and layout tests do not need: it marks how far a
// compositor got, so that uncomposition has something to throw away.
#pragma once

#include "composition/Compositor.h"

namespace Vantri {

class CCompositorTestAccess {
public:
    static void ComposedTo(CCompositor* compositor, int paragraph) { compositor->m_currentParagraph = paragraph; }
    // The column being filled: its index, or the number of columns once past the last.
    static void FillingColumn(CCompositor* compositor, int column) { compositor->m_currentColumn = column; }
    static void Repeating(CCompositor* compositor, int counter) { compositor->m_repeatCounter = counter; }
    // Auto-fit of width measures lines from one natural end to the next.
    static bool IsNaturalLineEnd(const CLinePart* line) { return CCompositor::IsNaturalLineEnd(line); }
};

} // namespace Vantri
