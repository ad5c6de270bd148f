// The glyph factory's GetChar over Latin and CJK text, against the reference of reading the same
// glyphs from a plain array: the ratio is what the factory's sharing costs per character.
#include "model/glyphs/GlyphFactory.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Vantri::CGlyph;
using Vantri::CGlyphFactory;

constexpr std::size_t c_textLength = 64 * 1024;

std::u16string LatinText() {
    const std::u16string sample = u"Les \u00E9l\u00E8ves lisent \u00AB le livre \u00BB; the quick brown fox jumps, "
                                  u"\u00FCber 12,50 \u00A3. ";
    std::u16string text;
    while (text.size() < c_textLength)
        text += sample;
    text.resize(c_textLength);
    return text;
}

// Characters of the common CJK block, a few thousand distinct, in a fixed random order.
std::u16string CjkText() {
    std::mt19937 random(14);
    std::uniform_int_distribution<int> unit(0x4E00, 0x4E00 + 3500);
    std::u16string text(c_textLength, u' ');
    for (char16_t& c : text)
        c = char16_t(unit(random));
    return text;
}

void GetChars(benchmark::State& state, const std::u16string& text) {
    CGlyphFactory& factory = *CGlyphFactory::GetInstance();
    for (const char16_t c : text)
        factory.GetChar(c);
    for (auto _ : state) {
        for (const char16_t c : text)
            benchmark::DoNotOptimize(factory.GetChar(c));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_GetCharLatin(benchmark::State& state) { GetChars(state, LatinText()); }
void BM_GetCharCjk(benchmark::State& state) { GetChars(state, CjkText()); }

// The reference: the same glyphs indexed in an array of 65536 pointers.
void BM_ReferenceArrayRead(benchmark::State& state) {
    CGlyphFactory& factory = *CGlyphFactory::GetInstance();
    const std::u16string text = CjkText();
    std::vector<CGlyph*> table(0x10000, nullptr);
    for (const char16_t c : text)
        table[c] = factory.GetChar(c);
    for (auto _ : state) {
        for (const char16_t c : text)
            benchmark::DoNotOptimize(table[c]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

BENCHMARK(BM_GetCharLatin);
BENCHMARK(BM_GetCharCjk);
BENCHMARK(BM_ReferenceArrayRead);

} // namespace
