/*
 * Starts the engine once for the process and gives the targets their shared tools: archives over
 * memory, one long-lived root, a scratch text object for each input, and checks that abort. A
 * target makes a CScratchVantri, imports into it with ImportParts and then tests it with
 * RequireWhole. The root outlives the inputs, so the scratch object's destructor has to undo what
 * an input changed in it.
 */
#include "FuzzSupport.h"

#include "attributes/StyleSheet.h"
#include "common/AssertFailed.h"
#include "common/CompressionArchive.h"
#include "formats/ImportFormat.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Module.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "win/Exception.h"
#include "win/FontBackend.h"
#include "win/MemFile.h"
#include "win/Object.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace Fuzz {

namespace {

// fontconfig keeps a few bytes of its configuration parse past every free. Its start-up runs
// here, once, unwatched by the leak checker, so that no later leak can hide behind it.
void StartFontBackend() {
    __lsan::ScopedDisabler unwatched;
    Platform::GetFontBackend();
}

} // namespace

void InitEngine() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Comes before InitModule, so that the first call for the font backend made here is the
        // one the leak checker ignores.
        StartFontBackend();
        Vantri::InitModule();
        Platform::ZKSetAssertHandler([](const Platform::WCHAR*, const char*, const char*, int) { return false; });
        // Damaged packages are reported too, as often.
        Platform::ZKCompressionArchive::SetReportHook([](Platform::LONG, const Platform::CString&) {});
    });
}

void ReadArchive(const std::uint8_t* data, std::size_t size, const std::function<void(Platform::CArchive&)>& read) {
    // The input is const, so the file works on a mutable copy, declared first to outlive both file
    // and archive.
    std::vector<Platform::BYTE> bytes(data, data + size);
    Platform::CMemFile file(bytes.data(), Platform::UINT(bytes.size()));
    try {
        Platform::CArchive ar(&file, Platform::CArchive::load);
        read(ar);
        ar.Close();
    } catch (const Platform::CException&) {
    }
}

std::vector<Platform::BYTE> StoreArchive(const std::function<void(Platform::CArchive&)>& write) {
    Platform::CMemFile file;
    Platform::CArchive ar(&file, Platform::CArchive::store);
    write(ar);
    // Closed before the bytes are taken, so that anything the archive still buffers reaches the
    // file.
    ar.Close();
    const auto data = file.GetData();
    return {data.begin(), data.end()};
}

Vantri::CRoot& TextRoot() {
    static const std::unique_ptr<Vantri::CRoot> root = [] {
        auto made = std::make_unique<Vantri::CRoot>();
        made->AddDefaultImportExportFormats();
        return made;
    }();
    return *root;
}

CScratchVantri::CScratchVantri()
    : m_vantri(TextRoot().GetFactory()->NewVantri()), m_styles(TextRoot().GetStyleSheet()->size()) {
    TextRoot().Append(m_vantri.get());
}

CScratchVantri::~CScratchVantri() {
    Vantri::CRoot& root = TextRoot();
    root.Remove(m_vantri.get());
    // The constructor noted the style count before the input ran; 20 then and 21 now means a style
    // came in. The formats are added again after Reinit, as when the root was made.
    if (root.GetStyleSheet()->size() != m_styles) {
        root.Reinit();
        root.AddDefaultImportExportFormats();
    }
}

void ImportParts(Vantri::CImportFormat& format, Vantri::CVantri& vantri, int maxParts) {
    try {
        const std::unique_ptr<Vantri::CGlyphSink> sink(vantri.NewSink());
        int parts = 0;
        // The first import runs whatever maxParts is. With maxParts 3 and more always to come, the
        // count reaches 3 after the third import and the loop ends.
        do {
            format.ImportAt(sink.get());
        } while (format.HasMore() && ++parts < maxParts);
    } catch (const Platform::CException&) {
    }
}

int GlyphCount(const Vantri::CVantri& vantri) {
    int count = 0;
    for (int i = 0; i < vantri.size(); ++i)
        count += vantri.GetParagraph(i)->size();
    return count;
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void RequireWhole(const Vantri::CVantri& vantri) {
    Require(vantri.size() >= 2);
    const Vantri::CParagraph* sentinel = vantri.GetLastParagraph();
    Require(sentinel->size() == 1 && sentinel->GetLastGlyph()->IsVantriEnd());
    for (int i = 0; i + 1 < vantri.size(); ++i) {
        const Vantri::CParagraph* paragraph = vantri.GetParagraph(i);
        Require(paragraph->GetIndex() == i && paragraph->GetVantri() == &vantri && paragraph->size() >= 1);
        for (int g = 0; g < paragraph->size(); ++g) {
            const Vantri::CLogGlyphState& state = paragraph->GetState(g);
            Require(state.GetAtts() != nullptr);
            // In a paragraph of three glyphs, the states at 0 and 1 must not be paragraph ends and
            // the one at 2 must be.
            Require(state.IsParagraphEnd() == (g + 1 == paragraph->size()) && !state.IsVantriEnd());
        }
    }
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::InitEngine();
    return 0;
}
