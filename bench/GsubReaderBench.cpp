// Reading EB Garamond 12 Regular's GSUB table into rule records, against the reference of only
// fetching the table's bytes (the two GetFontData calls): the ratio is what the reading costs
// beyond the copy. Each iteration is a font met for the first time (a new reader, new caches).
#include "common/Font.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/OpenTypeGSubParser.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Vantri;

LOGFONTW Garamond() {
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 400;
    const char16_t face[] = u"EB Garamond 12";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return lf;
}

void BM_GsubReadEbGaramond(benchmark::State& state) {
    const ZKFontDC context(Garamond());
    std::size_t records = 0;
    for (auto _ : state) {
        CGlyphSubstitutionRules rules;
        COpenTypeGSubParser parser(&rules, context.GetDC(), CString(u"EB Garamond 12"));
        parser.Parse();
        records = rules.GetRecords().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
}

// The reference: the table's bytes and the character map, nothing read.
void BM_GsubReferenceFetchBytes(benchmark::State& state) {
    const ZKFontDC context(Garamond());
    const ZKTrueTypeUnicodeCMap map(context.GetDC());
    for (auto _ : state) {
        CGlyphSubstitutionRules rules;
        COpenTypeGSubParser parser(&rules, map, CString(u"EB Garamond 12"));
        benchmark::DoNotOptimize(parser.LoadTable(context.GetDC()));
        benchmark::DoNotOptimize(parser.GetBytes().data());
    }
}

BENCHMARK(BM_GsubReadEbGaramond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GsubReferenceFetchBytes)->Unit(benchmark::kMicrosecond);

} // namespace
