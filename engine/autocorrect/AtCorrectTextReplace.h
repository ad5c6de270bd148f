// AtCorrectTextReplace: replaces a typed abbreviation, symbol name or misspelling by its entry in
// the replacement map of the text's language, when a delimiter or white space is typed after it.
// The whole token is looked up first, then the word inside it, then the token's tails from the
// longest (each after one of its parts: a run of word characters, or a single delimiter). A plain
// replacement written in lower case takes the case the key was typed in; one with a capital is
// used as stored; a formatted one is imported with its formatting.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class AtCorrectReplacementText;

class AtCorrectTextReplace : public AutoCorrectRule {
public:
    explicit AtCorrectTextReplace(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR typed) override;
    bool IsApplicable() const override;
    // The option is the host's to set; the rule only reads it.
    void SetApplicable(bool) override {}
    // Listed for the languages that have a replacement map.
    bool IsApplicableToLanguage(LanguageCode::Type language) const override;
    // Not listed among the options.
    CString GetDescription() const override { return CString(); }

    // The replacement of the text (in lower case), its plain text given the case of the text
    // when it is written all in lower case.
    static bool LookupSymbolName(const CString& text, AtCorrectReplacementText& replacement, LanguageCode::Type language);

private:
    bool LookupAndReplace(const CString& text, CLogPos from, CLogPos to);
    bool GetPartialTokens(CLogPos begin, CLogPos end);

    LanguageCode::Type m_language = LanguageCode::Unknown;
};

} // namespace Vantri
