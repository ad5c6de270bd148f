// Clipboard formats: the standard text formats and the registered ones.
#pragma once

#include "win/Clipboard.h"

namespace Vantri {
using Platform::CF_TEXT;
using Platform::CF_UNICODETEXT;
using Platform::CLIPFORMAT;
using Platform::RegisterClipboardFormatW;
} // namespace Vantri
