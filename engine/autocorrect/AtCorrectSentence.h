// AtCorrectSentence: capitalises the first letter of a word that begins a sentence, when a
// delimiter or white space is typed after it. A sentence begins a paragraph, or follows a word
// whose next glyph starts with a full stop, a question mark or an exclamation mark; an
// abbreviation of the word's language does not end a sentence, takes its dictionary spelling and
// is kept from the spell checker. Web addresses and the schemes of e-mail are left alone.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrectSentence : public AutoCorrectRule {
public:
    explicit AtCorrectSentence(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // "www", "ftp", "http", "https" and "mailto", whatever their case.
    static bool IsSchemeWord(const CString& word);
    // Whether the word that begins at `begin` starts a sentence.
    static bool StartsSentence(const CLogPos& begin);

private:
    LanguageCode::Type m_language = LanguageCode::Unknown;
};

} // namespace Vantri
