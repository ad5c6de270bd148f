// The shared attribute pools under threads: ApplyToCopy on a default style sheet's sets with 50
// deltas, every call finding its set in the pool, at 1, 2, 4 and 8 threads. Argument 0 gives every
// thread the same 50 values, 1 gives each thread 50 of its own. Read items_per_second: the work
// all threads do together; the 1-thread time is the cost of one hit.
#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "model/Factory.h"
#include "model/Unit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Vantri;

constexpr int c_values = 50;

const CStyleSheet& Sheet() {
    static const Kernel::CPtr<CStyleSheet> sheet = [] {
        Kernel::CPtr<CStyleSheet> made = new CStyleSheet(CFactory::GetDefault());
        made->SetToDefault(nullptr, CUnit());
        made->CreateDefaultAtts(nullptr, nullptr, nullptr);
        return made;
    }();
    return *sheet;
}

// The first value of a thread's 50: the same for all threads, or a range of the thread's own.
int FirstValue(const benchmark::State& state, bool own, int base) {
    return own ? base + 1000 * (state.thread_index() + 1) : base;
}

template <class Atts, class DeltaOf>
void ApplyToCopies(benchmark::State& state, const Atts* source, DeltaOf deltaOf) {
    const bool own = state.range(0) != 0;
    std::vector<decltype(deltaOf(0))> deltas;
    for (int i = 0; i < c_values; ++i)
        deltas.push_back(deltaOf(FirstValue(state, own, 200) + 2 * i));
    // Held through the run, so every timed call finds its set and no sweep takes one.
    std::vector<Kernel::CValuePtr<Atts>> held;
    for (const auto& delta : deltas)
        held.push_back(source->ApplyToCopy(delta.get()));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(source->ApplyToCopy(deltas[next].get()).get());
        next = next + 1 == deltas.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}

void BM_GlyphApplyToCopy(benchmark::State& state) {
    ApplyToCopies(state, Sheet().GetDefaultGlyphAtts(), [](int height) { return Delta(GlyphInt::Height, height); });
}

void BM_ParaApplyToCopy(benchmark::State& state) {
    ApplyToCopies(state, Sheet().GetDefaultParaAtts(), [](int indent) { return Delta(ParaInt::LeftIndent, indent); });
}

void SharedAndOwnValues(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1)->ThreadRange(1, 8)->UseRealTime();
}

BENCHMARK(BM_GlyphApplyToCopy)->Apply(SharedAndOwnValues);
BENCHMARK(BM_ParaApplyToCopy)->Apply(SharedAndOwnValues);

} // namespace
