#include "autocorrect/VisitorCapsWord.h"

#include "autocorrect/UrlRule.h"
#include "model/glyphs/GlyphChar.h"

#include <algorithm>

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

bool IsAsciiLetter(WCHAR ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }

bool Matches(const UrlRule& rule, const CString& text, int from, int to) {
    return rule.Matches(text.GetString() + from, unsigned(to - from));
}

} // namespace

void VisitorCapsWord::VisitChar(CGlyphChar* glyph, const CLogGlyphState*) { m_current = glyph->GetChar(); }

void VisitorCapsWord::VisitGlyph(CGlyph*, const CLogGlyphState*) { m_current = 0; }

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

    int mark = word.Find(c_schemeMark);
    if (mark < 0)
        mark = word.Find(c_pathSchemeMark);
    const CString scheme = mark >= 0 ? word.Left(mark) : CString();
    const CString rest = mark >= 0 ? word.Mid(std::min(mark + c_schemeMarkLength, word.GetLength())) : word;
    if (!std::all_of(scheme.str().begin(), scheme.str().end(), IsAsciiLetter))
        return false;

    int count = 0;
    int last = 0;
    int start = 0;
    const int user = rest.Find(c_userMark);
    if (user >= 0) {
        if (!Matches(userPassword, rest, 0, user))
            return false;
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
