#include "opentype/GsrApplyBudget.h"

#include "common/AssertFailed.h"
#include "layout/LinePart.h"
#include "opentype/GsrPass.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

struct CBudgetState {
    // The outermost application's part; its limit is worked out when first drawn on, which is
    // before anything changed, as most applications never draw.
    const CLinePart* line = nullptr;
    std::int64_t limit = -1;
    std::int64_t insertions = 0;
    std::int64_t nested = 0;
    bool spent = false;
};

thread_local CBudgetState t_budget;

void Spend() {
    if (!t_budget.spent)
        Verify(false, c_gsrLookupOverrun);
    t_budget.spent = true;
}

std::int64_t Limit() {
    if (t_budget.limit < 0) {
        const std::int64_t states = t_budget.line != nullptr ? CGsrPass::SizeOf(*t_budget.line) : 0;
        t_budget.limit = std::max<std::int64_t>(CGsrApplyBudget::c_minSteps, CGsrApplyBudget::c_stepFactor * states);
    }
    return t_budget.limit;
}

} // namespace

CGsrApplyBudget::CScope::CScope(const CLinePart& line) {
    if (s_depth == 0) {
        t_budget = CBudgetState{};
        t_budget.line = &line;
    }
    ++s_depth;
    if (s_depth > c_maxNesting + 1)
        Spend();
    m_canApply = !t_budget.spent;
}

CGsrApplyBudget::CScope::~CScope() {
    // The part may go once the outermost application is done.
    if (--s_depth == 0)
        t_budget.line = nullptr;
}

bool CGsrApplyBudget::TakeOpenInsertions(int n) {
    if (t_budget.spent || t_budget.insertions + n > Limit()) {
        Spend();
        return false;
    }
    t_budget.insertions += n;
    return true;
}

bool CGsrApplyBudget::TakeNestedApply() {
    if (t_budget.spent || ++t_budget.nested > Limit()) {
        Spend();
        return false;
    }
    return true;
}

} // namespace Vantri
