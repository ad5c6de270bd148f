/*
 * Runs after a character has been typed. If the option is on and that character finishes a word,
 * the token left of the caret is fetched, its first three characters are tested, and its
 * capitalised form takes its place. The option lives in the shared AutoCorrectCfgOptions.
 */
#include "autocorrect/AtCorrect2Caps.h"

#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/VisitorFormToken.h"
#include "base/Locale.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {
constexpr UINT c_description = 145;
}

bool AtCorrect2Caps::HasTwoInitialCaps(const CString& token) {
    // The length test comes first so that the third character exists before it is read. "THe"
    // qualifies; "THE" does not, its third letter being a capital, so words wholly in capitals
    // stay as typed.
    return token.GetLength() > 2 && iswupper(token[0]) && iswupper(token[1]) && iswlower(token[2]);
}

bool AtCorrect2Caps::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable())
        return false;
    AutoCorrectEngine* engine = GetAutoCorrectEngine();
    const CLogPos caret = engine->GetCaretPosition();
    if (!FinishesWord(caret, typed))
        return false;
    VisitorFormToken visitor(typed);
    CLogPos begin;
    CLogPos end = caret;
    CString token;
    if (!visitor.GetTokenToLeft(begin, end, token, true) || !HasTwoInitialCaps(token))
        return false;
    ReplaceKeepingCaret(*this, c_autoCorrectName, begin, end, Capitalised(token));
    return true;
}

bool AtCorrect2Caps::IsApplicable() const { return AutoCorrectCfgOptions::Instance().CorrectTwoInitialCaps(); }

void AtCorrect2Caps::SetApplicable(bool applicable) { AutoCorrectCfgOptions::Instance().CorrectTwoInitialCaps(applicable); }

CString AtCorrect2Caps::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
