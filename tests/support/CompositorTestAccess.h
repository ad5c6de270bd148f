// Stands in for composition, which the model and layout tests do not need: it marks how far a
// compositor got, so that uncomposition has something to throw away.
#pragma once

#include "composition/Compositor.h"

namespace Vantri {

class CCompositorTestAccess {
public:
    static void ComposedTo(CCompositor* compositor, int paragraph) { compositor->m_currentParagraph = paragraph; }
};

} // namespace Vantri
