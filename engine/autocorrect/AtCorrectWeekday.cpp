/*
 * Builds a list of day names from the system's locale data and replaces a typed token that matches
 * one. InitialiseCorrection has to fill the list first; ApplyCorrection then takes the token left
 * of the caret, searches the list in order and writes the stored spelling. The caret is kept by
 * the shared replacement helper.
 */
#include "autocorrect/AtCorrectWeekday.h"

#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/VisitorFormToken.h"
#include "base/Locale.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {
constexpr UINT c_description = 147;
constexpr int c_daysInWeek = 7;
constexpr LCID c_defaultSublanguage = 0x400;
} // namespace

void AtCorrectWeekday::AddDayNames(LCID locale) {
    // The seven day-name constants are consecutive, so LOCALE_SDAYNAME1 + 6 asks for Sunday.
    for (int day = 0; day < c_daysInWeek; ++day)
        m_dayNames.emplace_back(GetLocaleString(locale, LCTYPE(LOCALE_SDAYNAME1 + day)).c_str());
}

void AtCorrectWeekday::InitialiseCorrection() {
    // Clearing first keeps a repeated call from doubling the list.
    m_dayNames.clear();
    // The search returns the first match, so the user's own locale takes precedence over the fixed
    // languages.
    AddDayNames(LOCALE_USER_DEFAULT);
    // The sublanguage sits above the low ten bits of the primary language: 0x07 | 0x400 gives
    // 0x407.
    for (const LANGID language : c_languages)
        AddDayNames(language | c_defaultSublanguage);
}

// The pointer refers into m_dayNames and is no longer valid once InitialiseCorrection runs again.
const CString* AtCorrectWeekday::FindDayName(const CString& token) const {
    // A name typed with any capital is the user's own spelling: keep looking, never correct it.
    const bool lowerCase = token == Convert(token, LCMAP_LOWERCASE);
    for (const CString& name : m_dayNames) {
        if (lowerCase && !name.IsEmpty() && name.CompareNoCase(token) == 0)
            return &name;
    }
    return nullptr;
}

bool AtCorrectWeekday::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable())
        return false;
    AutoCorrectEngine* engine = GetAutoCorrectEngine();
    const CLogPos caret = engine->GetCaretPosition();
    // Also makes sure that the caret has a position before Prior is applied to it.
    if (!FinishesWord(caret, typed))
        return false;
    // After a return the caret position already lies before the typed character.
    CLogPos end = typed == u'\r' ? caret : Prior(caret);
    VisitorFormToken visitor(typed);
    CLogPos begin;
    CString token;
    if (!visitor.GetTokenToLeft(begin, end, token, true))
        return false;
    const CString* name = FindDayName(token);
    if (name == nullptr)
        return false;
    ReplaceKeepingCaret(*this, c_autoFormatName, begin, end, *name);
    return true;
}

bool AtCorrectWeekday::IsApplicable() const { return AutoCorrectCfgOptions::Instance().CapitaliseDayNames(); }

void AtCorrectWeekday::SetApplicable(bool applicable) { AutoCorrectCfgOptions::Instance().CapitaliseDayNames(applicable); }

CString AtCorrectWeekday::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
