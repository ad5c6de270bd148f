// The main of a benchmark program once its environment is set: starts the engine and runs the
// benchmarks the arguments select.
#pragma once

#include "model/Module.h"

#include <benchmark/benchmark.h>

namespace Bench {

inline int RunBenchmarks(int argc, char** argv) {
    Vantri::InitModule();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Bench
