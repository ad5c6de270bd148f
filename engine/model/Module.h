// The engine's start-up. InitModule makes every persistent class known by its name, makes the
// selecters that the delete, backspace and select-all commands share, registers the engine's
// clipboard formats and chooses the resource module, once per process. The shared library runs
// it when it is loaded; a host of the static library calls it before anything else. Calling it
// again, from any thread, waits for the first run and then does nothing.
#pragma once

#include "base/Clipboard.h"

namespace Vantri {

// A failed registration throws; the next call tries again.
void InitModule();
// The runs of InitModule that completed in this process: 0 before, 1 after.
int GetModuleInitCount();

// "Morvek Vantri Engine of " and the build's date and time as the compiler writes them
// ("Mar  5 2024 13:07:42").
const char* GetDllVersionName();

// The engine's clipboard formats: "MorvekVantriArchive", which the archive and XHTML exporters
// and the archive importer share, and "Rich Text Format".
CLIPFORMAT GetArchiveClipboardFormat();
CLIPFORMAT GetRtfClipboardFormat();

} // namespace Vantri
