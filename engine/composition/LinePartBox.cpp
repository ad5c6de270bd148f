/*
 * Answers where text may start in a box and whether it fits, asking the owning shape for its edge
 * and start indent.
 */
#include "composition/LinePartBox.h"

#include "composition/LineShape.h"
#include "layout/Geometry.h"

#include <cstdint>

namespace Vantri {

bool CLinePartBox::IsFirstToTakeText() const {
    for (const CLinePartBox& box : m_shape->GetPartBoxes()) {
        // Reaching this box means that no box to its left took text; empty ones are passed over.
        if (&box == this)
            return true;
        if (box.GetLinePart() != nullptr)
            return false;
    }
    return true;
}

int CLinePartBox::GetIndent() const {
    std::int64_t indent = std::int64_t(m_left) - m_shape->GetLeftEdge();
    if (IsFirstToTakeText())
        indent += m_shape->GetStartIndent();
    return SaturateToInt(indent);
}

bool CLinePartBox::HasWidth() const {
    const std::int64_t start = IsFirstToTakeText() ? m_shape->GetStartIndent() : 0;
    return std::int64_t(m_right) >= std::int64_t(m_left) + start;
}

} // namespace Vantri
