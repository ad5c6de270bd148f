// A typed character through the autocorrect engine as the edit command types it: the engine's
// pre-hook, the keyboard controller's typing command run by the command manager, then the
// engine's corrections, with the host's rules and the installed English defaults; in the middle
// of a story of 1, 100 and 1,000 pages. Words of four letters and a space are typed, so the
// rules that act after a delimiter run every fifth character. The reference is
// BM_TypeCharCommand (EditingBench.cpp): the same story and place without the engine. Every 64
// characters everything typed is undone untimed, so the paragraph keeps its length.
#include "HostAutoCorrect.h"

#include "editing/Cmd.h"
#include "editing/CommandManager.h"
#include "editing/ControllerKey.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"

#include "TypingStory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

constexpr int c_typedBetweenUndos = 64;
constexpr std::u16string_view c_typed = u"abcd ";

// The typing story with the host's defaults installed.
struct CorrectedStory : Bench::TypingStory {
    explicit CorrectedStory(int pages) : TypingStory(pages) { Host::CHostAutoCorrect::InstallDefaults(*root); }
};

using CorrectedStories = Bench::CStories<CorrectedStory>;

void BM_TypeCharAutoCorrect(benchmark::State& state) {
    CorrectedStory& story = CorrectedStories::Of(int(state.range(0)));
    CCommandManager commands;
    const Kernel::CPtr<Host::CHostAutoCorrect> engine(new Host::CHostAutoCorrect(commands, story.selection.get()));
    CControllerKey* controller = story.root->GetControllerKey();
    story.selection->SetCaret(story.Middle(), false, story.layout.get());
    int typed = 0;
    for (auto _ : state) {
        const unsigned ch = c_typed[std::size_t(typed) % c_typed.size()];
        state.SetIterationTime(Bench::Timed<Clock>([&] {
            if (engine->PreOnChar(ch, 1, 0))
                return;
            commands.Run(controller->OnChar(ch, 1, 0), story.selection.get());
            engine->OnChar(ch, 1, 0);
        }));
        if (++typed == c_typedBetweenUndos) {
            while (commands.Undo()) {
            }
            commands.Clear();
            typed = 0;
        }
    }
    while (commands.Undo()) {
    }
}

void Pages(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000})
        b->Arg(pages);
}

} // namespace

BENCHMARK(BM_TypeCharAutoCorrect)->Apply(Pages)->UseManualTime()->Teardown(CorrectedStories::Release);
