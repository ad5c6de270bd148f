// Everything a file needs to store or read: binary archives, property trees, variants and the
// common library's schema helpers (ZKFF). Included by the persistence code, not by every class.
#pragma once

#include "base/PersistFwd.h"
#include "common/FF.h"
#include "kernel/ClassProperty.h"
#include "kernel/PropHandler.h"
#include "kernel/Variant.h"
#include "win/Archive.h"

namespace Vantri {
using Platform::AfxReadStringLength;
using Platform::AfxWriteStringLength;
using Platform::ArchiveLoadHook;
using Platform::GetArchiveLoadHook;
using Platform::SetArchiveLoadHook;
namespace ArchiveBytes = Platform::ArchiveBytes;
namespace ZKFF = Platform::ZKFF;
} // namespace Vantri
