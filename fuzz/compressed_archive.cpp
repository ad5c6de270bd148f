// A compressed archive opened from the bytes, with every part extracted and every XML part read
// into a fork of a property session.
#include "FuzzSupport.h"

#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "common/XmlForks.h"
#include "win/MemFile.h"

#include <cstdlib>

using namespace Platform;

namespace {

// Small enough that a bomb costs little, large enough for any seed.
constexpr ZKCompressionArchive::Limits c_limits{1u << 20, 1u << 20, 4u << 20, 1000};

void ExtractEveryPart(ZKCompressionArchive& archive) {
    for (int i = 0; i < archive.GetPartCount(); ++i) {
        const CString name = archive.GetPartName(i);
        BYTE* bytes = nullptr;
        ULONG size = 0;
        if (archive.Extract(bytes, size, name))
            std::free(bytes);
    }
}

void LoadForks(ZKCompressionArchive& archive) {
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    XMLLoadAllForksFromArchive(session, &archive);
    session->FinishLoad();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    ZKCompressionArchive archive;
    archive.SetLimits(c_limits);
    if (!archive.OpenArchive(&file))
        return 0;
    ExtractEveryPart(archive);
    LoadForks(archive);
    archive.CloseArchive(false);
    return 0;
}
