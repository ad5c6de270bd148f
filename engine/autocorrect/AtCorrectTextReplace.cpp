/*
 * Looks up what stands left of the caret in the replacement map and puts the entry found in its
 * place. ApplyCorrection sets the language and the session name, then offers LookupAndReplace
 * shorter and shorter pieces of text until one is found. Each attempt carries its own range, so
 * the glyphs replaced are those that formed the key. LookupSymbolName does the map access and the
 * case adjustment without touching the document.
 */
#include "autocorrect/AtCorrectTextReplace.h"

#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "autocorrect/VisitorFormToken.h"
#include "autocorrect/VisitorFormTokensRight.h"
#include "autocorrect/VisitorFormWordToLeft.h"
#include "model/glyphs/VGlyphToCString.h"
#include "resources/ResourceModule.h"

namespace Vantri {

bool AtCorrectTextReplace::IsApplicable() const { return AutoCorrectCfgOptions::Instance().ReplaceTextAsYouType(); }

bool AtCorrectTextReplace::IsApplicableToLanguage(LanguageCode::Type language) const {
    return AutoCorrectReplacementMap::Instance().LanguageSupported(language);
}

bool AtCorrectTextReplace::LookupSymbolName(const CString& text, AtCorrectReplacementText& replacement,
                                            LanguageCode::Type language) {
    CString key = text;
    // The map is asked with a lower-case key; the original text is kept because its case is needed
    // below.
    key.MakeLower();
    if (!AutoCorrectReplacementMap::Instance().CheckRepMapSymbol(key, replacement, language))
        return false;
    const CString& plain = replacement.GetNormalText();
    // An entry that differs from the text only in case is itself a case correction: for "paris"
    // the stored "Paris" must stand, since applying the typed case would undo it. A FormattedText
    // entry is left alone because its content is the bytes.
    if (!replacement.IsFormattedTextType() && !IsUpper(plain) && plain.CompareNoCase(text) != 0 && !text.IsEmpty()) {
        CString cased = plain;
        ApplyCase(cased, text);
        // A replacement without a type becomes plain text in a formatted setting.
        replacement.SetText(cased, false);
    }
    return true;
}

bool AtCorrectTextReplace::LookupAndReplace(const CString& text, CLogPos from, CLogPos to) {
    AtCorrectReplacementText replacement;
    // A failed lookup returns before the session name is extended. The caller sets the base name
    // once and may try several keys, so only the key that is found gets appended.
    if (text.IsEmpty() || !LookupSymbolName(text, replacement, m_language))
        return false;
    // The host can show "Auto Correct Replace " followed by the key.
    SetSessionName(GetSessionName() + text);
    ReplaceWord(from, to, replacement);
    return true;
}

bool AtCorrectTextReplace::GetPartialTokens(CLogPos begin, CLogPos end) {
    const WCHAR entered = WCHAR(GetAutoCorrectEngine()->GetCharEntered());
    VisitorFormToken token(entered);
    VisitorFormTokensRight parts;
    CLogPos wordEnd;
    if (!token.GetNextCharToLeft(end, wordEnd))
        return false;
    CLogPos start = begin;
    if (!parts.GetPartialTokenStart(start, end))
        return false;
    CVGlyphToCString text;
    // `start` moves right while `end` stays, so each round tries a shorter tail. The glyph
    // comparison below keeps the second range from being empty or reversed once `start` has
    // reached the typed delimiter.
    for (bool more = parts.GetPartialTokenNext(start); more; more = parts.GetPartialTokenNext(start)) {
        if (LookupAndReplace(text.VisitRange(start, end), start, end))
            return true;
        // The tail without the delimiter just typed.
        if (IsWordDelimiter(entered) && wordEnd.GetIGlyph() > start.GetIGlyph() &&
            LookupAndReplace(text.VisitRange(start, wordEnd), start, wordEnd))
            return true;
    }
    return false;
}

bool AtCorrectTextReplace::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable())
        return false;
    const CLogPos caret = GetAutoCorrectEngine()->GetCaretPosition();
    // At the very start there is no glyph to the left to read a language from or to replace.
    if (!caret.HasPosition() || caret.IsVantriStart())
        return false;
    // Must precede the lookups, which take the map of m_language. Prior steps back over the typed
    // character, except after a return.
    m_language = LanguageAt(typed == u'\r' ? caret : Prior(caret));
    SetSessionName(LoadResourceString(c_autoCorrectReplaceName));
    if (!FinishesWord(caret, typed))
        return false;
    VisitorFormToken visitor(typed);
    CLogPos begin;
    CLogPos end = caret;
    CString token;
    if (!visitor.GetTokenToLeft(begin, end, token, false))
        return false;
    bool replaced = LookupAndReplace(token, begin, end);
    // A one-character token is looked up as it stands, never reduced or split.
    if (replaced || token.GetLength() <= 1)
        return replaced;
    // The word search has positions of its own, because the token's begin and end are still needed
    // for the tails.
    VisitorFormWordToLeft words(typed);
    CLogPos wordBegin;
    CLogPos wordEnd = caret;
    CString word;
    // When the word is the whole token, the lookup has just failed for the same text and is not
    // repeated.
    if (words.GetWordToLeft(wordBegin, wordEnd, word) && word != token)
        replaced = LookupAndReplace(word, wordBegin, wordEnd);
    if (!replaced)
        GetPartialTokens(begin, end);
    return replaced;
}

} // namespace Vantri
