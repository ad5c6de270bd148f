#include "FuzzSupport.h"

#include "common/AssertFailed.h"
#include "model/Module.h"
#include "win/Exception.h"
#include "win/FontBackend.h"
#include "win/MemFile.h"
#include "win/Object.h"

#include <sanitizer/lsan_interface.h>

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
        StartFontBackend();
        Vantri::InitModule();
        Platform::ZKSetAssertHandler([](const Platform::WCHAR*, const char*, const char*, int) { return false; });
    });
}

void ReadArchive(const std::uint8_t* data, std::size_t size, const std::function<void(Platform::CArchive&)>& read) {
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
    ar.Close();
    const auto data = file.GetData();
    return {data.begin(), data.end()};
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::InitEngine();
    return 0;
}
