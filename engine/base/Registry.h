// The application registry: a hive of keys and values, and the application's two hives, the
// user's and the machine's.
#pragma once

#include "common/AppRegistry.h"
#include "common/Registry.h"

namespace Vantri {
using Platform::ZKAppRegistry;
using Platform::ZKRegistry;
} // namespace Vantri
