/*
 * Small helpers that the correction rules call for the same questions and the same replacement
 * sequence. The tests accept a caret without a position and answer false or Unknown, so callers
 * can use them as guards.
 */
#include "autocorrect/AtCorrectSupport.h"

#include "attributes/GlyphAtts.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/AutoCorrectRule.h"
#include "autocorrect/VisitorFormToken.h"
#include "base/Locale.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

bool EndsWord(WCHAR typed) { return AutoCorrectRule::IsWordDelimiter(typed) || iswspace(typed) != 0; }

bool FinishesWord(const CLogPos& caret, WCHAR typed) {
    return caret.HasPosition() && EndsWord(typed) && VisitorFormToken(typed).PossibleTokenToLeft(caret);
}

LanguageCode::Type LanguageAt(const CLogPos& position) {
    if (!position.HasPosition() || position->GetAtts() == nullptr)
        return LanguageCode::Unknown;
    return position->GetAtts()->GetLanguageCode();
}

CString Capitalised(const CString& word) {
    // Both parts are converted, so "mONDAY" becomes "Monday".
    return AutoCorrectRule::Convert(word.Left(1), LCMAP_UPPERCASE) + AutoCorrectRule::Convert(word.Mid(1), LCMAP_LOWERCASE);
}

AtCorrectCaret::AtCorrectCaret(CSelection* selection) : m_selection(selection), m_caret(selection->GetCaret()) {}

void AtCorrectCaret::Restore() const { RestoreAfter(0); }

// Counts from the remembered caret, not from where the replacement left it.
void AtCorrectCaret::RestoreAfter(int glyphs) const { m_selection->SetCaret(m_caret + glyphs, false, nullptr); }

void ReplaceKeepingCaret(AutoCorrectRule& rule, UINT sessionName, const CLogPos& begin, const CLogPos& end,
                         const CString& text) {
    // The session is named before the replacement, and the caret is recorded before the text
    // changes; either step done later would miss its purpose.
    rule.SetSessionName(LoadResourceString(sessionName));
    const AtCorrectCaret kept(rule.GetAutoCorrectEngine()->GetSelection());
    rule.ReplaceWord(begin, end, text);
    kept.Restore();
}

} // namespace Vantri
