// The engine's own string table, in US English.
#pragma once

#include "win/WinTypes.h"

namespace Vantri {

// The text of ids 1 to 151; null for any other id.
const Platform::WCHAR* GetBuiltInString(Platform::UINT id);

} // namespace Vantri
