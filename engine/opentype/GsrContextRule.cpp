#include "opentype/GsrContextRule.h"

#include "opentype/GsrLookup.h"

#include <algorithm>

namespace Vantri {

double CGsrContextRule::GetCost() const {
    if (records.empty())
        return 0.0;
    const auto length = [](const std::vector<WORD>& values) { return double(std::max<std::size_t>(1, values.size())); };
    return length(backtrack) * length(input) * length(lookahead);
}

void GsrContext::ApplyRecordsToGlyphIds(const std::vector<CGsrSubstitution>& records, int& counter, const WORD* first,
                                        const WORD* end, const WORD* position) {
    for (const CGsrSubstitution& record : records) {
        const WORD* at = position;
        record.lookup->ApplyToGlyphIds(counter, first, end, at);
    }
}

} // namespace Vantri
