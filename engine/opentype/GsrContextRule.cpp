/*
 * Weighs a rule by its lengths and counts what a matched rule's nested lookups do over plain glyph
 * ids. ApplyRecordsToGlyphIds opens a scope and asks it before each lookup; a nested lookup that
 * matches another context comes back here on the same thread, so the scopes stack up and draw on
 * one allowance.
 */
#include "opentype/GsrContextRule.h"

#include "common/AssertFailed.h"
#include "opentype/GsrApplyBudget.h"
#include "opentype/GsrLookup.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

// Sample counting has no line part to open CGsrApplyBudget on; this is its own, per thread.
struct CCountBudget {
    int depth = 0;
    std::int64_t limit = 0;
    std::int64_t asked = 0;
    bool spent = false;
};

thread_local CCountBudget t_count;

class CCountScope {
public:
    CCountScope(const WORD* first, const WORD* end) {
        // Only the outermost scope resets the budget and sets the limit; inner ones go on with
        // what is left.
        if (t_count.depth == 0) {
            t_count = CCountBudget{};
            t_count.limit = std::max<std::int64_t>(CGsrApplyBudget::c_minSteps,
                                                   std::int64_t(CGsrApplyBudget::c_stepFactor) * (end - first));
        }
        ++t_count.depth;
        if (t_count.depth > CGsrApplyBudget::c_maxNesting)
            Spend();
    }
    CCountScope(const CCountScope&) = delete;
    CCountScope& operator=(const CCountScope&) = delete;
    ~CCountScope() { --t_count.depth; }

    bool TakeLookup() {
        // With a limit of 100 the 100th lookup still runs and the 101st spends the budget; each
        // enclosing loop then stops at its next lookup.
        if (!t_count.spent && ++t_count.asked > t_count.limit)
            Spend();
        return !t_count.spent;
    }

private:
    static void Spend() {
        if (!t_count.spent)
            Verify(false, c_gsrLookupOverrun);
        t_count.spent = true;
    }
};

} // namespace

double CGsrContextRule::GetCost() const {
    if (records.empty())
        return 0.0;
    // An empty segment counts as 1 so that it doesn't cancel the product: lengths 0, 2 and 3 give
    // 6.
    const auto length = [](const std::vector<WORD>& values) { return double(std::max<std::size_t>(1, values.size())); };
    return length(backtrack) * length(input) * length(lookahead);
}

void GsrContext::ApplyRecordsToGlyphIds(const std::vector<CGsrSubstitution>& records, int& counter, const WORD* first,
                                        const WORD* end, const WORD* position) {
    CCountScope scope(first, end);
    for (const CGsrSubstitution& record : records) {
        if (!record.lookup)
            continue;
        if (!scope.TakeLookup())
            return;
        // Each lookup gets a fresh copy, so no record can move the start for the next one.
        const WORD* at = position;
        record.lookup->ApplyToGlyphIds(counter, first, end, at);
    }
}

} // namespace Vantri
