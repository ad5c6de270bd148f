/*
 * Carries out the string and string-array operations on UTF-16 code units, so a character outside
 * the BMP counts as two positions. Positions and counts arrive as int: the substring, insert and
 * delete calls clamp them into range, while searches and single-unit access turn a bad index into
 * -1, a null unit or no change. Null text pointers act as empty text or leave the string alone.
 * UTF-8 conversion goes through ICU in a measuring pass and a writing pass. Callers that write
 * through a raw buffer must finish with ReleaseBuffer, which settles the length again.
 */
#include "win/String.h"

#include "win/CharClass.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <ostream>

namespace Platform {

namespace {

// The sign is tested before the cast because -1 as size_t would be huge and clamp to `high`. With
// high 5, -1 gives 0 and 9 gives 5.
std::size_t Clamp(int value, std::size_t high) {
    return value <= 0 ? 0 : std::min<std::size_t>(std::size_t(value), high);
}

// The scan ends at the set's terminator, so a null unit is in no set; a null set contains nothing.
bool InSet(WCHAR ch, const WCHAR* set) {
    if (!set)
        return false;
    for (; *set; ++set)
        if (*set == ch)
            return true;
    return false;
}

// A view must not be built from a null pointer, so null becomes an empty view. The view borrows s
// and is valid only as long as that text.
std::u16string_view ViewOf(const WCHAR* s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

// The white space that MFC's Trim removes (iswspace).
bool IsTrimSpace(WCHAR ch) { return iswspace(ch) != 0; }

} // namespace

// Copies exactly `length` units without looking for a terminator, so embedded nulls are kept and s
// must hold that many units.
CString::CString(const WCHAR* s, int length) {
    if (s && length > 0)
        m_str.assign(s, std::size_t(length));
}

CString::CString(WCHAR ch, int repeat) {
    if (repeat > 0)
        m_str.assign(std::size_t(repeat), ch);
}

CString CString::FromUtf8(std::string_view utf8) {
    std::u16string out;
    if (utf8.empty())
        return CString(out);
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer, ICU only reports the length needed and sets an overflow status. That status
    // must be reset before the second call, since ICU functions do nothing when entered with a
    // failure. Malformed bytes become U+FFFD.
    u_strFromUTF8WithSub(nullptr, 0, &needed, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    out.resize(std::size_t(needed));
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), needed, &needed, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    return CString(std::move(out));
}

std::string CString::ToUtf8() const {
    std::string out;
    if (m_str.empty())
        return out;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Measures first, as FromUtf8 does. An unpaired surrogate is written as U+FFFD, which takes
    // three bytes.
    u_strToUTF8WithSub(nullptr, 0, &needed, m_str.data(), int32_t(m_str.size()), 0xFFFD, nullptr, &status);
    out.resize(std::size_t(needed));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, &needed, m_str.data(), int32_t(m_str.size()), 0xFFFD, nullptr, &status);
    return out;
}

WCHAR CString::GetAt(int index) const {
    return index >= 0 && std::size_t(index) < m_str.size() ? m_str[std::size_t(index)] : WCHAR(0);
}

void CString::SetAt(int index, WCHAR ch) {
    if (index >= 0 && std::size_t(index) < m_str.size())
        m_str[std::size_t(index)] = ch;
}

CString& CString::Append(const WCHAR* s, int length) {
    if (s && length > 0)
        m_str.append(s, std::size_t(length));
    return *this;
}

namespace {

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

} // namespace

int CString::Compare(const WCHAR* s) const {
    // Text after a null unit in s is not seen, and a null s compares as empty.
    return Sign(std::u16string_view(m_str).compare(ViewOf(s)));
}

// The whole text, embedded nulls included.
int CString::Compare(const CString& s) const {
    return Sign(std::u16string_view(m_str).compare(s.m_str));
}

int CString::CompareNoCase(const WCHAR* s) const {
    return CompareNoCaseOrdinal(m_str, ViewOf(s));
}

int CString::CompareNoCase(const CString& s) const {
    return CompareNoCaseOrdinal(m_str, s.m_str);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // `begin` is clamped first so that the count can be limited to what remains. On "hello",
    // Mid(3, 10) gives "lo"; Mid(-1, 2) gives "he", as a negative start becomes 0 without
    // shortening the count.
    const std::size_t begin = Clamp(first, m_str.size());
    const std::size_t length = Clamp(count, m_str.size() - begin);
    return CString(m_str.substr(begin, length));
}

CString CString::Left(int count) const {
    return CString(m_str.substr(0, Clamp(count, m_str.size())));
}

CString CString::Right(int count) const {
    // Clamping n to the length keeps the subtraction below from wrapping around.
    const std::size_t n = Clamp(count, m_str.size());
    return CString(m_str.substr(m_str.size() - n));
}

CString CString::SpanIncluding(const WCHAR* set) const {
    std::size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], set))
        ++n;
    return Left(int(n));
}

// A null set excludes nothing, so the whole string comes back, where SpanIncluding would give an
// empty one.
CString CString::SpanExcluding(const WCHAR* set) const {
    std::size_t n = 0;
    while (n < m_str.size() && !InSet(m_str[n], set))
        ++n;
    return Left(int(n));
}

int CString::Find(WCHAR ch, int start) const {
    if (start < 0 || std::size_t(start) >= m_str.size())
        return -1;
    const std::size_t at = m_str.find(ch, std::size_t(start));
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::Find(const WCHAR* sub, int start) const {
    // Unlike the single-unit search, a start equal to the length is accepted, so an empty `sub` is
    // found there.
    if (!sub || start < 0 || std::size_t(start) > m_str.size())
        return -1;
    const std::size_t at = m_str.find(sub, std::size_t(start));
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::ReverseFind(WCHAR ch) const {
    const std::size_t at = m_str.rfind(ch);
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::FindOneOf(const WCHAR* set) const {
    for (std::size_t i = 0; i < m_str.size(); ++i)
        if (InSet(m_str[i], set))
            return int(i);
    return -1;
}

CString& CString::MakeUpper() {
    MakeUpperInPlace(m_str);
    return *this;
}

CString& CString::MakeLower() {
    MakeLowerInPlace(m_str);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// Counts the matching units first and erases them in one step, so the rest of the text is moved
// once.
template <class Pred>
static void TrimLeftIf(std::u16string& s, Pred pred) {
    std::size_t n = 0;
    while (n < s.size() && pred(s[n]))
        ++n;
    s.erase(0, n);
}

template <class Pred>
static void TrimRightIf(std::u16string& s, Pred pred) {
    std::size_t n = s.size();
    while (n > 0 && pred(s[n - 1]))
        --n;
    s.resize(n);
}

// The right end goes first, which leaves fewer units to shift when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const WCHAR* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft() {
    TrimLeftIf(m_str, IsTrimSpace);
    return *this;
}

CString& CString::TrimLeft(WCHAR ch) {
    TrimLeftIf(m_str, [ch](WCHAR c) { return c == ch; });
    return *this;
}

CString& CString::TrimLeft(const WCHAR* set) {
    TrimLeftIf(m_str, [set](WCHAR c) { return InSet(c, set); });
    return *this;
}

CString& CString::TrimRight() {
    TrimRightIf(m_str, IsTrimSpace);
    return *this;
}

CString& CString::TrimRight(WCHAR ch) {
    TrimRightIf(m_str, [ch](WCHAR c) { return c == ch; });
    return *this;
}

CString& CString::TrimRight(const WCHAR* set) {
    TrimRightIf(m_str, [set](WCHAR c) { return InSet(c, set); });
    return *this;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
    int count = 0;
    for (WCHAR& c : m_str)
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    return count;
}

int CString::Replace(const WCHAR* oldText, const WCHAR* newText) {
    // Both views may point into this string's own text: m_str stays unchanged until the loop and
    // the final append are done.
    const std::u16string_view from = ViewOf(oldText);
    const std::u16string_view to = ViewOf(newText);
    if (from.empty())
        return 0;
    std::u16string out;
    int count = 0;
    std::size_t pos = 0;
    // The search resumes after each match in the source text, so matches do not overlap and
    // inserted text is not searched again. Replacing "aa" with "b" in "aaa" gives "ba" and a count
    // of 1.
    for (std::size_t at; (at = m_str.find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
        out.append(m_str, pos, at - pos);
        out.append(to);
        ++count;
    }
    if (count) {
        out.append(m_str, pos);
        m_str = std::move(out);
    }
    return count;
}

int CString::Remove(WCHAR ch) {
    const auto end = std::remove(m_str.begin(), m_str.end(), ch);
    // The count has to be taken before the erase, which moves the end of the string.
    const int count = int(m_str.end() - end);
    m_str.erase(end, m_str.end());
    return count;
}

int CString::Insert(int index, WCHAR ch) {
    m_str.insert(Clamp(index, m_str.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const WCHAR* s) {
    m_str.insert(Clamp(index, m_str.size()), ViewOf(s));
    return GetLength();
}

int CString::Delete(int index, int count) {
    // The count is limited to the units after `begin`, so Delete(3, 5) on "hello" leaves "hel".
    const std::size_t begin = Clamp(index, m_str.size());
    m_str.erase(begin, Clamp(count, m_str.size() - begin));
    return GetLength();
}

void CString::Truncate(int length) {
    if (length >= 0 && std::size_t(length) < m_str.size())
        m_str.resize(std::size_t(length));
}

// `start` carries the position between calls. For "a,b" with "," it goes 0, 2, 4: the value 4 lies
// past the end, so the third call answers "" and sets -1. Runs of delimiters are skipped, so no
// empty token comes from between them.
CString CString::Tokenize(const WCHAR* delims, int& start) const {
    if (start < 0)
        return CString();
    std::size_t pos = std::size_t(start);
    while (pos < m_str.size() && InSet(m_str[pos], delims))
        ++pos;
    if (pos >= m_str.size()) {
        start = -1;
        return CString();
    }
    std::size_t end = pos;
    while (end < m_str.size() && !InSet(m_str[end], delims))
        ++end;
    start = int(std::min(end + 1, m_str.size() + 1));
    return CString(m_str.substr(pos, end - pos));
}

// Growing fills the new units with nulls and changes the length at once, so GetLength counts them
// until ReleaseBuffer cuts the string.
WCHAR* CString::GetBuffer(int minLength) {
    if (minLength > 0 && std::size_t(minLength) > m_str.size())
        m_str.resize(std::size_t(minLength));
    return m_str.data();
}

WCHAR* CString::GetBufferSetLength(int length) {
    m_str.resize(Clamp(length, std::size_t(-1)));
    return m_str.data();
}

// A negative length cuts at the first null unit; a length beyond the current one is ignored, so
// this never grows the string.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_str.resize(std::u16string_view(m_str.c_str()).size());
    else if (std::size_t(newLength) < m_str.size())
        m_str.resize(std::size_t(newLength));
}

void PrintTo(const CString& s, std::ostream* os) {
    *os << '"' << s.ToUtf8() << '"';
}

void CStringArray::InsertAt(int index, const CString& s, int count) {
    if (count <= 0)
        return;
    // An index past the end appends, with no blank entries put in between.
    const std::size_t at = Clamp(index, m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::size_t(count), s);
}

void CStringArray::RemoveAt(int index, int count) {
    // A bad index removes nothing here, whereas InsertAt clamps it.
    if (index < 0 || std::size_t(index) >= m_items.size() || count <= 0)
        return;
    const std::size_t n = std::min(std::size_t(count), m_items.size() - std::size_t(index));
    m_items.erase(m_items.begin() + index, m_items.begin() + index + std::ptrdiff_t(n));
}

// Added entries are empty strings; a negative size clears the array.
void CStringArray::SetSize(int size) {
    m_items.resize(Clamp(size, std::size_t(-1)));
}

} // namespace Platform
