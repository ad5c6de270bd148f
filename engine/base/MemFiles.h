// Files in memory: the plain memory file, the one that grows as it is written, and the one whose
// content leaves as a global-memory block for the clipboard.
#pragma once

#include "common/ExpMemFile.h"
#include "win/MemFile.h"
#include "win/SharedFile.h"

namespace Vantri {
using Platform::CMemFile;
using Platform::CSharedFile;
using Platform::ZKExpMemFile;
} // namespace Vantri
