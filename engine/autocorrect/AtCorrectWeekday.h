// AtCorrectWeekday: gives a day name typed all in lower case the spelling of its locale
// ("monday" becomes "Monday"), when a delimiter or white space is typed after it. The names are
// those of the user's locale and of nine languages, read once by InitialiseCorrection: before
// that the rule matches nothing.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

#include <vector>

namespace Vantri {

class AtCorrectWeekday : public AutoCorrectRule {
public:
    // The primary languages whose day names are known besides the user's: Dutch, English,
    // French, German, Italian, Norwegian, Portuguese, Spanish, Swedish, in the table's order.
    static constexpr LANGID c_languages[] = {0x13, 0x09, 0x0C, 0x07, 0x10, 0x14, 0x16, 0x0A, 0x1D};

    explicit AtCorrectWeekday(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    // The seven names, Monday first, of the user's locale, then of each language above in its
    // default sublanguage: 70 entries.
    void InitialiseCorrection() override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    const std::vector<CString>& GetDayNames() const { return m_dayNames; }
    // The first name that the token spells in lower case; null when none.
    const CString* FindDayName(const CString& token) const;

private:
    void AddDayNames(LCID locale);

    std::vector<CString> m_dayNames;
};

} // namespace Vantri
