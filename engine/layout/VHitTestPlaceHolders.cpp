#include "layout/VHitTest.h"

#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/PlaceHolders.h"

namespace Vantri {

// The first record of this column whose object's shape lies under the target.
bool CVHitTest::FindPlaceHolder(const CColumn* column, CLayPos* position) const {
    const CLayout* layout = column != nullptr ? column->GetLayout() : nullptr;
    const CPlaceHolders* records = layout != nullptr ? layout->GetPlaceHolders() : nullptr;
    if (records == nullptr)
        return false;
    for (const CPlaceHolder& record : *records) {
        if (record.column.get() != column || record.owner == nullptr || record.wrapShape == nullptr ||
            !record.wrapShape->DoesLap(GetTarget()))
            continue;
        *position = records->GetPlaceHolderPos(record);
        return true;
    }
    return false;
}

} // namespace Vantri
