// CGsrApplyBudget: what one application of a lookup at one glyph state may cost. A font's
// context subtables can nest lookups in lookups and fan out through many substitution records,
// so without a bound one glyph could insert without end or take exponential time. The outermost
// CGsrLookup::Apply opens the budget for its line part; nested applications draw on it. Past any
// limit the lookup stops (every further step answers "no change"), reported once per opening.
// The state is per thread: a line part is composed on one thread at a time.
#pragma once

#include "base/Report.h"

namespace Vantri {

class CLinePart;

// The one report of an overrun.
inline constexpr CReport c_gsrLookupOverrun{"GsrLookup", 48};

class CGsrApplyBudget {
public:
    static constexpr int c_maxNesting = 16;
    // Glyph states inserted, and nested lookups applied, at most max(this, factor x the states
    // the line part held when the outermost application began).
    static constexpr int c_minSteps = 16384;
    static constexpr int c_stepFactor = 32;

    // Entered by each CGsrLookup::Apply for as long as it runs.
    class CScope {
    public:
        explicit CScope(const CLinePart& line);
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;
        ~CScope();
        // False when the nesting is too deep or a budget is spent: the lookup must do nothing.
        bool CanApply() const { return m_canApply; }

    private:
        bool m_canApply = true;
    };

    // Draws n insertions; false, changing nothing, when they do not fit. Inline where no budget
    // is open, as in a pass that needs none: every substitution asks.
    static bool TakeInsertions(int n) { return s_depth == 0 || TakeOpenInsertions(n); }
    // Draws one nested application; false when it does not fit.
    static bool TakeNestedApply();

private:
    static bool TakeOpenInsertions(int n);

    // The applications open on this thread.
    static inline thread_local int s_depth = 0;
};

} // namespace Vantri
