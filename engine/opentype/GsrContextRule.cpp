#include "opentype/GsrContextRule.h"

#include <algorithm>

namespace Vantri {

double CGsrContextRule::GetCost() const {
    if (records.empty())
        return 0.0;
    const auto length = [](const std::vector<WORD>& values) { return double(std::max<std::size_t>(1, values.size())); };
    return length(backtrack) * length(input) * length(lookahead);
}

} // namespace Vantri
