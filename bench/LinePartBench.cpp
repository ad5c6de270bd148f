// Line parts as line breaking uses them: one part holding a whole paragraph is cut into lines of 80
// glyph states from its front, as a paragraph of 10,000, 100,000 and 300,000 units (arguments 1,
// 10 and 30) is broken; and the heap bytes a composed glyph costs once the lines are trimmed. A
// split copies the line it cuts off, never the rest of the paragraph, so the time per glyph stays
// flat.
#include "layout/LinePart.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

constexpr int c_unitsPerArgument = 10000;
constexpr int c_lineLength = 80;

// One paragraph of the length, its end included.
struct Paragraph {
    std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri;

    explicit Paragraph(int units) : vantri(root->GetFactory()->NewVantri()) {
        root->Append(vantri.get());
        std::u16string text;
        for (int i = 0; i + 1 < units; ++i)
            text += i % 6 == 5 ? u' ' : char16_t(u'a' + i % 26);
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        sink->Add(text.data(), text.data() + text.size());
    }

    // A part holding every state of the paragraph, as the field expander leaves it.
    CLinePart* Expand() const {
        const CParagraph* paragraph = vantri->GetFirstParagraph();
        auto* line = new CLinePart();
        line->GrowCapacity(paragraph->size());
        for (const CLogGlyphState& state : *paragraph)
            line->Append(state.GetGlyph(), state.GetAtts())->SetAdvance(10);
        return line;
    }
};

// The parts of the lines, each trimmed as a placed line is.
std::vector<CLinePart*> BreakIntoLines(CLinePart* line) {
    std::vector<CLinePart*> lines{line};
    while (lines.back()->size() > c_lineLength) {
        CLinePart* rest = lines.back()->Split(lines.back()->begin() + c_lineLength);
        lines.back()->ReduceCapacity();
        lines.push_back(rest);
    }
    lines.back()->ReduceCapacity();
    return lines;
}

void DeleteAll(const std::vector<CLinePart*>& lines) {
    for (CLinePart* line : lines)
        delete line;
}

void BM_SplitIntoLines(benchmark::State& state) {
    const int units = int(state.range(0)) * c_unitsPerArgument;
    const Paragraph paragraph(units);
    std::vector<CLinePart*> lines;
    lines.reserve(std::size_t(units / c_lineLength + 2));
    for (auto _ : state) {
        CLinePart* line = paragraph.Expand();
        const Clock::time_point start = Clock::now();
        lines = BreakIntoLines(line);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        DeleteAll(lines);
    }
    state.SetItemsProcessed(state.iterations() * units);
}

void BM_ComposedGlyphBytes(benchmark::State& state) {
    const int units = int(state.range(0)) * c_unitsPerArgument;
    const Paragraph paragraph(units);
    for (auto _ : state) {
        const struct mallinfo2 before = mallinfo2();
        const std::vector<CLinePart*> lines = BreakIntoLines(paragraph.Expand());
        const struct mallinfo2 after = mallinfo2();
        const double bytes = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
        state.counters["bytes_per_glyph"] = bytes / units;
        DeleteAll(lines);
    }
}

BENCHMARK(BM_SplitIntoLines)->Arg(1)->Arg(10)->Arg(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposedGlyphBytes)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
