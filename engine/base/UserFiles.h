// File names and the user's own data files: where they live and the configurable files kept there.
#pragma once

#include "common/AppUserFile.h"
#include "common/ConfigurableFile.h"
#include "common/FileName.h"

namespace Vantri {
using Platform::ZKAppUserFile;
using Platform::ZKConfigurableFile;
using Platform::ZKFileName;
} // namespace Vantri
