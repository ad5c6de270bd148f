// A style sheet's archive: the sheet's Serialize on load (styles with their deltas, sets, tab
// stops and colours, the note settings, the font map), then the sheet used and written back.
#include "FuzzSupport.h"
#include "StyleSheetUse.h"

#include "attributes/StyleSheet.h"
#include "base/Checks.h"
#include "base/Persist.h"
#include "model/Factory.h"

using namespace Vantri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(CFactory::GetDefault());
    bool loaded = false;
    Fuzz::ReadArchive(data, size, [&](CArchive& ar) {
        sheet->Serialize(ar);
        loaded = true;
    });
    if (!loaded)
        return 0;
    Fuzz::UseLoadedSheet(*sheet);
    try {
        Fuzz::StoreArchive([&](CArchive& ar) { sheet->Serialize(ar); });
    } catch (const CException&) {
    }
    return 0;
}
