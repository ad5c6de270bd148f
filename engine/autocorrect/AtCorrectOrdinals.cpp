/*
 * After a typed character finishes a word, the token before it is split into leading digits and
 * the rest, and the rest is compared with the suffix those digits call for. A match gets its
 * suffix raised if the option is on, and is marked as skipped for the spell checker in either
 * case. The language is taken from the text itself, at the end of the word.
 */
#include "autocorrect/AtCorrectOrdinals.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/VisitorFormToken.h"
#include "editing/CmdApplyGlyphDelta.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

#include <algorithm>

namespace Vantri {

namespace {

constexpr UINT c_description = 150;
// By the last digit; the teens all take "th".
constexpr const WCHAR* c_suffixes[] = {u"th", u"st", u"nd", u"rd", u"th", u"th", u"th", u"th", u"th", u"th"};
constexpr const WCHAR* c_teenSuffix = u"th";

bool IsDigit(WCHAR ch) { return ch >= u'0' && ch <= u'9'; }

} // namespace

int AtCorrectOrdinals::LeadingDigits(const CString& token) {
    const auto& text = token.str();
    // An empty token or one starting with another character gives 0; a token made of digits
    // throughout gives its full length.
    return int(std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin());
}

// Needs at least one character, and digits only, since the last one becomes an index into the
// table. "112" has 1 as its tens digit and takes "th"; "22" has tens 2 and last digit 2 and takes
// "nd"; "3" has no tens digit, counts it as 0 and takes "rd".
const WCHAR* AtCorrectOrdinals::SuffixOf(const CString& digits) {
    // Only the last two digits count, so any number of digits is read without overflow.
    const int length = digits.GetLength();
    const int last = digits[length - 1] - u'0';
    const int tens = length > 1 ? digits[length - 2] - u'0' : 0;
    return tens == 1 ? c_teenSuffix : c_suffixes[last];
}

bool AtCorrectOrdinals::IsOrdinal(const CString& token, LanguageCode::Type language) {
    if (std::find(std::begin(c_languages), std::end(c_languages), language) == std::end(c_languages))
        return false;
    const int digits = LeadingDigits(token);
    // Without digits SuffixOf would read before the start of the string, and with nothing but
    // digits there is no suffix to compare.
    if (digits == 0 || digits == token.GetLength())
        return false;
    return token.Mid(digits) == SuffixOf(token.Left(digits));
}

bool AtCorrectOrdinals::ApplyCorrection(WCHAR typed) {
    AutoCorrectEngine* engine = GetAutoCorrectEngine();
    const CLogPos caret = engine->GetCaretPosition();
    if (!FinishesWord(caret, typed))
        return false;
    // After a return the caret position already lies before the typed character.
    CLogPos end = typed == u'\r' ? caret : Prior(caret);
    const LanguageCode::Type language = LanguageAt(end);
    VisitorFormToken visitor(typed);
    CLogPos begin;
    CString token;
    if (!visitor.GetTokenToLeft(begin, end, token, false))
        return false;
    SetSessionName(LoadResourceString(c_autoFormatName));
    if (!IsOrdinal(token, language))
        return false;

    const AtCorrectCaret kept(engine->GetSelection());
    // The option governs the superscript alone, which is why it is not tested at the top as in the
    // other rules: with it off, the ordinal is still marked below and the method still answers
    // true.
    if (IsApplicable()) {
        // Starts after the digits: for "22nd" two positions past the beginning, so that "nd" alone
        // is raised.
        CSelection suffix(begin + LeadingDigits(token), end);
        DoCmd(Kernel::CPtr<CCmd>(new CCmdApplyGlyphDelta(Delta(GlyphInt::SuperSubType, SuperSub::Superscript).get())),
              &suffix);
    }
    SetSpellStatus(begin, end, SpellStatus::Skipped);
    kept.Restore();
    return true;
}

bool AtCorrectOrdinals::IsApplicable() const { return AutoCorrectCfgOptions::Instance().ReplaceOrdinalsWithSuperScript(); }

void AtCorrectOrdinals::SetApplicable(bool applicable) {
    AutoCorrectCfgOptions::Instance().ReplaceOrdinalsWithSuperScript(applicable);
}

CString AtCorrectOrdinals::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
