// A typed character through the typing command and the command manager, merging into the typing
// before it, in the middle of a story of 1, 100 and 1,000 pages; the reference is the bare model
// insert of the same character through a sink at the same place, the place moving on as the
// caret does. Every 64 characters the typing is taken out untimed (the command's undone), so the
// paragraph keeps its length and nothing else runs between two timed characters.
#include "editing/CmdInsertText.h"
#include "editing/CommandManager.h"
#include "model/GlyphSink.h"

#include "TypingStory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

constexpr int c_typedBetweenUndos = 64;

using Bench::TypingStory;

using TypingStories = Bench::CStories<TypingStory>;

void BM_TypeCharCommand(benchmark::State& state) {
    TypingStory& story = TypingStories::Of(int(state.range(0)));
    CCommandManager commands;
    story.selection->SetCaret(story.Middle(), false, story.layout.get());
    int typed = 0;
    for (auto _ : state) {
        state.SetIterationTime(Bench::Timed<Clock>([&] { commands.Run(new CCmdInsertText(u'x', 1, true), story.selection.get()); }));
        if (++typed == c_typedBetweenUndos) {
            commands.Undo();
            commands.Clear();
            typed = 0;
        }
    }
    commands.Undo();
}

void BM_TypeCharBare(benchmark::State& state) {
    TypingStory& story = TypingStories::Of(int(state.range(0)));
    int typed = 0;
    for (auto _ : state) {
        const CLogPos at = story.Middle() + typed;
        state.SetIterationTime(Bench::Timed<Clock>([&] {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'x');
        }));
        if (++typed == c_typedBetweenUndos) {
            story.vantri->Delete(story.Middle(), story.Middle() + typed, false);
            typed = 0;
        }
    }
    if (typed > 0)
        story.vantri->Delete(story.Middle(), story.Middle() + typed, false);
}

void Pages(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000})
        b->Arg(pages);
}

} // namespace

BENCHMARK(BM_TypeCharCommand)->Apply(Pages)->UseManualTime()->Teardown(TypingStories::Release);
BENCHMARK(BM_TypeCharBare)->Apply(Pages)->UseManualTime()->Teardown(TypingStories::Release);
