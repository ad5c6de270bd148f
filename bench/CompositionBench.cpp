// Composition of whole stories in the fixed face (every glyph 100 wide) with the default paragraph
// compositor: paragraphs of 400 units (80 words of four letters and a space) in lines of 8,000
// units (16 words), so five lines a paragraph, into page columns of 40 lines. The full compose
// counts time per line and heap bytes per composed glyph; the keystroke is one character typed at
// the start, middle or end of the 10,000-paragraph story, then FastUpdate until the caret's column
// is composed again.
#include "attributes/Delta.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "support/PageChain.h"
#include "win/FixedFontBackend.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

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
    int Lines() const {
        int lines = 0;
        for (const auto& column : *layout)
            lines += column->size();
        return lines;
    }
};

constexpr int c_sizes[] = {100, 1000, 10000};

void BM_ComposeStory(benchmark::State& state) {
    const int paragraphs = c_sizes[state.range(0) - 1];
    Story story(paragraphs);
    story.chain->ComposeAll();
    const int lines = story.Lines();
    double bytes = 0;
    for (auto _ : state) {
        story.layout->Uncompose(false);
        const struct mallinfo2 before = mallinfo2();
        const auto start = Clock::now();
        story.layout->GetRoot()->FullUpdate(false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        bytes = double(mallinfo2().uordblks) - double(before.uordblks);
    }
    state.counters["paragraphs"] = paragraphs;
    state.counters["time/line"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes/glyph"] = bytes / (double(paragraphs) * 400.0);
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

// Start (0), middle (1) or end (2) of a story of 100 or 10,000 paragraphs.
void BM_Keystroke(benchmark::State& state) {
    Story& story = ComposedStory(int(state.range(0)));
    CVantri* vantri = story.vantri.get();
    const int place = int(state.range(1));
    const int paragraph = place == 0 ? 0 : place == 1 ? vantri->size() / 2 : vantri->size() - 2;
    const CLogPos at(vantri->GetParagraph(paragraph), 200);
    CSelection caret(story.layout.get(), at, at);
    story.root->SetCurrentSelection(&caret);
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const std::unique_ptr<CGlyphSink> sink(at.NewSink());
            sink->Add(u'x');
        }
        while (story.root->FastUpdate()) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        vantri->Delete(at, at + 1, false);
        story.root->FullUpdate(false);
    }
    story.root->SetCurrentSelection(nullptr);
}

} // namespace

BENCHMARK(BM_ComposeStory)->DenseRange(1, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->ArgsProduct({{100, 10000}, {0, 1, 2}})->UseManualTime()->Unit(benchmark::kMicrosecond);
