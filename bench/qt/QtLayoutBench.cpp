// A reference for the speed of composition: the same 400-unit paragraphs as the composition
// benchmarks, in Liberation Serif at 16 pixels in lines of 624 pixels, laid out by the engine (with
// its FreeType backend and the default paragraph compositor, into page columns) and by Qt's
// QTextLayout (shaped and broken into lines, nothing drawn). Both count time per composed line;
// the engine's should be at most half of Qt's.
#include "attributes/Delta.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/PageChain.h"

#include "RunBenchmarks.h"
#include "ThreadClock.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Vantri;
using Clock = Bench::ThreadClock;

constexpr int c_paragraphs = 1000;
constexpr int c_wordsPerParagraph = 80;
constexpr int c_pixelSize = 16;
constexpr int c_lineWidth = 624;
constexpr int c_pageHeight = 40 * 19;

std::u16string Paragraph() {
    std::u16string text;
    for (int w = 0; w < c_wordsPerParagraph; ++w)
        text += w + 1 < c_wordsPerParagraph ? u"word " : u"word";
    return text;
}

double PerLine(benchmark::State& state, int lines) {
    return double(lines) * double(state.iterations());
}

void BM_VantriLines(benchmark::State& state) {
    const std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    const Kernel::CPtr<CVantri> vantri(root->GetFactory()->NewVantri());
    const Kernel::CPtr<CLayout> layout(root->GetFactory()->NewLayout());
    root->Append(vantri.get());
    vantri->Append(layout.get());
    std::u16string text;
    for (int p = 0; p < c_paragraphs; ++p)
        text += p + 1 < c_paragraphs ? Paragraph() + u"\n" : Paragraph();
    vantri->SetText(CString(text));
    const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
    face->Add(GlyphString::FontFace, CString(u"Liberation Serif"));
    face->Add(GlyphInt::Height, c_pixelSize);
    vantri->ApplyDelta(face.get());
    TestSupport::CPageChain chain(layout.get(), CSize(c_lineWidth, c_pageHeight));
    chain.ComposeAll();
    const int lines = layout->GetTotalComposedLineCount();
    for (auto _ : state) {
        layout->Uncompose(false);
        layout->GetCompositor()->DeleteDiscardedLines();
        const auto start = Clock::now();
        root->FullUpdate(false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["lines"] = lines;
    state.counters["time/line"] = benchmark::Counter(PerLine(state, lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    layout->Uncompose(false);
}

void BM_QtTextLayoutLines(benchmark::State& state) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(c_pixelSize);
    const std::u16string paragraph = Paragraph();
    const QString text = QString::fromUtf16(paragraph.data(), qsizetype(paragraph.size()));
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        const auto start = Clock::now();
        for (int p = 0; p < c_paragraphs; ++p) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(c_lineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
                ++lines;
            }
            layout.endLayout();
            benchmark::DoNotOptimize(y);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["lines"] = lines;
    state.counters["time/line"] = benchmark::Counter(PerLine(state, lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_VantriLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTextLayoutLines)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Both sides match fonts through fontconfig; the tests' configuration makes it the same
    // Liberation Serif on every machine. The offscreen platform needs no display.
    setenv("FONTCONFIG_FILE", VANTRI_TEST_DATA "/fonts.conf", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    return Bench::RunBenchmarks(argc, argv);
}
