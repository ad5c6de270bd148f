// The file interface the readers and writers take, declared in full. The memory files are in
// MemFiles.h.
#pragma once

#include "win/File.h"

namespace Vantri {
using Platform::CFile;
} // namespace Vantri
