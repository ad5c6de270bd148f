// Line breaking of a text of 1,000 paragraphs in the fixed face (every glyph 100 wide) into lines
// of 2,000, 5,000 and 12,000 units (about 20, 50 and 120 glyphs): ragged (0) or justified (3),
// without (0) or with (1) automatic hyphenation through the libhyphen hook of the tests. The
// counter is the time per line; the paragraphs' expansion into one part each is not timed.
#include "composition/LibHyphenHyphenator.h"
#include "composition/LineBreaker.h"
#include "composition/LogToLayMap.h"
#include "attributes/Delta.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "win/FixedFontBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using Clock = std::chrono::steady_clock;

constexpr int c_paragraphs = 1000;
constexpr int c_wordsPerParagraph = 40;
// The constructor of Text steps through this table with a remainder of 16, its number of words; a
// change of length has to be made there too.
const char16_t* const c_words[] = {u"banane", u"kinderbett", u"liste", u"Schiffahrt", u"hausboot", u"fenster",
                                   u"gabel", u"hunde", u"tomate", u"rakete", u"regenwetter", u"tischlampe",
                                   u"garten", u"kirche", u"a", u"und"};

// The text and the layout its lines are broken in. Members are destroyed in reverse order, so the
// fixed-font backend, declared first, is in place before the root is made and outlives everything
// that may measure with it.
struct Text {
    Platform::ScopedFontBackend backend{
        std::make_shared<Platform::FixedFontBackend>(std::vector<Platform::FixedFaceParams>{{}})};
    std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri;
    Kernel::CPtr<CLayout> layout;

    Text(int align, bool hyphenate) : vantri(root->GetFactory()->NewVantri()), layout(root->GetFactory()->NewLayout()) {
        root->Append(vantri.get());
        vantri->Append(layout.get());
        std::u16string text;
        int word = 0;
        for (int p = 0; p < c_paragraphs; ++p) {
            // The word index is not reset between paragraphs: each one starts where the last
            // stopped.
            for (int w = 0; w < c_wordsPerParagraph; ++w, word = (word * 7 + 3) % 16)
                text += std::u16string(c_words[word]) + u" ";
            text += u"\n";
        }
        vantri->SetText(CString(text));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        // The formatting is applied after the text is set, so that it reaches all the paragraphs.
        face->Add(GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(GlyphInt::Height, 200);
        vantri->ApplyDelta(face.get());
        vantri->ApplyDelta(Delta(ParaInt::AlignType, align).get());
        vantri->ApplyDelta(Delta(ParaBool::IsAutoHyphenation, hyphenate).get());
        vantri->ApplyDelta(Delta(ParaInt::MaxConsecutiveHyphens, 0).get());
        if (hyphenate) {
            const std::string patterns = std::string(VANTRI_TEST_DATA) + "/hyphenation/hyph_test.dic";
            root->SetHyphenator(Kernel::CPtr<CompositionTest::CLibHyphenHyphenator>(
                                    new CompositionTest::CLibHyphenHyphenator(patterns))
                                    .get());
        }
    }

    // Makes one unbroken part with every state of the paragraph, the form in which BreakLine
    // receives its input. The part is also set as the paragraph's first line in this layout. The
    // caller deletes it, together with the lines cut from it, through DeleteParts.
    CLinePart* Expand(int index) const {
        CParagraph* paragraph = vantri->GetParagraph(index);
        CLinePart* line = root->GetFactory()->NewLine();
        line->SetLayout(layout.get());
        line->SetParagraph(paragraph);
        line->SetParaAtts(paragraph->GetAtts());
        line->SetLogToLayMap(CLogToLayMapOriginal::GetInstance());
        // Room for the whole paragraph at once, one place per state.
        line->GrowCapacity(paragraph->size());
        for (const CLogGlyphState& state : *paragraph)
            line->Append(state.GetGlyph(), state.GetAtts())->SetAdvance(state.GetABCWidth());
        paragraph->SetFirstLine(layout.get(), line);
        return line;
    }
};

// Takes the first part of a paragraph and deletes the whole chain. The links are collected first,
// because a deleted part can no longer be asked for its next one; deletion then runs from the last
// line to the first.
void DeleteParts(CLinePart* first) {
    std::vector<CLinePart*> parts;
    for (CLinePart* part = first; part != nullptr; part = part->GetNextLine())
        parts.push_back(part);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        delete *it;
}

void BM_BreakLines(benchmark::State& state) {
    const int width = int(state.range(0));
    const Text text(int(state.range(1)), state.range(2) != 0);
    // One breaker serves all paragraphs and iterations, so what it sets up once is not paid per
    // line.
    CLineBreaker breaker;
    breaker.SetLayout(text.layout.get());
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::vector<CLinePart*> firsts;
        Clock::duration spent{};
        for (int p = 0; p < c_paragraphs; ++p) {
            CLinePart* part = text.Expand(p);
            firsts.push_back(part);
            const Clock::time_point start = Clock::now();
            // Each pass gives the current part its box and breaks it; what did not fit becomes the
            // next part and is broken in turn. The loop ends when BreakLine returns false or no
            // next part exists. The line is counted before the call, so the last line of a
            // paragraph counts too: a paragraph cut into three parts adds 3.
            for (;;) {
                part->SetFlowBox(CRect(0, 0, width, 200), 0, true);
                ++lines;
                if (!breaker.BreakLine(part, false) || part->GetNextLine() == nullptr)
                    break;
                part = part->GetNextLine();
            }
            // Only the breaking loop is summed; Expand ran before the clock was read, and the
            // parts are deleted after the iteration's time is set.
            spent += Clock::now() - start;
        }
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        for (CLinePart* first : firsts)
            DeleteParts(first);
    }
    // The total over all iterations, divided by their number: the lines of one pass over the text.
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    // A rate is lines per second; inverted, it is seconds per line. 20,000 lines in 0.1 seconds
    // give 5 microseconds. The rate rests on the manual time, so the untimed expansion stays out
    // of it.
    state.counters["time/line"] =
        benchmark::Counter(double(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Twelve runs: three widths, by two alignments, by hyphenation off and on. The order of the lists
// is the order in which BM_BreakLines reads its ranges.
BENCHMARK(BM_BreakLines)
    ->ArgsProduct({{2000, 5000, 12000}, {0, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
