// The shared library's start at load; the static library leaves InitModule to its host. Built
// into the shared library alone, and linked last, so that every other static of the library is
// made before it runs.
#include "model/Module.h"

#include <cstdio>
#include <exception>

namespace {

[[gnu::constructor]] void StartModule() {
    try {
        Vantri::InitModule();
    } catch (const std::exception& e) {
        // Nothing can fail a load from here; the host's own call to InitModule tries again.
        std::fprintf(stderr, "Vantri: start-up failed: %s\n", e.what());
    }
}

} // namespace
