// The property session that stored trees are read and written through, and the document that
// owns the objects it handles.
#pragma once

#include "kernel/PropSession.h"

namespace Vantri {
using Platform::IPropSession;
using Platform::IVantriRoot;
} // namespace Vantri
