// AtCorrect2Caps: lowers the second of two initial capitals, the shift key held one letter too
// long ("THe" becomes "The"), when a delimiter or white space is typed after the word.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrect2Caps : public AutoCorrectRule {
public:
    explicit AtCorrect2Caps(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // Longer than two, the first two upper case and the third lower case. The token ends with
    // the typed character, so a word of two capitals alone never qualifies.
    static bool HasTwoInitialCaps(const CString& token);
};

} // namespace Vantri
