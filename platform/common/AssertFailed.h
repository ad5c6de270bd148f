// Consistency reports. A failed check is reported with its message, module word, source word and
// line to an installable handler, whose answer says whether to break into the debugger; the
// caller then takes its fallback path either way.
#pragma once

#include "win/WinTypes.h"

#include <functional>

namespace Platform {

using ZKAssertHandler = std::function<bool(const WCHAR* message, const char* module, const char* file, int line)>;
using ZKDebugBreakHook = std::function<void()>;

// Without a handler: one line to stderr, answer false.
bool ZKAssertFailed(const WCHAR* message, const char* module, const char* file, int line);

// Installs a handler for every thread (an empty one restores the default); answers the one it
// replaces, so a scope can put it back.
ZKAssertHandler ZKSetAssertHandler(ZKAssertHandler handler);

// Nothing by default: there is no debugger to stop in. A host or test may hook it.
void DebugBreak();
ZKDebugBreakHook ZKSetDebugBreakHook(ZKDebugBreakHook hook);

// The engine's one check. The source word and line name the original source positions, not ours;
// the engine writes each pair once, as a CReport (base/Report.h), and passes that:
//     if (!Verify(style != nullptr, c_styleSheetGlyphChain)) return;
// Reports "Verify failed" for module "Vantri" when the condition fails, breaks when the handler
// asks for it, and answers the condition.
bool Verify(bool condition, const char* file, int line);

} // namespace Platform
