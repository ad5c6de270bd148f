// A reference for the speed of composition: the same 400-unit paragraphs as the composition
// benchmarks, in Liberation Serif at 16 pixels in lines of 624 pixels, laid out by the engine (with
// its FreeType backend and the default paragraph compositor, into page columns) and by Qt's
// QTextLayout (shaped and broken into lines, nothing drawn). Both count time per composed line;
// the engine's should be at most half of Qt's. A second pair does the same in Linux Libertine O
// with words that form ligatures, liga and kern switched on on both sides (Qt shapes with both by
// default; the engine applies liga from the font's GSUB table and kerns from its pair table).
//
// And one for loading: the 1,000-page story of the model benchmarks as UTF-8 bytes, read by the
// engine's plain-text import into a new object and by QString::fromUtf8 and
// QTextDocument::setPlainText into a new document; the engine's time should be at most Qt's.
#include "attributes/Delta.h"
#include "attributes/OpenTypeAtt.h"
#include "base/CodePages.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "formats/ImportFormatPlain.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/PageChain.h"

#include "base/MemFiles.h"

#include "RunBenchmarks.h"
#include "Stories.h"
#include "ThreadClock.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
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

std::u16string Paragraph(const char16_t* word = u"word") {
    std::u16string text;
    for (int w = 0; w < c_wordsPerParagraph; ++w)
        text += w + 1 < c_wordsPerParagraph ? word + std::u16string(u" ") : std::u16string(word);
    return text;
}

// What a story is made of: its face, its word and whether liga and kern are on.
struct CStoryShape {
    const char16_t* face = u"Liberation Serif";
    const char16_t* word = u"word";
    bool ligaKern = false;
};
// A word with two ligatures in Libertine, ffi and fl.
constexpr CStoryShape c_libertineLigatures{u"Linux Libertine O", u"ffifl", true};
// The same story with no feature on: what substitution adds to the engine's side.
constexpr CStoryShape c_libertinePlain{u"Linux Libertine O", u"ffifl", false};

double PerLine(benchmark::State& state, int lines) {
    return double(lines) * double(state.iterations());
}

// The engine's story, composed once so that a run can uncompose and recompose it.
class CVantriStory {
public:
    explicit CVantriStory(const CStoryShape& shape = {})
        : m_root(std::make_unique<CRoot>()), m_vantri(m_root->GetFactory()->NewVantri()), m_layout(m_root->GetFactory()->NewLayout()) {
        m_root->Append(m_vantri.get());
        m_vantri->Append(m_layout.get());
        std::u16string text;
        for (int p = 0; p < c_paragraphs; ++p)
            text += p + 1 < c_paragraphs ? Paragraph(shape.word) + u"\n" : Paragraph(shape.word);
        m_vantri->SetText(CString(text));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(shape.face));
        face->Add(GlyphInt::Height, c_pixelSize);
        if (shape.ligaKern) {
            const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
            settings->SetValue(OpenTypeFeature::MakeTag("liga"), 1);
            settings->SetValue(OpenTypeFeature::MakeTag("kern"), 1);
            face->Add(GlyphAtt::OpenType, settings.get());
            face->Add(GlyphInt::MinKerningHeight, 0);
        }
        m_vantri->ApplyDelta(face.get());
        m_chain = std::make_unique<TestSupport::CPageChain>(m_layout.get(), CSize(c_lineWidth, c_pageHeight));
        m_chain->ComposeAll();
        m_lines = m_layout->GetTotalComposedLineCount();
    }
    ~CVantriStory() { m_layout->Uncompose(false); }

    int Lines() const { return m_lines; }

    // Seconds of this thread's time to compose the whole story again. Out of line, so that a
    // profiler can count the timed step alone.
    [[gnu::noinline]] double Recompose() {
        m_layout->Uncompose(false);
        m_layout->GetCompositor()->DeleteDiscardedLines();
        const auto start = Clock::now();
        m_root->FullUpdate(false);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
    Kernel::CPtr<CLayout> m_layout;
    std::unique_ptr<TestSupport::CPageChain> m_chain;
    int m_lines = 0;
};

// The same paragraphs laid out by QTextLayout.
class CQtStory {
public:
    explicit CQtStory(const CStoryShape& shape = {})
        : m_font(QString::fromUtf16(shape.face, qsizetype(std::char_traits<char16_t>::length(shape.face)))) {
        m_font.setPixelSize(c_pixelSize);
        const std::u16string paragraph = Paragraph(shape.word);
        m_text = QString::fromUtf16(paragraph.data(), qsizetype(paragraph.size()));
    }

    int Lines() const { return m_lines; }

    double Layout() {
        m_lines = 0;
        const auto start = Clock::now();
        for (int p = 0; p < c_paragraphs; ++p) {
            QTextLayout layout(m_text, m_font);
            layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(c_lineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
                ++m_lines;
            }
            layout.endLayout();
            benchmark::DoNotOptimize(y);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    QFont m_font;
    QString m_text;
    int m_lines = 0;
};

void SetPerLine(benchmark::State& state, int lines) {
    state.counters["lines"] = lines;
    state.counters["time/line"] = benchmark::Counter(PerLine(state, lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VantriLines(benchmark::State& state) {
    CVantriStory story;
    for (auto _ : state)
        state.SetIterationTime(story.Recompose());
    SetPerLine(state, story.Lines());
}

void BM_QtTextLayoutLines(benchmark::State& state) {
    CQtStory story;
    for (auto _ : state)
        state.SetIterationTime(story.Layout());
    SetPerLine(state, story.Lines());
}

// Both in turn within every iteration, so that a machine whose speed drifts between runs slows
// both sides alike. Counters: `ratio`, the engine's time per line over Qt's; `best ratio`, the
// same of each side's fastest iteration, which leaves out most of the time a shared machine takes
// from either side.
void VantriOverQt(benchmark::State& state, const CStoryShape& shape) {
    CVantriStory vantri(shape);
    CQtStory qt(shape);
    double vantriTime = 0;
    double qtTime = 0;
    double vantriBest = std::numeric_limits<double>::infinity();
    double qtBest = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double v = vantri.Recompose();
        const double q = qt.Layout();
        vantriTime += v;
        qtTime += q;
        vantriBest = std::min(vantriBest, v);
        qtBest = std::min(qtBest, q);
        state.SetIterationTime(v + q);
    }
    const auto perLine = [&](double v, double q) { return (v / vantri.Lines()) / (q / qt.Lines()); };
    state.counters["ratio"] = perLine(vantriTime, qtTime);
    state.counters["best ratio"] = perLine(vantriBest, qtBest);
}

void BM_VantriOverQt(benchmark::State& state) { VantriOverQt(state, {}); }

void BM_VantriLigaKernLines(benchmark::State& state) {
    CVantriStory story(c_libertineLigatures);
    for (auto _ : state)
        state.SetIterationTime(story.Recompose());
    SetPerLine(state, story.Lines());
}

void BM_VantriLigaKernPlainLines(benchmark::State& state) {
    CVantriStory story(c_libertinePlain);
    for (auto _ : state)
        state.SetIterationTime(story.Recompose());
    SetPerLine(state, story.Lines());
}

void BM_QtLigaKernLines(benchmark::State& state) {
    CQtStory story(c_libertineLigatures);
    for (auto _ : state)
        state.SetIterationTime(story.Layout());
    SetPerLine(state, story.Lines());
}

void BM_VantriLigaKernOverQt(benchmark::State& state) { VantriOverQt(state, c_libertineLigatures); }

// Seconds of this thread's time to read the bytes into a new object of a new root, which is made
// and let go untimed.
double VantriPlainImport(std::string& bytes) {
    const auto root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri = root->GetFactory()->NewVantri();
    root->Append(vantri.get());
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    const auto start = Clock::now();
    {
        CImportFormatPlain format(int(CP_UTF8), false);
        format.SetFile(&file);
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        format.ImportAt(sink.get());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    vantri = nullptr;
    return seconds;
}

// The same into a new QTextDocument, decoding included.
double QtSetPlainText(const std::string& bytes) {
    QTextDocument document;
    const auto start = Clock::now();
    document.setPlainText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(document.blockCount());
    return seconds;
}

void SetPerCharacter(benchmark::State& state, double seconds, std::size_t characters) {
    state.counters["ns/char"] = seconds * 1e9 / (double(characters) * double(state.iterations()));
}

// Each side alone, every iteration timed by the side's own clock.
template <class Side>
void PlainImportAlone(benchmark::State& state, Side side) {
    std::string bytes = Bench::PagesUtf8(1000);
    double total = 0;
    for (auto _ : state) {
        const double seconds = side(bytes);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    SetPerCharacter(state, total, bytes.size());
}

void BM_VantriPlainImport(benchmark::State& state) { PlainImportAlone(state, VantriPlainImport); }
void BM_QtSetPlainText(benchmark::State& state) { PlainImportAlone(state, QtSetPlainText); }

// Both in turn within every iteration, as BM_VantriOverQt: `ratio` is the engine's time over
// Qt's, `best ratio` the same of each side's fastest iteration.
void BM_PlainImportOverQt(benchmark::State& state) {
    std::string bytes = Bench::PagesUtf8(1000);
    double vantriTime = 0;
    double qtTime = 0;
    double vantriBest = std::numeric_limits<double>::infinity();
    double qtBest = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double v = VantriPlainImport(bytes);
        const double q = QtSetPlainText(bytes);
        vantriTime += v;
        qtTime += q;
        vantriBest = std::min(vantriBest, v);
        qtBest = std::min(qtBest, q);
        state.SetIterationTime(v + q);
    }
    state.counters["ratio"] = vantriTime / qtTime;
    state.counters["best ratio"] = vantriBest / qtBest;
}

} // namespace

BENCHMARK(BM_VantriLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTextLayoutLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantriOverQt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantriLigaKernLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantriLigaKernPlainLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtLigaKernLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantriLigaKernOverQt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantriPlainImport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSetPlainText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainImportOverQt)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Both sides match fonts through fontconfig; the tests' configuration makes it the same
    // Liberation Serif on every machine. The offscreen platform needs no display.
    setenv("FONTCONFIG_FILE", VANTRI_TEST_DATA "/fonts.conf", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    return Bench::RunBenchmarks(argc, argv);
}
