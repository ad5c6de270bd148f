// Native binary run records read into a flowing-text object, as a paste or a file import reads
// them: every record of the stream while the last header says more follow.
//
// Besides running clean, the import must leave the object whole and must not make text out of
// nothing: every glyph costs the stream at least one byte.
#include "FuzzSupport.h"

#include "base/MemFiles.h"
#include "formats/ImportFormatNative.h"
#include "model/Vantri.h"

#include <vector>

using namespace Vantri;

namespace {
// More records than any seed holds; a stream that claims more ends there.
constexpr int c_maxRecords = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    const Fuzz::CScratchVantri vantri;
    const int before = Fuzz::GlyphCount(*vantri);
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CImportFormatNative format;
        if (format.SetFile(&file))
            Fuzz::ImportParts(format, *vantri, c_maxRecords);
    }
    Fuzz::Require(Fuzz::GlyphCount(*vantri) - before <= int(bytes.size()));
    Fuzz::RequireWhole(*vantri);
    return 0;
}
