/*
 * Looks at the word left of the caret once a word-ending character is typed, and changes its case
 * if it is an abbreviation or opens a sentence. The glyphs between that word and the one before it
 * decide whether a sentence starts. The dictionary's spelling is applied first, and only then is
 * the first letter considered. Word ends found by the visitor are inclusive, while the replacement
 * range is exclusive.
 */
#include "autocorrect/AtCorrectSentence.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/VisitorCapsWord.h"
#include "base/Locale.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_description = 146;
constexpr const WCHAR* c_schemeWords[] = {u"www", u"ftp", u"http", u"https", u"mailto"};
constexpr const WCHAR* c_sentenceEnds = u"!.?";

// Turns the last glyph of a word into the exclusive end that ReplaceWord takes.
CLogPos After(const CLogPos& pos) { return CLogPos(pos.GetParagraph(), pos.GetIGlyph() + 1); }

bool EndsSentence(const CGlyph* glyph) {
    if (glyph->IsParagraphEnd())
        return true;
    // Only the first character of the glyph's text counts, and a glyph without text ends nothing.
    const CString text = glyph->AsCString();
    return !text.IsEmpty() && CString(c_sentenceEnds).Find(text[0]) >= 0;
}

} // namespace

// Compares whole words, so "https" needs its own entry beside "http".
bool AtCorrectSentence::IsSchemeWord(const CString& word) {
    for (const WCHAR* scheme : c_schemeWords) {
        if (word.CompareNoCase(scheme) == 0)
            return true;
    }
    return false;
}

bool AtCorrectSentence::StartsSentence(const CLogPos& begin) {
    CLogPos before = begin.IsVantriStart() ? begin : Prior(begin);
    if (before.IsParagraphStart())
        return true;
    VisitorCapsWord visitor;
    CLogPos previousBegin;
    CString previous;
    visitor.GetWordOnLeft(previousBegin, before, previous);
    // With no word further left there is no sentence to continue.
    if (previous.IsEmpty())
        return true;
    // The search leaves `before` on the last glyph of the previous word, so this walks the gap. In
    // "Hi. you" the gap is the full stop and the space, and the full stop settles it.
    for (CLogPos at = before + 1; at < begin; ++at) {
        if (EndsSentence(at.GetGlyph()))
            return true;
    }
    return false;
}

bool AtCorrectSentence::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable())
        return false;
    AutoCorrectEngine* engine = GetAutoCorrectEngine();
    CLogPos pos = engine->GetCaretPosition();
    if (!pos.HasPosition())
        return false;
    if (!pos.IsVantriStart())
        pos = Prior(pos);
    // Taken before the typed character is tested, so m_language changes even when that test ends
    // the call.
    m_language = LanguageAt(pos);
    if (!EndsWord(typed))
        return false;

    VisitorCapsWord visitor;
    CLogPos begin;
    CLogPos end = pos;
    CString word;
    visitor.GetWordOnLeft(begin, end, word);
    if (word.IsEmpty() || IsSchemeWord(word) || visitor.GetPreChar() == u'.')
        return false;
    // Settled before any replacement alters the text around `begin`; the abbreviation's spelling
    // depends on it too.
    const bool sentenceStart = StartsSentence(begin);

    SetSessionName(LoadResourceString(c_autoCorrectName));
    const AtCorrectCaret kept(engine->GetSelection());
    const AbbreviationsDictionary& dictionary = AbbreviationsDictionary::Instance();
    if (dictionary.IsAbbreviation(word, m_language)) {
        const CString spelling = dictionary.CorrectCase(word, m_language, sentenceStart);
        if (spelling != word)
            ReplaceWord(begin, After(end), spelling);
        // Follows the replacement so that the status lands on the glyphs now in the text, and
        // applies even when the spelling was already right.
        SetSpellStatus(begin, After(end), SpellStatus::Skipped);
    }
    if (!iswlower(word[0]))
        return false;
    // Only the first glyph is replaced; the rest of the word is not touched.
    if (sentenceStart)
        ReplaceWord(begin, After(begin), Convert(word.Left(1), LCMAP_UPPERCASE));
    kept.Restore();
    return true;
}

bool AtCorrectSentence::IsApplicable() const { return AutoCorrectCfgOptions::Instance().CapitaliseFirstLetterOfSentence(); }

void AtCorrectSentence::SetApplicable(bool applicable) {
    AutoCorrectCfgOptions::Instance().CapitaliseFirstLetterOfSentence(applicable);
}

CString AtCorrectSentence::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
