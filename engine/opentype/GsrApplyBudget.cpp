#include "opentype/GsrApplyBudget.h"

#include "common/AssertFailed.h"
#include "layout/LinePart.h"
#include "opentype/GsrPass.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

struct CBudgetState {
    int depth = 0;
    std::int64_t limit = 0;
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

} // namespace

CGsrApplyBudget::CScope::CScope(const CLinePart& line) {
    if (t_budget.depth == 0) {
        t_budget = CBudgetState{};
        t_budget.limit = std::max<std::int64_t>(c_minSteps, std::int64_t(c_stepFactor) * CGsrPass::SizeOf(line));
    }
    ++t_budget.depth;
    if (t_budget.depth > c_maxNesting + 1)
        Spend();
    m_canApply = !t_budget.spent;
}

CGsrApplyBudget::CScope::~CScope() { --t_budget.depth; }

bool CGsrApplyBudget::TakeInsertions(int n) {
    if (t_budget.depth == 0)
        return true;
    if (t_budget.spent || t_budget.insertions + n > t_budget.limit) {
        Spend();
        return false;
    }
    t_budget.insertions += n;
    return true;
}

bool CGsrApplyBudget::TakeNestedApply() {
    if (t_budget.spent || ++t_budget.nested > t_budget.limit) {
        Spend();
        return false;
    }
    return true;
}

} // namespace Vantri
