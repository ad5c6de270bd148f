// RTF read into a flowing-text object, as a file or as clipboard data. The input is a byte of
// choices, then the RTF: bits 0-3 pick the ANSI code page, bit 4 turns retain formatting off.
//
// Besides running clean, the import, whole or failed, must leave the object whole and never make
// text out of nothing: every glyph stands for at least one byte of the input.
#include "CodePages.h"
#include "FuzzSupport.h"

#include "base/CodePages.h"
#include "base/MemFiles.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "model/Vantri.h"

#include <vector>

using namespace Vantri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const ScopedAnsiCodePage ansi(Fuzz::c_ansiCodePages[data[0] & 15]);
    std::vector<BYTE> bytes(data + 1, data + size);
    const Fuzz::CScratchVantri vantri;
    const int before = Fuzz::GlyphCount(*vantri);
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CImportFormatRtf format((data[0] & 16) == 0);
        // A damaged file, or its end before the outermost group closed, fails the import.
        if (format.SetFile(&file))
            Fuzz::ImportParts(format, *vantri, 1);
    }
    // A byte gives at most one glyph, but for the paragraph end that ends the text.
    Fuzz::Require(Fuzz::GlyphCount(*vantri) - before <= int(bytes.size()) + 1);
    Fuzz::RequireWhole(*vantri);
    return 0;
}
