/*
 * Reports the Unicode ranges of a device context's font map. Callers can ask for the count with
 * null ranges, then pass a buffer of that size.
 */
#include "common/FontUnicodeRanges.h"

#include "common/TrueTypeUnicodeCMap.h"

#include <algorithm>

namespace Platform {

bool ZKGetFontUnicodeRanges(IMLangFontLink2*, HDC dc, UINT* count, UNICODERANGE* ranges) {
    if (count == nullptr)
        return false;
    const ZKTrueTypeUnicodeCMap map(dc);
    if (!map.HasTable()) {
        *count = 0;
        return false;
    }
    const auto all = map.GetRanges();
    if (ranges == nullptr) {
        *count = UINT(all.size());
        return true;
    }
    // On entry count is the buffer's capacity: with room for 5 and 8 ranges, the first 5 are
    // copied, count stays 5 and the answer is still true.
    const UINT written = std::min<UINT>(*count, UINT(all.size()));
    for (UINT i = 0; i < written; ++i)
        ranges[i] = UNICODERANGE{all[i].first, all[i].second};
    *count = written;
    return true;
}

} // namespace Platform
