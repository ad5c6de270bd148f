// The text model's edits on stories of 1, 100 and 1,000 pages (3,000 characters and 8 paragraphs
// a page): one character typed through a sink at the start, the middle and the end; a paragraph
// split; a word deleted; 1,000 paragraphs pasted into the middle; the text of the whole story;
// and the heap bytes a stored glyph costs. Each edit is timed alone and undone untimed, so the
// story keeps its size from one iteration to the next.
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphString.h"

#include "Stories.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

using Bench::c_unitsPerParagraph;
using Bench::StoryText;

// A story of the given number of pages in a root of its own, filled through one sink. The text has
// no line feed at its end, so the last paragraph is closed by the model's own end.
struct Story {
    std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri;

    explicit Story(int pages) : vantri(root->GetFactory()->NewVantri()) {
        root->Append(vantri.get());
        const std::u16string text = Bench::PagesText(pages);
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        sink->Add(text.data(), text.data() + text.size());
    }
    // For one page of 8 paragraphs this is index 4, the fifth. Its number of units is the same
    // before each edit only because every benchmark undoes its change.
    CParagraph* Middle() const { return vantri->GetParagraph(vantri->size() / 2); }
};

using Stories = Bench::CStories<Story>;

template <class Edit>
double Timed(Edit edit) {
    return Bench::Timed<Clock>(edit);
}

enum class Where { Start, Middle, End };

// Finds the place afresh for each iteration, outside the timed step. The middle is unit 187 of the
// middle paragraph, well inside its 375 units, so an edit there has text on both sides.
CLogPos PositionIn(const Story& story, Where where) {
    switch (where) {
    case Where::Start:
        return story.vantri->gbegin();
    case Where::Middle:
        return CLogPos(story.Middle(), c_unitsPerParagraph / 2);
    case Where::End:
        break;
    }
    // One step back from the end of the story, so that typing goes before the last paragraph's end
    // and not after it.
    return Prior(story.vantri->gend());
}

void BM_InsertChar(benchmark::State& state) {
    Story& story = Stories::Of(int(state.range(0)));
    const Where where = Where(state.range(1));
    for (auto _ : state) {
        const CLogPos at = PositionIn(story, where);
        state.SetIterationTime(Timed([&] {
            // The sink lives inside the timed step, so whatever it does when destroyed is part of
            // the measured cost.
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'x');
        }));
        // Relies on the position still standing before the typed character, which makes the range
        // exactly that one unit.
        story.vantri->Delete(at, at + 1, false);
    }
}

void BM_SplitParagraph(benchmark::State& state) {
    Story& story = Stories::Of(int(state.range(0)));
    for (auto _ : state) {
        const CLogPos at(story.Middle(), c_unitsPerParagraph / 2);
        state.SetIterationTime(Timed([&] {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'\n');
        }));
        // After the split, the position is at the end of the first half, and the next paragraph is
        // the second half. The range up to its unit 0 holds just the new paragraph end, and
        // deleting it joins the halves again.
        story.vantri->Delete(at, CLogPos(at.GetParagraph()->GetNextParagraph(), 0), true);
    }
}

void BM_DeleteWord(benchmark::State& state) {
    Story& story = Stories::Of(int(state.range(0)));
    const std::u16string word = u"word ";
    for (auto _ : state) {
        const CLogPos at(story.Middle(), c_unitsPerParagraph / 2);
        {
            // The reverse of the other edits: the word is put in untimed so that the timed
            // deletion has something to remove, which also restores the story.
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(word.data(), word.data() + word.size());
        }
        state.SetIterationTime(Timed([&] { story.vantri->Delete(at, at + int(word.size()), true); }));
    }
}

// 1,000 paragraphs of 40 units, their ends included.
void BM_Paste1000Paragraphs(benchmark::State& state) {
    Story& story = Stories::Of(int(state.range(0)));
    // 1,000 times 39 letters and spaces, 999 line feeds between them and one at the end: 40,000
    // units.
    const std::u16string text = StoryText(1000, 39) + u'\n';
    for (auto _ : state) {
        // Made before the clock starts, so that turning text into glyphs is not counted as
        // pasting.
        const CGlyphString pasted(text.c_str());
        const CLogPos at(story.Middle(), c_unitsPerParagraph / 2);
        CLogPos end;
        state.SetIterationTime(Timed([&] {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(pasted);
            // Read while the sink still lives: it is the place behind the last pasted unit, needed
            // to delete the paste without counting its units.
            end = sink->GetLogPos();
        }));
        story.vantri->Delete(at, end, true);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// Reading changes nothing, so there is nothing to undo, and the loop is timed as a whole. That
// includes freeing the returned text, which goes at the end of each statement.
void BM_GetText(benchmark::State& state) {
    Story& story = Stories::Of(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(story.vantri->GetText());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * story.vantri->GetGlyphCount());
}

// Everything the heap holds for a new story, over its glyphs.
void BM_StoredGlyphBytes(benchmark::State& state) {
    for (auto _ : state) {
        const struct mallinfo2 before = mallinfo2();
        // Built here and not taken from Stories, since a story already made would add nothing
        // between the two readings. The constructor's text and sink are gone by the second
        // reading.
        const Story story(int(state.range(0)));
        const struct mallinfo2 after = mallinfo2();
        // Blocks in use within the arenas plus those mapped separately; large blocks may be of the
        // second kind and would be missed by the first figure alone.
        const double bytes = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
        state.counters["bytes_per_glyph"] = bytes / story.vantri->GetGlyphCount();
    }
}

void Pages(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000})
        b->Arg(pages);
}

// Nine runs, each size with each place; the place travels as an integer and is turned back into
// Where by BM_InsertChar.
void PagesAndPlaces(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000}) {
        for (Where where : {Where::Start, Where::Middle, Where::End})
            b->Args({pages, int(where)});
    }
}

BENCHMARK(BM_InsertChar)->Apply(PagesAndPlaces)->UseManualTime()->Teardown(Stories::Release);
BENCHMARK(BM_SplitParagraph)->Apply(Pages)->UseManualTime()->Teardown(Stories::Release);
BENCHMARK(BM_DeleteWord)->Apply(Pages)->UseManualTime()->Teardown(Stories::Release);
BENCHMARK(BM_Paste1000Paragraphs)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
BENCHMARK(BM_GetText)->Apply(Pages)->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
// One iteration is enough, because the result is a size and not a time. No teardown is needed, as
// the story is local to the loop.
BENCHMARK(BM_StoredGlyphBytes)->Apply(Pages)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
