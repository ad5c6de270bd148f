// The common library's command base, which the engine's commands and the command manager build on.
#pragma once

#include "common/Cmd.h"

namespace Vantri {
using Platform::ZKCmd;
} // namespace Vantri
