/*
 * Finds the word that ends at or left of a position, deciding with the abbreviations dictionary
 * whether a closing full stop belongs to it, and separately tests whether a string has the shape
 * of a domain. GetWordOnLeft passes its begin and end by reference to CWordOnLeft, whose walk only
 * settles those two positions; the text is then read again between them. Glyphs are read through
 * CharAt, which visits one and returns what the visit left in m_current. Each read overwrites that
 * field, so GetPreChar gives the character left of the word only until the next visit.
 */
#include "autocorrect/VisitorCapsWord.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AutoCorrectRule.h"
#include "autocorrect/UrlRule.h"
#include "attributes/GlyphAtts.h"
#include "base/Locale.h"
#include "model/glyphs/GlyphChar.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Vantri {

namespace {

constexpr const WCHAR* c_schemeMark = u"://";
constexpr const WCHAR* c_pathSchemeMark = u":\\";
// Both marks are skipped as three characters.
constexpr int c_schemeMarkLength = 3;
constexpr WCHAR c_userMark = u'@';
constexpr WCHAR c_segmentEnd = u'.';
// A domain has more dotted segments than this, and the last of them is longer than this.
constexpr int c_minSegments = 2;
constexpr int c_minLastSegment = 2;

constexpr WCHAR c_fullStop = u'.';
constexpr WCHAR c_space = u' ';

bool IsWordChar(WCHAR ch) { return !iswspace(ch) && !AutoCorrectRule::IsWordDelimiter(ch); }

bool IsAsciiLetter(WCHAR ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }

// Tests the half-open range from..to. The length is passed as unsigned, so to must not be less
// than from.
bool Matches(const UrlRule& rule, const CString& text, int from, int to) {
    return rule.Matches(text.GetString() + from, unsigned(to - from));
}

} // namespace

void VisitorCapsWord::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) { m_current = glyph->GetChar(); }

void VisitorCapsWord::VisitGlyph(CGlyph*, const CLogGlyphState*) { m_current = 0; }

WCHAR VisitorCapsWord::CharAt(const CLogPos& pos) {
    pos->Accept(this);
    return m_current;
}

bool VisitorCapsWord::HasWordOnLeft(const CLogPos& pos) {
    // The first two tests guard Prior, which needs a glyph to the left.
    return pos.HasPosition() && !pos.IsParagraphStart() && IsWordChar(CharAt(Prior(pos)));
}

namespace {

// The walk of GetWordOnLeft: begin moves left over the word, collecting it right to left; a full
// stop makes the word a candidate abbreviation, which may have parts before it.
class CWordOnLeft {
public:
    CWordOnLeft(VisitorCapsWord& visitor, CLogPos& begin, CLogPos& end, LanguageCode::Type language)
        : m_visitor(visitor), m_begin(begin), m_end(end), m_language(language) {}

    void Walk() {
        if (FirstPhase())
            SecondPhase();
    }

private:
    // Up to the first full stop; true when one was found and the walk goes on left of it.
    bool FirstPhase() {
        for (;;) {
            const WCHAR c = m_visitor.CharAt(m_begin);
            if (c == c_fullStop) {
                if (m_collected.empty()) {
                    // A full stop with nothing to its left leaves no word to cut it from.
                    if (m_end.IsParagraphStart())
                        return false;
                    // Where the word ends if the stop turns out to be a plain one. It is set only
                    // when the stop is the last character: in "3.5" the 5 is collected first, so
                    // the end stays put.
                    m_rememberedEnd = Prior(m_end);
                }
                m_collected += c;
                if (m_begin.IsParagraphStart())
                    return AtParagraphStart();
                --m_begin;
                return true;
            }
            if (IsWordChar(c)) {
                m_collected += c;
                if (m_begin.IsParagraphStart())
                    return false;
                --m_begin;
                continue;
            }
            // White space, a delimiter or an object: after the word it ends it; before it, the end
            // moves left with the walk.
            if (!m_collected.empty()) {
                // begin stands on the glyph that ended the word, one too far left.
                ++m_begin;
                return false;
            }
            if (m_end.IsParagraphStart())
                return false;
            --m_end;
            m_begin = m_end;
        }
    }

    // Extends the candidate leftwards until the dictionary settles it. With "z. B." the walk
    // arrives holding "B."; at the space, if that is only the end of an abbreviation, the start of
    // "B" is kept as fallback and the walk goes on to "z. B.". If that is an abbreviation, begin
    // lands on the z and end stays on the last stop; if not, both fall back to the B.
    void SecondPhase() {
        for (;;) {
            const WCHAR c = m_visitor.CharAt(m_begin);
            if (c == c_space) {
                // A complete abbreviation is accepted before a longer one is tried, so the walk
                // stops at the shortest match that a space precedes.
                if (IsAbbreviation()) {
                    ++m_begin;
                    return;
                }
                if (!AbbreviationsDictionary::Instance().IsEndOfAbbreviation(Collected(), m_language)) {
                    NoAbbreviation();
                    return;
                }
                RememberFallback();
            } else if (c == c_fullStop) {
                RememberFallback();
            } else if (!IsWordChar(c)) {
                if (IsAbbreviation())
                    ++m_begin;
                else
                    NoAbbreviation();
                return;
            }
            m_collected += c;
            if (m_begin.IsParagraphStart()) {
                AtParagraphStart();
                return;
            }
            --m_begin;
        }
    }

    // The walk reached index 0 inside a candidate: the word starts there when it is an
    // abbreviation.
    bool AtParagraphStart() {
        if (!IsAbbreviation()) {
            // Without a fallback begin is already right: index 0 itself belongs to the word, so
            // there is no step back to the right as in NoAbbreviation.
            if (m_fallbackBegin)
                m_begin = *m_fallbackBegin;
            if (m_rememberedEnd)
                m_end = *m_rememberedEnd;
        }
        return false;
    }

    void NoAbbreviation() {
        m_begin = m_fallbackBegin ? *m_fallbackBegin : m_begin + 1;
        if (m_rememberedEnd)
            m_end = *m_rememberedEnd;
    }

    void RememberFallback() {
        // Only the first call counts, so the fallback is the start of the rightmost part, however
        // many parts the walk has passed since.
        if (!m_fallbackBegin)
            m_fallbackBegin = m_begin + 1;
    }

    CString Collected() const { return CString(std::u16string(m_collected.rbegin(), m_collected.rend())); }
    bool IsAbbreviation() const { return AbbreviationsDictionary::Instance().IsAbbreviation(Collected(), m_language); }

    VisitorCapsWord& m_visitor;
    // These refer to the caller's positions, so each step of the walk moves them directly.
    CLogPos& m_begin;
    CLogPos& m_end;
    LanguageCode::Type m_language;
    std::u16string m_collected;  // right to left
    std::optional<CLogPos> m_rememberedEnd;
    std::optional<CLogPos> m_fallbackBegin;
};

} // namespace

bool VisitorCapsWord::GetWordOnLeft(CLogPos& begin, CLogPos& end, CString& word) {
    word.Empty();
    begin = end;
    m_current = 0;
    if (!end.HasPosition())
        return true;
    // Taken before the walk, which may move end to a glyph with another language.
    m_language = LanguageCode::Type(end->GetAtts()->Get(GlyphInt::LanguageCode));
    CWordOnLeft(*this, begin, end, m_language).Walk();
    // The word as the text has it, begin..end.
    const bool none = (end.IsParagraphStart() && begin != end) || end < begin;
    std::u16string text;
    if (!none) {
        // Read afresh because the walk may have collected parts that the fallback gave up again.
        // Glyphs without a character add nothing.
        for (CLogPos at = begin;; ++at) {
            if (const WCHAR c = CharAt(at))
                text += c;
            if (at == end)
                break;
        }
    }
    if (std::any_of(text.begin(), text.end(), IsWordChar))
        word = CString(text);
    // The reads above left a character of the word in m_current, so the one before it has to be
    // fetched last.
    m_current = begin.IsParagraphStart() ? 0 : CharAt(Prior(begin));
    return true;
}

bool VisitorCapsWord::IsInternetChar(WCHAR ch) {
    static const UrlAlphaDigit alphaDigit;
    static const UrlSafe safe;
    static const UrlExtra extra;
    static const UrlNational national;
    static const UrlPunctuation punctuation;
    static const UrlReserved reserved;
    return alphaDigit.Matches(ch) || safe.Matches(ch) || extra.Matches(ch) || national.Matches(ch) ||
           punctuation.Matches(ch) || reserved.Matches(ch);
}

bool VisitorCapsWord::CouldBeDomain(const CString& word) {
    static const UrlUserPassword userPassword;
    static const UrlHSegment segment;

    // Of the two marks "://" is looked for first; ":\" counts only when it is absent.
    int mark = word.Find(c_schemeMark);
    if (mark < 0)
        mark = word.Find(c_pathSchemeMark);
    const CString scheme = mark >= 0 ? word.Left(mark) : CString();
    // The clamp matters for the shorter mark: in "c:\" it is at 1, and 1 + 3 would pass the length
    // of 3.
    const CString rest = mark >= 0 ? word.Mid(std::min(mark + c_schemeMarkLength, word.GetLength())) : word;
    // Without a mark the scheme is empty, which passes this test.
    if (!std::all_of(scheme.str().begin(), scheme.str().end(), IsAsciiLetter))
        return false;

    int count = 0;
    int last = 0;
    int start = 0;
    const int user = rest.Find(c_userMark);
    if (user >= 0) {
        if (!Matches(userPassword, rest, 0, user))
            return false;
        // The user part stands in for one segment, so two dotted ones are enough after it.
        count = 1;
        start = user + 1;
    }
    for (;;) {
        const int dot = rest.Find(c_segmentEnd, start);
        if (dot < 0) {
            if (!Matches(segment, rest, start, rest.GetLength()))
                return false;
            break;
        }
        if (!Matches(segment, rest, start, dot))
            return false;
        last = dot - start;
        ++count;
        start = dot + 1;
    }
    return count > c_minSegments && last > c_minLastSegment;
}

} // namespace Vantri
