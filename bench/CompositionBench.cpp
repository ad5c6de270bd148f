// Composition of whole stories in the fixed face (every glyph 100 wide) with the default paragraph
// compositor: paragraphs of 400 units (80 words of four letters and a space) in lines of 8,000
// units (16 words), so five lines a paragraph, into page columns of 40 lines. The full compose
// counts time per line, the heap it holds and its peak per composed glyph; the keystroke is one
// character typed at the start, middle or end of a story, then the host's updates (FastUpdate, then
// PartialUpdate steps) until the caret's column is drawn; the longest step is the longest single
// PartialUpdate while a whole story is composed again.
#include "attributes/Delta.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "support/DrawRecorder.h"
#include "support/PageChain.h"
#include "win/FixedFontBackend.h"

#include "HeapPeak.h"
#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using Clock = Bench::ThreadClock;

constexpr int c_wordsPerParagraph = 80;
constexpr int c_lineWidth = 8000;
// The first line of a column sits 40 below its top; lines are 200 high.
constexpr int c_pageHeight = 40 + 40 * 200;

struct Story {
    Platform::ScopedFontBackend backend{
        std::make_shared<Platform::FixedFontBackend>(std::vector<Platform::FixedFaceParams>{{}})};
    std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri;
    Kernel::CPtr<CLayout> layout;
    std::unique_ptr<TestSupport::CPageChain> chain;

    explicit Story(int paragraphs) : vantri(root->GetFactory()->NewVantri()), layout(root->GetFactory()->NewLayout()) {
        root->Append(vantri.get());
        vantri->Append(layout.get());
        std::u16string text;
        for (int p = 0; p < paragraphs; ++p) {
            for (int w = 0; w < c_wordsPerParagraph; ++w)
                text += w + 1 < c_wordsPerParagraph ? u"word " : u"word";
            if (p + 1 < paragraphs)
                text += u"\n";
        }
        vantri->SetText(CString(text));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(GlyphInt::Height, 200);
        vantri->ApplyDelta(face.get());
        chain = std::make_unique<TestSupport::CPageChain>(layout.get(), CSize(c_lineWidth, c_pageHeight));
    }
    ~Story() {
        layout->Uncompose(false);
        layout = nullptr;
        vantri = nullptr;
        root.reset();
    }
    int Lines() const { return layout->GetTotalComposedLineCount(); }
};

constexpr int c_sizes[] = {100, 1000, 10000};

void BM_ComposeStory(benchmark::State& state) {
    const int paragraphs = c_sizes[state.range(0) - 1];
    Story story(paragraphs);
    story.chain->ComposeAll();
    const int lines = story.Lines();
    for (auto _ : state) {
        story.layout->Uncompose(false);
        story.layout->GetCompositor()->DeleteDiscardedLines();
        const auto start = Clock::now();
        story.root->FullUpdate(false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Once more, untimed, counting the heap: what the composed story holds and its peak.
    story.layout->Uncompose(false);
    story.layout->GetCompositor()->DeleteDiscardedLines();
    const Bench::CHeapPeak heap;
    story.root->FullUpdate(false);
    const double held = double(heap.GetCurrent());
    const double peak = double(heap.GetPeak());
    const double glyphs = double(paragraphs) * 400.0;
    state.counters["paragraphs"] = paragraphs;
    state.counters["time/line"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes/glyph"] = held / glyphs;
    state.counters["peak/glyph"] = peak / glyphs;
}

// Composed once per size and kept for the process.
Story& ComposedStory(int paragraphs) {
    static std::map<int, std::unique_ptr<Story>> stories;
    std::unique_ptr<Story>& story = stories[paragraphs];
    if (story == nullptr) {
        story = std::make_unique<Story>(paragraphs);
        story->chain->ComposeAll();
    }
    return *story;
}

// What a host does after input: one FastUpdate, then PartialUpdate steps until the caret's column,
// composed down to its bottom, is drawn. The edit and the host's updates are timed; `undo` (which
// puts the text back) and composing the whole story again are not. Counters: the time to the end
// of FastUpdate and the steps after it.
template <class Edit, class Undo>
void TimeEdits(benchmark::State& state, Story& story, const CLogPos& at, Edit edit, Undo undo) {
    const CColumn* caretColumn = at.GetParagraph()->GetFirstLine(story.layout.get())->GetColumn();
    CSelection caret(story.layout.get(), at, at);
    story.root->SetCurrentSelection(&caret);
    double fast = 0;
    double steps = 0;
    for (auto _ : state) {
        TestSupport::CDrawRecorder draws(story.root->GetEventRouter());
        const auto drawn = [&draws, caretColumn] {
            return std::any_of(draws.events.begin(), draws.events.end(),
                               [caretColumn](const CDrawEvent& event) { return event.column == caretColumn; });
        };
        const auto start = Clock::now();
        edit();
        story.root->FastUpdate();
        const auto afterFast = Clock::now();
        int partials = 0;
        while (!drawn() && story.root->PartialUpdate(false))
            ++partials;
        const auto end = Clock::now();
        if (!drawn())
            state.SkipWithError("the caret's column was never drawn");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        fast += std::chrono::duration<double, std::micro>(afterFast - start).count();
        steps += partials;
        undo();
        story.root->FullUpdate(false);
    }
    story.root->SetCurrentSelection(nullptr);
    state.counters["fast_us"] = benchmark::Counter(fast, benchmark::Counter::kAvgIterations);
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}

void AddThroughSink(const CLogPos& at, const std::u16string& text) {
    const std::unique_ptr<CGlyphSink> sink(at.NewSink());
    sink->Add(text.data(), text.data() + text.size());
}

// Start (0), middle (1) or end (2) of a story of 100 or 10,000 paragraphs: the character goes in
// (uncomposing from its paragraph), then the host's updates.
void BM_Keystroke(benchmark::State& state) {
    Story& story = ComposedStory(int(state.range(0)));
    CVantri* vantri = story.vantri.get();
    const int place = int(state.range(1));
    const int paragraph = place == 0 ? 0 : place == 1 ? vantri->size() / 2 : vantri->size() - 2;
    const CLogPos at(vantri->GetParagraph(paragraph), 200);
    TimeEdits(state, story, at, [&at] { AddThroughSink(at, u"x"); }, [vantri, &at] { vantri->Delete(at, at + 1, false); });
}

// At the start of a story of 100 or 10,000 paragraphs: a Return typed in the first paragraph (0),
// a paragraph of the story's kind pasted there through one sink (1), or the first paragraph's end
// deleted, joining it to the second (2); then the host's updates, as for a keystroke.
void BM_EditAtStart(benchmark::State& state) {
    Story& story = ComposedStory(int(state.range(0)));
    CVantri* vantri = story.vantri.get();
    const CLogPos at(vantri->GetParagraph(0), 200);
    std::u16string paragraph;
    for (int w = 0; w < c_wordsPerParagraph; ++w)
        paragraph += w + 1 < c_wordsPerParagraph ? u"word " : u"word";
    paragraph += u"\n";
    const int pasted = int(paragraph.size());
    switch (state.range(1)) {
    case 0:
        TimeEdits(state, story, at, [&at] { AddThroughSink(at, u"\n"); }, [vantri, &at] { vantri->Delete(at, at + 1, false); });
        break;
    case 1:
        TimeEdits(state, story, at, [&at, &paragraph] { AddThroughSink(at, paragraph); },
                  [vantri, &at, pasted] { vantri->Delete(at, at + pasted, false); });
        break;
    default: {
        CParagraph* first = vantri->GetParagraph(0);
        const CLogPos end(first, first->size() - 1);
        TimeEdits(state, story, at, [vantri, &end] { vantri->Delete(end, end + 1, false); }, [&end] { AddThroughSink(end, u"\n"); });
    }
    }
}

// A story of 100, 1,000 or 10,000 paragraphs composed again whole by PartialUpdate steps, each
// timed: the reported time is the longest step, the counter the mean.
void BM_LongestPartialUpdate(benchmark::State& state) {
    Story& story = ComposedStory(c_sizes[state.range(0) - 1]);
    double mean = 0;
    for (auto _ : state) {
        story.layout->Uncompose(false);
        double longest = 0;
        double total = 0;
        int steps = 0;
        for (;;) {
            const auto start = Clock::now();
            const bool worked = story.root->PartialUpdate(false);
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            if (!worked)
                break;
            longest = std::max(longest, took);
            total += took;
            ++steps;
        }
        state.SetIterationTime(longest);
        mean = total / std::max(steps, 1) * 1e6;
    }
    state.counters["mean_us"] = mean;
}

} // namespace

BENCHMARK(BM_ComposeStory)->DenseRange(1, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->ArgsProduct({{100}, {0, 1, 2}})->UseManualTime()->Unit(benchmark::kMicrosecond);
// Each keystroke is followed by composing the whole story again, untimed: a few suffice.
BENCHMARK(BM_Keystroke)->ArgsProduct({{10000}, {0, 1, 2}})->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditAtStart)->ArgsProduct({{100}, {0, 1, 2}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditAtStart)->ArgsProduct({{10000}, {0, 1, 2}})->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongestPartialUpdate)->DenseRange(1, 3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
