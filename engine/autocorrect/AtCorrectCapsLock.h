// AtCorrectCapsLock: undoes an accidentally engaged caps lock. While caps lock is on, a word
// typed as a lower-case letter followed by a capital ("hELLO", the shift key pressed for the
// first letter) becomes a capitalised word when a delimiter or white space follows it, and the
// host is asked to switch caps lock off.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrectCapsLock : public AutoCorrectRule {
public:
    explicit AtCorrectCapsLock(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // Longer than one, the first lower case and the second upper case.
    static bool IsInvertedWord(const CString& token);
    static bool IsCapsLockOn();
};

} // namespace Vantri
