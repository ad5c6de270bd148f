// A compressed package read as formatted text, as a file import or a paste of the property-tree
// format reads it: the archive opened, its XML parts loaded into forks, and the text fork
// imported item by item into a flowing-text object, which must stay whole.
#include "FuzzSupport.h"

#include "base/Checks.h"
#include "base/MemFiles.h"
#include "formats/ImportFormatIClassProperty.h"

#include <climits>
#include <vector>

using namespace Vantri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    const Fuzz::CScratchVantri vantri;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CImportFormatIClassProperty format;
    try {
        if (!format.SetFile(&file))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    // Each part is one item of the fork, so the package bounds them.
    Fuzz::ImportParts(format, *vantri, INT_MAX);
    Fuzz::RequireWhole(*vantri);
    return 0;
}
