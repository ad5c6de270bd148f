// AtCorrectOrdinals: recognises an English ordinal (1st, 22nd, 113th) when a delimiter or white
// space is typed after it, sets its suffix in superscript when the option asks for it, and keeps
// the whole ordinal from the spell checker whatever the option says.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrectOrdinals : public AutoCorrectRule {
public:
    // English in the United States, the United Kingdom, Australia and Canada.
    static constexpr LanguageCode::Type c_languages[] = {LanguageCode::Type(1033), LanguageCode::Type(2057),
                                                         LanguageCode::Type(3081), LanguageCode::Type(4105)};

    explicit AtCorrectOrdinals(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // Leading digits followed by the suffix their number takes, in lower case, in one of the
    // languages above.
    static bool IsOrdinal(const CString& token, LanguageCode::Type language);
    // "st", "nd", "rd" or "th" for the number that ends in these digits.
    static const WCHAR* SuffixOf(const CString& digits);
    // The number of digits the token starts with.
    static int LeadingDigits(const CString& token);
};

} // namespace Vantri
