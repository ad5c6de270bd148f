// Plain-text import through detection, as a file or as clipboard data. The input is a byte of
// choices, then the text: bits 0-2 pick the file name, bit 3 hands the text over the clipboard
// (as UTF-16 or ANSI text by bit 0) instead of as a file, bits 4-7 pick the ANSI code page. The
// default import formats judge the text, and the format found reads it into a flowing-text
// object.
//
// Besides running clean, the import must not make text out of nothing: no more glyphs come in
// than the input has bytes, but for one replacement character of a cut tail and the paragraph
// end of a final CR.
#include "CodePages.h"
#include "FuzzSupport.h"

#include "base/Clipboard.h"
#include "base/CodePages.h"
#include "base/DataObjects.h"
#include "base/MemFiles.h"
#include "formats/Importer.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <memory>
#include <vector>

using namespace Vantri;

namespace {

constexpr const WCHAR* c_fileNames[] = {u"", u"in.txt", u"in.utx", u"in.utf8", u"in.utf7", u"in.TXT", u"in.rtf", u"in.docx"};

// The format the text is read with, bound to its source; null when none fits.
Kernel::CPtr<CImportFormat> Bind(const CImporter& importer, BYTE choices, std::vector<BYTE>& bytes, CMemFile& file) {
    if ((choices & 8) == 0) {
        const Kernel::CPtr<CImportFormat> found = importer.FindFormat(c_fileNames[choices & 7], 0, &file);
        if (!found)
            return nullptr;
        const Kernel::CPtr<CImportFormat> format = found->Clone();
        return format->SetFile(&file) ? format : nullptr;
    }
    auto source = std::make_shared<COleDataSource>();
    source->CacheGlobalData((choices & 1) != 0 ? CF_UNICODETEXT : CF_TEXT, GlobalFromBytes(bytes));
    COleDataObject data;
    data.Attach(source);
    const Kernel::CPtr<CImportFormat> found = importer.FindFormat(&data);
    if (!found)
        return nullptr;
    const Kernel::CPtr<CImportFormat> format = found->Clone();
    return format->SetData(&data) ? format : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const BYTE choices = data[0];
    std::vector<BYTE> bytes(data + 1, data + size);
    const ScopedAnsiCodePage ansi(Fuzz::c_ansiCodePages[choices >> 4]);
    const Fuzz::CScratchVantri vantri;
    const int before = Fuzz::GlyphCount(*vantri);
    try {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        if (const Kernel::CPtr<CImportFormat> format = Bind(*Fuzz::TextRoot().GetImporter(), choices, bytes, file))
            Fuzz::ImportParts(*format, *vantri, 1);
    } catch (const CException&) {
        // Binding the format may fail as reading may.
    }
    Fuzz::Require(Fuzz::GlyphCount(*vantri) - before <= int(bytes.size()) + 2);
    Fuzz::RequireWhole(*vantri);
    return 0;
}
