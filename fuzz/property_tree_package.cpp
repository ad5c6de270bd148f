// A compressed package read as formatted text, as a file import or a paste of the property-tree
// format reads it: the archive opened, its XML parts loaded into forks, and the text fork
// imported item by item into a flowing-text object, which must stay whole.
#include "FuzzSupport.h"

#include "formats/ImportFormatIClassProperty.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "win/MemFile.h"

#include <memory>
#include <vector>

using namespace Vantri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CRoot& root = Fuzz::TextRoot();
    const Kernel::CPtr<CVantri> vantri = root.GetFactory()->NewVantri();
    root.Append(vantri.get());
    try {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CImportFormatIClassProperty format;
        if (format.SetFile(&file)) {
            const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
            while (format.HasMore())
                format.ImportAt(sink.get());
        }
    } catch (const CException&) {
    }
    Fuzz::RequireWhole(*vantri);
    root.Remove(vantri.get());
    return 0;
}
