// AtCorrectListEnd: the return key in an empty list paragraph ends the list instead of starting
// another empty item. The paragraph leaves its list, goes to level 0 and to the last tab stop
// below its left indent, with no first-line indent; the key is consumed. Always on.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrectListEnd : public AutoCorrectRule {
public:
    explicit AtCorrectListEnd(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR) override { return false; }
    bool PreOnChar(WCHAR character) override;
    bool IsApplicable() const override { return true; }
    void SetApplicable(bool) override {}
    // Not listed among the options.
    CString GetDescription() const override { return CString(); }
};

} // namespace Vantri
