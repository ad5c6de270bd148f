// The critical section and the scoped lock the engine takes it through.
#pragma once

#include "common/CriticalSection.h"
#include "common/RecursiveLock.h"

namespace Vantri {
using Platform::ZKCriticalSection;
using Platform::ZKRecursiveLock;
} // namespace Vantri
