// Listeners by event id (the event router) and the callbacks and argument wrappers they take.
#pragma once

#include "common/EventRouter.h"

namespace Vantri {
using Platform::ZKArgWrapper;
using Platform::ZKArgWrapper1;
using Platform::ZKCallbackR1;
using Platform::ZKEventRouter;
} // namespace Vantri
