/*
 * Looks at the character just typed and, if it is a straight quote, replaces it with one of four
 * strings held for the current language. The rule is itself the glyph visitor: OpensAfter sends it
 * to the glyph before the quote, and the visit leaves its answer in m_opens. SetLanguage has to
 * run before that visit, because the pre-open characters it loads take part in the decision.
 */
#include "autocorrect/AtCorrectQuote.h"

#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/ProofReaderLanguages.h"
#include "base/Registry.h"
#include "common/ParseStringList.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphChar.h"
#include "resources/ResourceModule.h"

namespace Vantri {
using Platform::ZKParseStringList;

namespace {

constexpr UINT c_description = 149;
constexpr UINT c_defaultPreOpen = 139;
constexpr UINT c_defaultQuotes = 140;
constexpr const WCHAR* c_quotesValue = u"Smart Quotes";
constexpr const WCHAR* c_preOpenValue = u"Smart Quotes Pre-Open";
constexpr WCHAR c_doubleQuote = u'"';
constexpr WCHAR c_apostrophe = u'\'';

} // namespace

void AtCorrectQuote::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) {
    // Find gives an index, so 0, the first pre-open character, counts as found. In "don't" the
    // letter before the apostrophe is neither white space nor normally a pre-open character, so
    // the closing quote is used.
    m_opens = glyph->Get(GlyphMask::WhiteSpace) || m_preOpen.Find(glyph->GetChar()) >= 0;
}

void AtCorrectQuote::VisitEop(CGlyphEop*, const CLogGlyphState*) { m_opens = true; }

void AtCorrectQuote::VisitBreak(CGlyphBreak*, const CLogGlyphState*) { m_opens = true; }

// The answer for the remaining kinds of glyph. It sets the flag to false outright, so that nothing
// is carried over from an earlier quote.
void AtCorrectQuote::VisitGlyph(CGlyph*, const CLogGlyphState*) { m_opens = false; }

void AtCorrectQuote::SetLanguage(LanguageCode::Type language) {
    // One language is held at a time, so text that alternates between two languages loads the
    // strings again at each switch.
    if (m_loaded && language == m_language)
        return;
    m_loaded = true;
    m_language = language;
    // The defaults go in first, so that an engine without a language table, or a language missing
    // from it, still has quotes to use.
    m_preOpen = LoadResourceString(c_defaultPreOpen);
    CString quotes = LoadResourceString(c_defaultQuotes);
    if (const ProofReaderLanguages* languages = GetAutoCorrectEngine()->GetProofReaderLanguages()) {
        if (const ProofReaderLanguage* entry = languages->Get(language)) {
            const ZKRegistry& user = ZKAppRegistry::GetAppUser();
            user.Get(entry->GetRegKey(), c_quotesValue, &quotes);
            user.Get(entry->GetRegKey(), c_preOpenValue, &m_preOpen);
        }
    }
    // The list is read by position: single open, single close, double open, double close. A string
    // in another order would swap the quotes.
    ZKParseStringList list(quotes);
    m_singleOpen = list.GetNext();
    m_singleClose = list.GetNext();
    m_doubleOpen = list.GetNext();
    m_doubleClose = list.GetNext();
}

// At a paragraph start there is no glyph to visit and the index below would be -1, so the answer
// is given without touching m_opens.
bool AtCorrectQuote::OpensAfter(const CLogPos& quote) {
    if (quote.IsParagraphStart())
        return true;
    const CLogPos before(quote.GetParagraph(), quote.GetIGlyph() - 1);
    before.GetGlyph()->Accept(this, before.GetGlyphState());
    return m_opens;
}

bool AtCorrectQuote::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable() || (typed != c_doubleQuote && typed != c_apostrophe))
        return false;
    CSelection* selection = GetAutoCorrectEngine()->GetSelection();
    if (selection == nullptr || !selection->GetCaret().HasPosition())
        return false;
    const CLogPos caret = selection->GetCaret();
    SetSessionName(LoadResourceString(c_autoFormatName));
    // Only the quote the user typed is replaced: a host may have typed something else for it.
    if (caret.IsParagraphStart())
        return false;
    const CLogPos quote(caret.GetParagraph(), caret.GetIGlyph() - 1);
    if (quote.GetGlyph()->GetUnicode() != typed)
        return false;
    SetLanguage(LanguageAt(quote));
    const bool opens = OpensAfter(quote);
    const CString& replacement =
        typed == c_doubleQuote ? (opens ? m_doubleOpen : m_doubleClose) : (opens ? m_singleOpen : m_singleClose);
    // Tested before anything is changed, so an empty entry leaves both text and caret alone.
    if (replacement.IsEmpty())
        return false;
    const AtCorrectCaret kept(selection);
    ReplaceWord(quote, caret, replacement);
    // One typed character has become the whole replacement, so the caret moves on by the
    // difference: 0 for a single character, 1 for a quote of two characters, such as a mark with a
    // space.
    kept.RestoreAfter(replacement.GetLength() - 1);
    return true;
}

bool AtCorrectQuote::IsApplicable() const { return AutoCorrectCfgOptions::Instance().ApplySmartQuotes(); }

void AtCorrectQuote::SetApplicable(bool applicable) { AutoCorrectCfgOptions::Instance().ApplySmartQuotes(applicable); }

CString AtCorrectQuote::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
