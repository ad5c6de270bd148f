// RTF source read as text into a flowing-text object, as a host shows the RTF of the clipboard.
// The input is a byte of choices, then the source: bits 0-3 pick the ANSI code page the bytes are
// characters of.
//
// Besides running clean, the import must leave the object whole and must not make text out of
// nothing: a byte gives at most five glyphs (a NUL is "<NUL>").
#include "CodePages.h"
#include "FuzzSupport.h"

#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/rtf/ImportFormatRtfAsAscii.h"
#include "model/Vantri.h"

#include <vector>

using namespace Vantri;

namespace {
// A NUL is "<NUL>".
constexpr int c_maxGlyphsPerByte = 5;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const ScopedAnsiCodePage ansi(Fuzz::c_ansiCodePages[data[0] & 15]);
    std::vector<BYTE> bytes(data + 1, data + size);
    const Fuzz::CScratchVantri vantri;
    const int before = Fuzz::GlyphCount(*vantri);
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CImportFormatRtfAsAscii format;
        if (format.SetFile(&file))
            Fuzz::ImportParts(format, *vantri, 1);
    }
    // One to spare for a final paragraph end.
    Fuzz::Require(Fuzz::GlyphCount(*vantri) - before <= int(bytes.size()) * c_maxGlyphsPerByte + 1);
    Fuzz::RequireWhole(*vantri);
    return 0;
}
