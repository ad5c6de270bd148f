// The main of a benchmark program once its environment is set: starts the engine and runs the
// benchmarks the arguments select.
#pragma once

#include "model/Module.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>

namespace Bench {

inline int RunBenchmarks(int argc, char** argv) {
    // Memory freed stays in the process, as in a program that has been running a while: every
    // iteration then measures the work of a step, not whether the allocator happened to give its
    // pages back to the system, which the next iteration would touch again (several
    // microseconds a page on a virtual machine). A process's first document pays that on top.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    Vantri::InitModule();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Bench
