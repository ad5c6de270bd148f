/*
 * Reads the one value a CVariant holds as the type a caller asks for, and writes it as text. Most
 * number getters start in GetNumber; GetInt64 makes its result whole, and GetInt, GetULong and
 * GetChar then check the range of their own target. Strings go through the Parse helpers, which
 * take the whole text or answer nullopt, and ToText writes the forms they read. The bool getters
 * assign the caller's variable only once the conversion has succeeded.
 */
#include "kernel/Variant.h"

#include "win/Scan.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

namespace {

// Tab to carriage return is one unbroken range that also holds line feed, vertical tab and form
// feed; the locale plays no part.
constexpr bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole decimal integer with an optional sign; nothing else but white space around it.
std::optional<LONGLONG> ParseInteger(std::u16string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // A sign with no digits after it is no number.
    if (text.empty())
        return std::nullopt;
    // The magnitude is gathered unsigned because that of LLONG_MIN, 2^63, is one more than
    // LONGLONG can hold.
    unsigned long long magnitude = 0;
    constexpr unsigned long long limit = 1ull << 63;  // |LLONG_MIN|
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = unsigned(c - u'0');
        // Tests before multiplying, so nothing overflows. With magnitude 922337203685477580, a
        // digit 8 passes and gives exactly 2^63, while a digit 9 lowers the quotient to
        // 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // 2^63 has no positive LONGLONG to negate, so it is answered directly.
    if (negative)
        return magnitude == limit ? LLONG_MIN : -LONGLONG(magnitude);
    // The loop lets 2^63 through for the negative case; without a minus sign it is out of range.
    if (magnitude >= limit)
        return std::nullopt;
    return LONGLONG(magnitude);
}

std::optional<double> ParseDouble(std::u16string_view text) {
    // wcstod needs a terminated string, which a view does not promise.
    const std::u16string copy(Trim(text));
    if (copy.empty())
        return std::nullopt;
    WCHAR* end = nullptr;
    const double value = wcstod(copy.c_str(), &end);
    // The parse must end at the last character: "1.5x" stops at the x and is refused.
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::u16string_view text) {
    text = Trim(text);
    // Folds only A to Z of the text, so the word passed in must be in lower case already.
    auto equalsNoCase = [&](std::u16string_view word) {
        if (text.size() != word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char16_t c = text[i];
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (c != word[i])
                return false;
        }
        return true;
    };
    if (equalsNoCase(u"true"))
        return true;
    if (equalsNoCase(u"false"))
        return false;
    // Any whole number will do: "2" is true and "0" is false, but "1.5" is neither.
    if (const auto number = ParseInteger(text))
        return *number != 0;
    return std::nullopt;
}

// Comma-separated integers, each within int; the empty text is the empty list.
std::optional<std::vector<int>> ParseIntList(std::u16string_view text) {
    std::vector<int> values;
    // Tested ahead of the loop, which would hand the empty text to ParseInteger and fail.
    if (Trim(text).empty())
        return values;
    while (true) {
        const std::size_t comma = text.find(u',');
        // Without a comma, substr(0, npos) takes the rest. A trailing comma, as in "1,2,", leaves
        // an empty last piece, which ParseInteger refuses.
        const auto number = ParseInteger(text.substr(0, comma));
        if (!number || *number < INT_MIN || *number > INT_MAX)
            return std::nullopt;
        values.push_back(int(*number));
        if (comma == std::u16string_view::npos)
            return values;
        text.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<BYTE>> ParseHexBytes(std::u16string_view text) {
    // White space is dropped at the ends only. "0aff" gives the bytes 10 and 255; "0a ff" has five
    // characters and fails on the odd length.
    text = Trim(text);
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(BYTE(high * 16 + low));
    }
    return bytes;
}

std::optional<std::vector<CPoint>> ParsePointList(std::u16string_view text) {
    const auto numbers = ParseIntList(text);
    // The numbers pair up as x and y, so an odd count is refused as a whole rather than dropping
    // the last one.
    if (!numbers || numbers->size() % 2 != 0)
        return std::nullopt;
    std::vector<CPoint> points;
    points.reserve(numbers->size() / 2);
    for (std::size_t i = 0; i < numbers->size(); i += 2)
        points.emplace_back((*numbers)[i], (*numbers)[i + 1]);
    return points;
}

// Widens char by char, which gives the right text for ASCII only.
void AppendAscii(std::u16string& out, std::string_view ascii) {
    out.append(ascii.begin(), ascii.end());
}

void AppendInteger(std::u16string& out, LONGLONG value) {
    AppendAscii(out, std::to_string(value));
}

template <class T>
void AppendIntList(std::u16string& out, const std::vector<T>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendInteger(out, values[i]);
    }
}

std::u16string DoubleText(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // That takes at most 24 characters, so the buffer is large enough and the error code needs no
    // test.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::u16string out;
    AppendAscii(out, std::string_view(buffer, std::size_t(result.ptr - buffer)));
    return out;
}

bool FitsInt(LONGLONG v) { return v >= INT_MIN && v <= INT_MAX; }
// Joins the signed and unsigned 32-bit ranges; the cast in GetULong then wraps a negative value.
bool FitsULong(LONGLONG v) { return v >= INT_MIN && v <= LONGLONG(UINT_MAX); }
bool FitsChar(LONGLONG v) { return v >= 0 && v <= 0xFFFF; }

// An integral double within the range of a 64-bit integer.
std::optional<LONGLONG> IntegralOf(double real) {
    // The upper bound is excluded because 2^63 is a double while LLONG_MAX is not; -2^63 fits
    // exactly. The cast below is undefined outside this range and for NaN, which isfinite turns
    // away.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -9223372036854775808.0 ||
        real >= 9223372036854775808.0)
        return std::nullopt;
    return LONGLONG(real);
}

template <class T>
int CopyArray(const std::vector<T>& values, T* buffer, int size) {
    if (buffer == nullptr)
        return int(values.size());
    // A negative size counts as 0. Three values and a size of 2 copy two and answer 2.
    const std::size_t count = std::min(values.size(), std::size_t(size > 0 ? size : 0));
    std::copy_n(values.begin(), count, buffer);
    return int(count);
}

} // namespace

// Assigning a whole new CVariant replaces m_isBool along with the value.
void CVariant::SetArray(const int* values, int count) {
    *this = CVariant(values != nullptr && count > 0 ? std::vector<int>(values, values + count) : std::vector<int>());
}

void CVariant::SetArray(const BYTE* values, int count) {
    *this = CVariant(values != nullptr && count > 0 ? std::vector<BYTE>(values, values + count) : std::vector<BYTE>());
}

void CVariant::SetArray(const POINT* values, int count) {
    std::vector<CPoint> points;
    if (values != nullptr && count > 0)
        points.assign(values, values + count);
    *this = CVariant(std::move(points));
}

// On success isReal tells which output was set: real when true, integer when false. The other one
// is left untouched.
bool CVariant::GetNumber(LONGLONG& integer, double& real, bool& isReal) const {
    isReal = false;
    switch (GetKind()) {
    case Kind::Integer:
        integer = std::get<LONGLONG>(m_value);
        return true;
    case Kind::Char:
        integer = LONGLONG(std::get<CharValue>(m_value).value);
        return true;
    case Kind::Double:
        real = std::get<double>(m_value);
        isReal = true;
        return true;
    case Kind::String: {
        const std::u16string_view text = std::get<CString>(m_value).view();
        // Integers are tried first, since a double cannot hold every 64-bit value:
        // "9007199254740993" would come out as 9007199254740992.
        if (const auto number = ParseInteger(text)) {
            integer = *number;
            return true;
        }
        if (const auto number = ParseDouble(text)) {
            real = *number;
            isReal = true;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Does not go through GetNumber, because a string may also say "true" or "false".
bool CVariant::GetBool(bool& value) const {
    switch (GetKind()) {
    case Kind::Integer:
        value = std::get<LONGLONG>(m_value) != 0;
        return true;
    case Kind::Char:
        value = std::get<CharValue>(m_value).value != 0;
        return true;
    case Kind::Double:
        // NaN differs from 0.0 and so reads as true.
        value = std::get<double>(m_value) != 0.0;
        return true;
    case Kind::String:
        if (const auto parsed = ParseBool(std::get<CString>(m_value).view())) {
            value = *parsed;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CVariant::GetInt64(LONGLONG& value) const {
    LONGLONG integer = 0;
    double real = 0;
    bool isReal = false;
    if (!GetNumber(integer, real, isReal))
        return false;
    if (isReal) {
        // 3.0 and the text "3.0" both read as 3; 2.5 is refused, not rounded.
        const auto whole = IntegralOf(real);
        if (!whole)
            return false;
        integer = *whole;
    }
    value = integer;
    return true;
}

bool CVariant::GetInt(int& value) const {
    LONGLONG integer = 0;
    if (!GetInt64(integer))
        return false;
    // A character carries unsigned 32-bit values; read as an int they keep their bit pattern.
    if (GetKind() == Kind::Char) {
        value = int(ULONG(integer));
        return true;
    }
    // An Integer of 4294967295 fails here, while a Char with the same value has already been
    // answered as -1.
    if (!FitsInt(integer))
        return false;
    value = int(integer);
    return true;
}

bool CVariant::GetULong(ULONG& value) const {
    LONGLONG integer = 0;
    if (!GetInt64(integer) || !FitsULong(integer))
        return false;
    value = ULONG(integer);
    return true;
}

bool CVariant::GetDouble(double& value) const {
    // A text is read as a double at once: through an integer "-0" would lose its sign.
    if (GetKind() == Kind::String) {
        const auto number = ParseDouble(std::get<CString>(m_value).view());
        if (number)
            value = *number;
        return number.has_value();
    }
    LONGLONG integer = 0;
    double real = 0;
    bool isReal = false;
    if (!GetNumber(integer, real, isReal))
        return false;
    value = isReal ? real : double(integer);
    return true;
}

bool CVariant::GetChar(WCHAR& value) const {
    LONGLONG integer = 0;
    if (!GetInt64(integer) || !FitsChar(integer))
        return false;
    value = WCHAR(integer);
    return true;
}

bool CVariant::GetString(CString& value) const {
    // ToText gives "" for an empty value too, so emptiness must be told apart first; a stored
    // empty string still succeeds.
    if (IsEmpty())
        return false;
    value = ToText();
    return true;
}

bool CVariant::GetPoint(CPoint& value) const {
    if (GetKind() == Kind::Point) {
        value = std::get<CPoint>(m_value);
        return true;
    }
    if (GetKind() != Kind::String)
        return false;
    const auto numbers = ParseIntList(std::get<CString>(m_value).view());
    // Exactly two numbers are needed: "5,7" is a point, "5" and "5,7,9" are not.
    if (!numbers || numbers->size() != 2)
        return false;
    value = CPoint((*numbers)[0], (*numbers)[1]);
    return true;
}

bool CVariant::GetRect(CRect& value) const {
    if (GetKind() == Kind::Rect) {
        value = std::get<CRect>(m_value);
        return true;
    }
    if (GetKind() != Kind::String)
        return false;
    const auto numbers = ParseIntList(std::get<CString>(m_value).view());
    if (!numbers || numbers->size() != 4)
        return false;
    // The order left, top, right, bottom must match the one ToText writes.
    value = CRect((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
    return true;
}

int CVariant::GetArray(int* buffer, int size) const {
    if (GetKind() == Kind::IntArray)
        return CopyArray(std::get<std::vector<int>>(m_value), buffer, size);
    if (GetKind() == Kind::String) {
        if (const auto values = ParseIntList(std::get<CString>(m_value).view()))
            return CopyArray(*values, buffer, size);
    }
    // -1 keeps "no such array" apart from an empty array, which answers 0, as the string "" does.
    return -1;
}

int CVariant::GetArray(BYTE* buffer, int size) const {
    if (GetKind() == Kind::ByteArray)
        return CopyArray(std::get<std::vector<BYTE>>(m_value), buffer, size);
    if (GetKind() == Kind::String) {
        if (const auto values = ParseHexBytes(std::get<CString>(m_value).view()))
            return CopyArray(*values, buffer, size);
    }
    return -1;
}

int CVariant::GetArray(POINT* buffer, int size) const {
    // Declared out here because points may refer into it until the copying is done.
    std::optional<std::vector<CPoint>> parsed;
    const std::vector<CPoint>* points = nullptr;
    if (GetKind() == Kind::PointArray) {
        points = &std::get<std::vector<CPoint>>(m_value);
    } else if (GetKind() == Kind::String) {
        parsed = ParsePointList(std::get<CString>(m_value).view());
        if (parsed)
            points = &*parsed;
    }
    if (points == nullptr)
        return -1;
    if (buffer == nullptr)
        return int(points->size());
    const std::size_t count = std::min(points->size(), std::size_t(size > 0 ? size : 0));
    // CopyArray wants one element type on both sides; here stored CPoint elements go to a POINT
    // buffer.
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = (*points)[i];
    return int(count);
}

template <class Element, class Buffer>
bool CVariant::GetVector(std::vector<Element>& values) const {
    // Asks for the count first, then fills a vector of that size; text is parsed on both calls.
    // The type of the null pointer picks the GetArray overload.
    const int count = GetArray(static_cast<Buffer*>(nullptr), 0);
    if (count < 0)
        return false;
    std::vector<Element> out(static_cast<std::size_t>(count));
    // For points this writes CPoint elements through a POINT pointer, so CPoint must stay the same
    // size as POINT.
    GetArray(static_cast<Buffer*>(out.data()), count);
    // The result is built aside and moved in last, so the caller's old contents are replaced, not
    // extended.
    values = std::move(out);
    return true;
}

bool CVariant::GetArray(std::vector<int>& values) const { return GetVector<int, int>(values); }
bool CVariant::GetArray(std::vector<BYTE>& values) const { return GetVector<BYTE, BYTE>(values); }
bool CVariant::GetArray(std::vector<CPoint>& values) const { return GetVector<CPoint, POINT>(values); }

CString CVariant::ToText() const {
    std::u16string out;
    switch (GetKind()) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        // Only the flag tells a bool from the integers 0 and 1, as both are stored alike.
        if (m_isBool)
            out = std::get<LONGLONG>(m_value) != 0 ? u"true" : u"false";
        else
            AppendInteger(out, std::get<LONGLONG>(m_value));
        break;
    case Kind::Char:
        AppendInteger(out, LONGLONG(std::get<CharValue>(m_value).value));
        break;
    case Kind::Double:
        out = DoubleText(std::get<double>(m_value));
        break;
    case Kind::String:
        return std::get<CString>(m_value);
    case Kind::IntArray:
        AppendIntList(out, std::get<std::vector<int>>(m_value));
        break;
    case Kind::ByteArray:
        for (BYTE b : std::get<std::vector<BYTE>>(m_value)) {
            // High digit first, as ParseHexBytes expects: byte 10 becomes "0a", with its leading
            // zero kept.
            out += u"0123456789abcdef"[b >> 4];
            out += u"0123456789abcdef"[b & 0xF];
        }
        break;
    case Kind::Point: {
        const CPoint& p = std::get<CPoint>(m_value);
        AppendIntList(out, std::vector<LONG>{p.x, p.y});
        break;
    }
    case Kind::Rect: {
        const CRect& r = std::get<CRect>(m_value);
        AppendIntList(out, std::vector<LONG>{r.left, r.top, r.right, r.bottom});
        break;
    }
    case Kind::PointArray: {
        // Flattened to x,y pairs without marks between points: (1,2) and (3,4) give "1,2,3,4".
        std::vector<LONG> numbers;
        for (const CPoint& p : std::get<std::vector<CPoint>>(m_value)) {
            numbers.push_back(p.x);
            numbers.push_back(p.y);
        }
        AppendIntList(out, numbers);
        break;
    }
    }
    return CString(std::move(out));
}

// Compares kind and value but not m_isBool: true equals the integer 1, while the integer 1 differs
// from the double 1.0 and from the string "1".
bool operator==(const CVariant& a, const CVariant& b) {
    return a.m_value == b.m_value;
}

} // namespace Platform
