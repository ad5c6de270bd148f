#include "win/CharClass.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace Platform {

namespace {

bool IsSurrogate(WCHAR ch) { return U16_IS_SURROGATE(ch); }

// Every class test sees one UTF-16 unit; a lone surrogate unit belongs to no class.
template <typename Test>
bool Classify(WCHAR ch, Test test) {
    return !IsSurrogate(ch) && test(UChar32(ch));
}

bool IsAlpha(UChar32 c) { return u_isUAlphabetic(c); }
bool IsDigit(UChar32 c) { return u_isdigit(c); }
bool IsGraph(UChar32 c) { return u_isgraph(c); }

// A simple mapping that would leave the BMP is no mapping for a single unit.
WCHAR MapUnit(WCHAR ch, UChar32 (*map)(UChar32)) {
    if (IsSurrogate(ch))
        return ch;
    const UChar32 mapped = map(ch);
    return mapped <= 0xFFFF ? WCHAR(mapped) : ch;
}

UChar32 Fold(UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }

// Walks code points; a pair maps as one when its image has the same UTF-16 length.
void MapInPlace(WCHAR* s, std::size_t length, UChar32 (*map)(UChar32)) {
    std::size_t i = 0;
    while (i < length) {
        std::size_t start = i;
        UChar32 c;
        U16_NEXT(s, i, length, c);
        const UChar32 mapped = map(c);
        if (U16_LENGTH(mapped) != int(i - start) || U_IS_SURROGATE(c))
            continue;
        std::size_t out = start;
        U16_APPEND_UNSAFE(s, out, mapped);
    }
}

// Reads the next code point of a folded string, one UTF-16 unit at a time.
class FoldedUnits {
public:
    explicit FoldedUnits(std::u16string_view s) : m_s(s) {}

    bool Next(WCHAR& unit) {
        if (m_pendingCount > m_pendingIndex) {
            unit = m_pending[m_pendingIndex++];
            return true;
        }
        if (m_pos >= m_s.size())
            return false;
        UChar32 c;
        U16_NEXT(m_s.data(), m_pos, m_s.size(), c);
        const UChar32 folded = U_IS_SURROGATE(c) ? c : Fold(c);
        m_pendingCount = 0;
        m_pendingIndex = 0;
        U16_APPEND_UNSAFE(m_pending, m_pendingCount, folded);
        unit = m_pending[m_pendingIndex++];
        return true;
    }

private:
    std::u16string_view m_s;
    std::size_t m_pos = 0;
    WCHAR m_pending[2] = {};
    std::size_t m_pendingCount = 0;
    std::size_t m_pendingIndex = 0;
};

} // namespace

// Letters are the Unicode Alphabetic property (all L*, letter numbers and the vowel signs that
// Indic scripts write as marks), so that a word of any script stays one run of letters.
BOOL IsCharAlphaW(WCHAR ch) { return Classify(ch, IsAlpha); }
BOOL IsCharAlphaNumericW(WCHAR ch) { return Classify(ch, [](UChar32 c) { return IsAlpha(c) || IsDigit(c); }); }
// Upper and lower are the general categories Lu and Ll: a title-case letter is neither.
BOOL IsCharUpperW(WCHAR ch) { return Classify(ch, [](UChar32 c) -> bool { return u_isupper(c); }); }
BOOL IsCharLowerW(WCHAR ch) { return Classify(ch, [](UChar32 c) -> bool { return u_islower(c); }); }

WCHAR CharUpperW(WCHAR ch) { return MapUnit(ch, u_toupper); }
WCHAR CharLowerW(WCHAR ch) { return MapUnit(ch, u_tolower); }

WCHAR* CharUpperW(WCHAR* s) {
    if (s)
        MapInPlace(s, std::char_traits<WCHAR>::length(s), u_toupper);
    return s;
}

WCHAR* CharLowerW(WCHAR* s) {
    if (s)
        MapInPlace(s, std::char_traits<WCHAR>::length(s), u_tolower);
    return s;
}

DWORD CharUpperBuffW(WCHAR* s, DWORD length) {
    if (!s)
        return 0;
    MapInPlace(s, length, u_toupper);
    return length;
}

DWORD CharLowerBuffW(WCHAR* s, DWORD length) {
    if (!s)
        return 0;
    MapInPlace(s, length, u_tolower);
    return length;
}

int iswalpha(WCHAR ch) { return IsCharAlphaW(ch); }
int iswalnum(WCHAR ch) { return IsCharAlphaNumericW(ch); }
// Decimal digits of every script (Nd), as the run-time library's wide classes answer.
int iswdigit(WCHAR ch) { return Classify(ch, IsDigit); }
// ASCII and full-width hex digits.
int iswxdigit(WCHAR ch) { return Classify(ch, [](UChar32 c) -> bool { return u_isxdigit(c); }); }
// The White_Space property: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000 (no-break spaces count, as they do on Windows).
int iswspace(WCHAR ch) { return Classify(ch, [](UChar32 c) -> bool { return u_isUWhiteSpace(c); }); }
int iswupper(WCHAR ch) { return IsCharUpperW(ch); }
int iswlower(WCHAR ch) { return IsCharLowerW(ch); }
// Punctuation in the C sense: every punctuation (P*) and symbol (S*) character.
int iswpunct(WCHAR ch) {
    return Classify(ch, [](UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0; });
}
// Control codes only (Cc); format characters such as U+200E are not controls.
int iswcntrl(WCHAR ch) { return Classify(ch, [](UChar32 c) { return u_charType(c) == U_CONTROL_CHAR; }); }
// Graphic: everything but controls, format characters, unassigned code points, surrogates and
// separators.
int iswgraph(WCHAR ch) { return Classify(ch, IsGraph); }
// Printable: graphic characters and the space separators (Zs), not line or paragraph separators.
int iswprint(WCHAR ch) {
    return Classify(ch, [](UChar32 c) { return IsGraph(c) || u_charType(c) == U_SPACE_SEPARATOR; });
}
WCHAR towupper(WCHAR ch) { return CharUpperW(ch); }
WCHAR towlower(WCHAR ch) { return CharLowerW(ch); }

void MakeUpperInPlace(std::u16string& s) { MapInPlace(s.data(), s.size(), u_toupper); }
void MakeLowerInPlace(std::u16string& s) { MapInPlace(s.data(), s.size(), u_tolower); }

int CompareNoCaseOrdinal(std::u16string_view a, std::u16string_view b) {
    FoldedUnits left(a);
    FoldedUnits right(b);
    for (;;) {
        WCHAR l = 0;
        WCHAR r = 0;
        const bool hasLeft = left.Next(l);
        const bool hasRight = right.Next(r);
        if (!hasLeft || !hasRight)
            return int(hasLeft) - int(hasRight);
        if (l != r)
            return l < r ? -1 : 1;
    }
}

} // namespace Platform
