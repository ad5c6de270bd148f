// The base of the engine's persistent classes. It brings the property-tree interfaces with it;
// a class that only names them in declarations needs no more than this and PersistFwd.h.
#pragma once

#include "common/Object.h"

namespace Vantri {
using Platform::RegisterCommonClasses;
using Platform::ZKObject;
} // namespace Vantri
