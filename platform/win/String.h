// CString: the MFC value string over UTF-16 code units.
#pragma once

#include "win/Format.h"
#include "win/WinTypes.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Owns its text by value in a std::u16string, so copies are independent. The length is stored
// apart from the terminator: embedded nulls are possible, and members that take a CString or a
// view see them, while anything reading through the plain pointer stops at the first one.
class CString {
public:
    CString() = default;
    // Constructing a std::u16string from a null pointer is not allowed, so null is replaced by
    // empty text.
    CString(const WCHAR* s) : m_str(s ? s : u"") {}
    CString(const WCHAR* s, int length);
    // Not explicit, so a single unit converts to a one-unit string; a repeat of 0 or less gives an
    // empty string.
    CString(WCHAR ch, int repeat = 1);
    CString(std::u16string s) : m_str(std::move(s)) {}
    CString(std::u16string_view s) : m_str(s) {}

    // Conversions at the edges of the system only.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return int(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const WCHAR* GetString() const { return m_str.c_str(); }
    // The pointer refers to the string's own storage, and a later change to the string or its
    // destruction can invalidate it.
    operator const WCHAR*() const { return m_str.c_str(); }
    const std::u16string& str() const { return m_str; }
    std::u16string_view view() const { return m_str; }

    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    // Returns the unit by value, so it cannot be assigned through; changes go through SetAt. An
    // index out of range reads as a null unit.
    WCHAR operator[](int index) const { return GetAt(index); }

    CString& operator=(const WCHAR* s) { m_str = s ? s : u""; return *this; }
    // Stores exactly one unit even when ch is null, giving length 1 rather than an empty string.
    CString& operator=(WCHAR ch) { m_str.assign(1, ch); return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    // Null appends nothing, which the operator+ overloads taking a pointer rely on.
    CString& operator+=(const WCHAR* s) { if (s) m_str += s; return *this; }
    CString& operator+=(WCHAR ch) { m_str += ch; return *this; }
    CString& Append(const WCHAR* s, int length);
    CString& Append(const CString& s) { return *this += s; }
    CString& AppendChar(WCHAR ch) { return *this += ch; }

    // Ordinal by unsigned code unit: <0, 0 or >0.
    int Compare(const WCHAR* s) const;
    int Compare(const CString& s) const;
    // Ordinal after simple case folding.
    int CompareNoCase(const WCHAR* s) const;
    int CompareNoCase(const CString& s) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const WCHAR* set) const;
    CString SpanExcluding(const WCHAR* set) const;

    int Find(WCHAR ch, int start = 0) const;
    int Find(const WCHAR* sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(const WCHAR* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(const WCHAR* set);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(const WCHAR* set);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(const WCHAR* set);

    int Replace(WCHAR oldCh, WCHAR newCh);
    int Replace(const WCHAR* oldText, const WCHAR* newText);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, const WCHAR* s);
    int Delete(int index, int count = 1);
    void Truncate(int length);
    // Tokens separated by any of `delims`; answers "" and sets start to -1 at the end.
    CString Tokenize(const WCHAR* delims, int& start) const;

    // Room for at least `length` units, so that appending them does not grow the string again.
    void Preallocate(int length) {
        // Reserves capacity only; the length and text stay as they are.
        if (length > 0)
            m_str.reserve(std::size_t(length));
    }
    // Room for at least `minLength` units; ReleaseBuffer(-1) ends the string at its first null.
    WCHAR* GetBuffer(int minLength = 0);
    // Sets the length exactly, cutting or padding with nulls, where GetBuffer only ever lengthens.
    WCHAR* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    template <class... Args>
    void Format(const WCHAR* format, const Args&... args) {
        // The text is fully formatted before m_str is assigned, so the old content is still intact
        // while the arguments are read. A null format counts as empty.
        m_str = FormatString(format ? std::u16string_view(format) : std::u16string_view(), args...);
    }
    template <class... Args>
    void AppendFormat(const WCHAR* format, const Args&... args) {
        m_str += FormatString(format ? std::u16string_view(format) : std::u16string_view(), args...);
    }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // The pointer overloads are needed because CString converts both to and from const WCHAR*;
    // without them a mixed comparison would be ambiguous between comparing text and comparing
    // addresses. A null pointer equals an empty string.
    friend bool operator==(const CString& a, const WCHAR* b) { return a.Compare(b) == 0; }
    friend bool operator==(const WCHAR* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const WCHAR* b) { return !(a == b); }
    friend bool operator!=(const WCHAR* a, const CString& b) { return !(a == b); }
    // The four orderings all rest on the same ordinal comparison of whole strings, so they agree
    // with each other and with operator==. Case matters: "Z" sorts before "a".
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_str < a.m_str; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_str < a.m_str); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_str < b.m_str); }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const WCHAR* b) { CString r(a); r += b; return r; }
    friend CString operator+(const WCHAR* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, WCHAR b) { CString r(a); r += b; return r; }
    friend CString operator+(WCHAR a, const CString& b) { CString r(a); r += b; return r; }

private:
    // Its size is the string's length, including any embedded nulls or padding left by GetBuffer.
    std::u16string m_str;
};

// Passes a view, so the length goes along and need not be found from a terminator.
inline FormatArg MakeFormatArg(const CString& s) { return FormatArg(s.view()); }

// Prints a CString as UTF-8 in test failure messages.
void PrintTo(const CString& s, std::ostream* os);

// A growable array of strings with the MFC members the engine uses.
class CStringArray {
public:
    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Gives -1 for an empty array, so a loop up to and including it runs zero times.
    int GetUpperBound() const { return GetSize() - 1; }
    // The checked at() throws std::out_of_range for a bad index, and a negative one becomes a huge
    // size_t and throws too. CString::GetAt answers a null unit instead.
    const CString& GetAt(int index) const { return m_items.at(std::size_t(index)); }
    CString& ElementAt(int index) { return m_items.at(std::size_t(index)); }
    const CString& operator[](int index) const { return GetAt(index); }
    CString& operator[](int index) { return ElementAt(index); }
    void SetAt(int index, const CString& s) { ElementAt(index) = s; }
    // Answers the index of the new entry, not the new count.
    int Add(const CString& s) { m_items.push_back(s); return GetSize() - 1; }
    void InsertAt(int index, const CString& s, int count = 1);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { m_items.clear(); }
    void SetSize(int size);
    void Append(const CStringArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void Copy(const CStringArray& other) { m_items = other.m_items; }

    // These let range-based for loops and standard algorithms run over the array; adding or
    // removing entries can invalidate the iterators.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

    friend bool operator==(const CStringArray& a, const CStringArray& b) { return a.m_items == b.m_items; }

private:
    std::vector<CString> m_items;
};

} // namespace Platform

template <>
struct std::hash<Platform::CString> {
    // Hashes the whole text, the same data operator== compares, so equal strings hash alike as
    // unordered containers require. Strings that differ only in case are different keys.
    std::size_t operator()(const Platform::CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
