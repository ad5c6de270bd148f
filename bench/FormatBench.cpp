// Loading and saving whole stories: the model benchmarks' stories of 1, 100 and 1,000 pages read
// from memory files as plain text (UTF-8, UTF-16 and code page 1252), in the native form and in
// the property-tree package and as RTF, and written back in each form. Each counts the time per character
// and, in one more untimed run counted by the program's allocator, the highest the heap rose during
// the step over what the story holds (for a read, the story it made; for a write, the story
// written).
#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportFormatNative.h"
#include "formats/ExportFormatPlain.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/ImportFormatNative.h"
#include "formats/ImportFormatPlain.h"
#include "common/CompressionArchive.h"
#include "formats/docx/ImportFormatDocX.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/PageChain.h"
#include "win/FixedFontBackend.h"

#include "HeapPeak.h"
#include "Stories.h"
#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using Clock = Bench::ThreadClock;
using Bytes = std::vector<BYTE>;

// A root with one object, as a host opens a document into.
struct Document {
    std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
    Kernel::CPtr<CVantri> vantri;

    Document() : vantri(root->GetFactory()->NewVantri()) { root->Append(vantri.get()); }
    ~Document() {
        vantri = nullptr;
        root.reset();
    }
};

// The story of a size, made once through a sink.
struct Story : Document {
    explicit Story(int pages) {
        const std::u16string text = Bench::PagesText(pages);
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        sink->Add(text.data(), text.data() + text.size());
    }
    long long Characters() const { return vantri->GetGlyphCount(); }
};

using Stories = Bench::CStories<Story>;

Bytes Contents(const CMemFile& file) {
    const auto data = file.GetData();
    return Bytes(data.begin(), data.end());
}

Bytes Exported(CExportFormat& format, const CVantri& vantri) {
    CMemFile file;
    format.SetFile(&file, false);
    format.ExportRange(nullptr, vantri.gbegin(), Prior(vantri.gend()));
    format.SetFile(nullptr, false);
    return Contents(file);
}

// ---- plain text ---------------------------------------------------------------------------------

enum class Encoding { Utf8, Utf16, Ansi };

int CodePageOf(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8: return int(CP_UTF8);
    case Encoding::Utf16: return CImportFormatPlain::c_utf16;
    case Encoding::Ansi: break;
    }
    return int(CP_ACP);
}

Bytes PlainBytes(int pages, Encoding encoding) {
    const std::u16string text = Bench::PagesText(pages);
    Bytes bytes;
    switch (encoding) {
    case Encoding::Utf16:
        bytes = {0xFF, 0xFE};
        for (const char16_t unit : text) {
            bytes.push_back(BYTE(unit & 0xFF));
            bytes.push_back(BYTE(unit >> 8));
        }
        break;
    case Encoding::Utf8:
        bytes = {0xEF, 0xBB, 0xBF};
        [[fallthrough]];
    case Encoding::Ansi:
        // The story's text is ASCII: one byte a unit in either.
        for (const char16_t unit : text)
            bytes.push_back(BYTE(unit));
        break;
    }
    return bytes;
}

// ---- timing -------------------------------------------------------------------------------------

template <class Step>
double Timed(Step step) {
    return Bench::Timed<Clock>(step);
}

// Manual time, so the counter is the time the iterations took over their characters.
void PerCharacter(benchmark::State& state, double seconds, long long characters) {
    state.counters["ns/char"] = seconds * 1e9 / (double(characters) * double(state.iterations()));
}

// Reads the bytes into a new document with a format bound to a memory file over them; answers the
// document.
using Reader = std::function<void(CMemFile&, CGlyphSink*)>;

std::unique_ptr<Document> Read(Bytes& bytes, const Reader& read, double* seconds = nullptr) {
    auto document = std::make_unique<Document>();
    CMemFile file(bytes.data(), UINT(bytes.size()));
    const double taken = Timed([&] {
        const std::unique_ptr<CGlyphSink> sink(document->vantri->NewSink());
        read(file, sink.get());
    });
    if (seconds != nullptr)
        *seconds = taken;
    return document;
}

void Import(benchmark::State& state, Bytes bytes, const Reader& read) {
    long long characters = 0;
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        std::unique_ptr<Document> document = Read(bytes, read, &seconds);
        state.SetIterationTime(seconds);
        total += seconds;
        characters = document->vantri->GetGlyphCount();
        document.reset();
    }
    PerCharacter(state, total, characters);
    // Once more, counting the heap: what the read story holds, and the highest the heap rose.
    const Bench::CHeapPeak heap;
    std::unique_ptr<Document> document = Read(bytes, read);
    const double held = double(heap.GetCurrent());
    state.counters["bytes/char"] = held / double(characters);
    state.counters["peak/held"] = double(heap.GetPeak()) / held;
    document.reset();
}

// Writes the story; the heap's peak is counted over what the story holds.
void Export(benchmark::State& state, const Story& story, const std::function<Bytes()>& write) {
    double total = 0;
    for (auto _ : state) {
        Bytes bytes;
        const double seconds = Timed([&] { bytes = write(); });
        state.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(bytes.data());
    }
    PerCharacter(state, total, story.Characters());
    double held = 0;
    {
        const Bench::CHeapPeak heap;
        const Story copy(int(state.range(0)));
        held = double(heap.GetCurrent());
    }
    const Bench::CHeapPeak heap;
    const Bytes bytes = write();
    state.counters["peak/held"] = double(heap.GetPeak()) / held;
    state.counters["bytes/char"] = double(bytes.size()) / double(story.Characters());
}

// ---- the benchmarks -----------------------------------------------------------------------------

void BM_ImportPlain(benchmark::State& state) {
    const auto encoding = Encoding(state.range(1));
    const int codePage = CodePageOf(encoding);
    Import(state, PlainBytes(int(state.range(0)), encoding), [codePage](CMemFile& file, CGlyphSink* sink) {
        CImportFormatPlain format(codePage, false);
        format.SetFile(&file);
        format.ImportAt(sink);
    });
}

// The stored forms, each read back from what its writer makes of the story, and written.
template <class Writer, class Reader>
void ImportStored(benchmark::State& state) {
    Writer writer;
    Import(state, Exported(writer, *Stories::Of(int(state.range(0))).vantri), [](CMemFile& file, CGlyphSink* sink) {
        Reader format;
        format.SetFile(&file);
        format.ImportAt(sink);
        format.SetFile(nullptr);
    });
}

template <class Writer>
void ExportStored(benchmark::State& state) {
    const Story& story = Stories::Of(int(state.range(0)));
    Export(state, story, [&] {
        Writer format;
        return Exported(format, *story.vantri);
    });
}

void BM_ImportNative(benchmark::State& state) { ImportStored<CExportFormatNative, CImportFormatNative>(state); }
void BM_ExportNative(benchmark::State& state) { ExportStored<CExportFormatNative>(state); }
void BM_ImportTree(benchmark::State& state) {
    ImportStored<CExportFormatIClassProperty, CImportFormatIClassProperty>(state);
}
void BM_ExportTree(benchmark::State& state) { ExportStored<CExportFormatIClassProperty>(state); }

// Plain text is written from composed lines: the story is composed once in the fixed face,
// untimed, and its lines walked by each export.
void BM_ExportPlain(benchmark::State& state) {
    const Platform::ScopedFontBackend backend{
        std::make_shared<Platform::FixedFontBackend>(std::vector<Platform::FixedFaceParams>{{}})};
    Story story(int(state.range(0)));
    const Kernel::CPtr<CLayout> layout = story.root->GetFactory()->NewLayout();
    story.vantri->Append(layout.get());
    TestSupport::CPageChain chain(layout.get(), CSize(8000, 40 + 40 * 200));
    chain.ComposeAll();
    Export(state, story, [&] {
        CExportFormatPlain format(int(CP_UTF8), false, true);
        CMemFile file;
        format.SetFile(&file, false);
        format.ExportRange(layout.get(), story.vantri->gbegin(), Prior(story.vantri->gend()));
        format.SetFile(nullptr, false);
        return Contents(file);
    });
    layout->Uncompose(false);
}

// RTF is written from composed lines too, and read back from what its writer makes of the story.
struct ComposedStory {
    explicit ComposedStory(int pages) : story(pages), layout(story.root->GetFactory()->NewLayout()) {
        story.vantri->Append(layout.get());
        chain.ComposeAll();
    }
    ~ComposedStory() { layout->Uncompose(false); }
    Bytes Rtf() const {
        CExportFormatRtf format;
        CMemFile file;
        format.SetFile(&file, false);
        format.ExportRange(layout.get(), story.vantri->gbegin(), Prior(story.vantri->gend()));
        format.SetFile(nullptr, false);
        return Contents(file);
    }

    const Platform::ScopedFontBackend backend{
        std::make_shared<Platform::FixedFontBackend>(std::vector<Platform::FixedFaceParams>{{}})};
    Story story;
    Kernel::CPtr<CLayout> layout;
    TestSupport::CPageChain chain{layout.get(), CSize(8000, 40 + 40 * 200)};
};

void BM_ExportRtf(benchmark::State& state) {
    const ComposedStory composed(int(state.range(0)));
    Export(state, composed.story, [&] { return composed.Rtf(); });
}

void BM_ImportRtf(benchmark::State& state) {
    Bytes rtf;
    {
        const ComposedStory composed(int(state.range(0)));
        rtf = composed.Rtf();
    }
    Import(state, std::move(rtf), [](CMemFile& file, CGlyphSink* sink) {
        CImportFormatRtf format;
        format.SetFile(&file);
        format.ImportAt(sink);
        format.SetFile(nullptr);
    });
}

// DOCX as a word processor writes it: body paragraphs in the default style or, with styled, in a
// style of their own, their text in two runs with properties of their own, read from a deflated
// package.
Bytes DocxOf(int pages, bool styled) {
    const std::u16string text = Bench::PagesText(pages);
    std::string body;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::string paragraph(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(end));
        const std::size_t half = paragraph.find(' ', paragraph.size() / 2);
        body += std::string("<w:p><w:pPr>") + (styled ? "<w:pStyle w:val=\"Body\"/>" : "") +
                "<w:spacing w:after=\"120\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr>"
                "<w:t xml:space=\"preserve\">" + paragraph.substr(0, half) +
                "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" +
                (half == std::string::npos ? std::string() : paragraph.substr(half)) + "</w:t></w:r></w:p>";
        start = end + 1;
    }
    const std::string namespaces = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    CMemFile file;
    ZKCompressionArchive package;
    package.NewArchive(&file);
    package.AddPart(u"word/document.xml", "<w:document" + namespaces + "><w:body>" + body + "</w:body></w:document>");
    package.AddPart(u"word/styles.xml", "<w:styles" + namespaces +
                                           "><w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                                           "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
                                           "<w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"Body\"/>"
                                           "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style></w:styles>");
    package.CloseArchive(false);
    return Contents(file);
}

void BM_ImportDocx(benchmark::State& state) {
    Import(state, DocxOf(int(state.range(0)), state.range(1) != 0), [](CMemFile& file, CGlyphSink* sink) {
        CImportFormatDocX format;
        format.SetFile(&file);
        format.ImportAt(sink);
    });
}

void Pages(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000})
        b->Arg(pages);
}

void PagesAndEncodings(benchmark::internal::Benchmark* b) {
    for (int pages : {1, 100, 1000}) {
        for (Encoding encoding : {Encoding::Utf8, Encoding::Utf16, Encoding::Ansi})
            b->Args({pages, int(encoding)});
    }
}

BENCHMARK(BM_ImportPlain)->Apply(PagesAndEncodings)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportNative)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
BENCHMARK(BM_ExportNative)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
BENCHMARK(BM_ImportTree)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
BENCHMARK(BM_ExportTree)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Teardown(Stories::Release);
BENCHMARK(BM_ExportPlain)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRtf)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRtf)->Apply(Pages)->UseManualTime()->Unit(benchmark::kMillisecond);
// The second argument: every paragraph in a style of its own.
BENCHMARK(BM_ImportDocx)
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
