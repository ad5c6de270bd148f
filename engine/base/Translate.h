// The host's hook that may rename what documents carry (style names, face names...) as they are
// stored and loaded.
#pragma once

#include "common/Translate.h"

namespace Vantri {
using Platform::ZKTranslate;
} // namespace Vantri
