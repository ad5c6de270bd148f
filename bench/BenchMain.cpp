// The benchmarks' one entry: starts the engine, prints the sizes that the text's memory use rests
// on, then runs every benchmark.
#include "model/glyphs/GlyphChar.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// What a paragraph stores per glyph: the glyph and its character set, one reference each.
struct GlyphStateLayout {
    Vantri::CGlyph* glyph;
    const Vantri::CGlyphAtts* atts;
};

static_assert(sizeof(Vantri::CGlyphChar) <= 40, "a character glyph outgrew its budget");

} // namespace

int main(int argc, char** argv) {
    std::printf("sizeof(CGlyphChar) = %zu bytes (budget 40)\n", sizeof(Vantri::CGlyphChar));
    std::printf("sizeof(glyph state: glyph and set pointers) = %zu bytes\n", sizeof(GlyphStateLayout));
    return Bench::RunBenchmarks(argc, argv);
}
