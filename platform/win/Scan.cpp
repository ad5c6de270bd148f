#include "win/Scan.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace Platform {

namespace {

bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

const WCHAR* SkipSpace(const WCHAR* p) {
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

constexpr int kNotADigit = 99;

int DigitValue(WCHAR c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return kNotADigit;
}

bool IsDecimal(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Reads a sign at p; answers whether it was '-'.
bool ReadSign(const WCHAR*& p) {
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+') {
        ++p;
    }
    return negative;
}

struct Digits {
    const WCHAR* end;
    std::uint64_t value = 0;  // saturated at the limit
    bool overflow = false;
    bool any = false;
};

// Reads digits of `base` (all of them, whatever their value), saturating at `limit`.
Digits ReadDigits(const WCHAR* p, int base, std::uint64_t limit) {
    Digits d{p};
    for (int v; (v = DigitValue(*d.end)) < base; ++d.end) {
        d.any = true;
        if (!d.overflow && d.value > (limit - std::uint64_t(v)) / std::uint64_t(base)) {
            d.overflow = true;
            d.value = limit;
        } else if (!d.overflow) {
            d.value = d.value * std::uint64_t(base) + std::uint64_t(v);
        }
    }
    return d;
}

// Applies the sign to a magnitude read with the limit of the signed type T.
template <class T>
T ApplySign(bool negative, std::uint64_t magnitude) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(negative ? U(0) - U(magnitude) : U(magnitude));
}

template <class T>
std::uint64_t MagnitudeLimit(bool negative) {
    return std::uint64_t(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
}

template <class T>
T DecimalToSigned(const WCHAR* s) {
    if (!s) {
        return 0;
    }
    const WCHAR* p = SkipSpace(s);
    const bool negative = ReadSign(p);
    return ApplySign<T>(negative, ReadDigits(p, 10, MagnitudeLimit<T>(negative)).value);
}

void SetEnd(WCHAR** end, const WCHAR* p) {
    if (end) {
        *end = const_cast<WCHAR*>(p);
    }
}

// The base to read at p after white space and sign, and where its digits start.
int ResolveBase(const WCHAR*& p, int base) {
    const bool hexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        p += 2;
        return 16;
    }
    if (base == 0) {
        return p[0] == u'0' ? 8 : 10;
    }
    return base;
}

bool ValidBase(int base) { return base == 0 || (base >= 2 && base <= 36); }

struct SignedDigits {
    bool negative;
    Digits digits;
};

// What wcstol and wcstoul share: white space, a sign, a base prefix and the digits, read with the
// limit that limitOf gives for the sign. *end goes past the digits; without any (or without text,
// or with a bad base) it stays at s and nothing is answered.
template <class LimitOf>
std::optional<SignedDigits> ReadInteger(const WCHAR* s, WCHAR** end, int base, LimitOf limitOf) {
    SetEnd(end, s);
    if (!s || !ValidBase(base)) {
        return std::nullopt;
    }
    const WCHAR* p = SkipSpace(s);
    const bool negative = ReadSign(p);
    base = ResolveBase(p, base);
    const Digits d = ReadDigits(p, base, limitOf(negative));
    if (!d.any) {
        return std::nullopt;
    }
    SetEnd(end, d.end);
    return SignedDigits{negative, d};
}

// Case-insensitive match of an ASCII lower-case word at p.
bool MatchWord(const WCHAR* p, std::u16string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        const WCHAR c = p[i];
        if (c != word[i] && c != WCHAR(word[i] - u'a' + u'A')) {
            return false;
        }
    }
    return true;
}

// "inf", "infinity", "nan" and "nan(chars)"; answers the characters used (0 for none).
std::size_t ReadSpecial(const WCHAR* p, double& value) {
    if (MatchWord(p, u"inf")) {
        value = std::numeric_limits<double>::infinity();
        return MatchWord(p + 3, u"inity") ? 8 : 3;
    }
    if (!MatchWord(p, u"nan")) {
        return 0;
    }
    value = std::numeric_limits<double>::quiet_NaN();
    if (p[3] != u'(') {
        return 3;
    }
    std::size_t i = 4;
    while (DigitValue(p[i]) != kNotADigit || p[i] == u'_') {
        ++i;
    }
    return p[i] == u')' ? i + 1 : 3;
}

constexpr std::int64_t kExponentLimit = std::int64_t(1) << 40;

// The decimal form at p: its characters narrowed for from_chars, and the power of ten just above
// its first significant digit (1 for 5, 0 for 0.5), which tells overflow from underflow when
// from_chars reports out of range.
struct Decimal {
    std::string text;
    const WCHAR* end;
    std::int64_t power = 0;
    bool any = false;
};

Decimal ReadDecimal(const WCHAR* p) {
    Decimal d{{}, p};
    std::int64_t integerDigits = 0;  // from the first significant one
    std::int64_t fractionZeros = 0;  // before the first significant digit
    bool significant = false;
    bool afterPoint = false;
    for (;; ++p) {
        if (IsDecimal(*p)) {
            d.text += char(*p);
            d.any = true;
            significant = significant || *p != u'0';
            if (!afterPoint && significant) {
                ++integerDigits;
            } else if (afterPoint && !significant) {
                ++fractionZeros;
            }
        } else if (*p == u'.' && !afterPoint) {
            d.text += '.';
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!d.any) {
        return d;
    }
    d.end = p;
    d.power = integerDigits > 0 ? integerDigits : -fractionZeros;
    if (*p == u'e' || *p == u'E') {
        const WCHAR* q = p + 1;
        const bool negative = ReadSign(q);
        const Digits e = ReadDigits(q, 10, kExponentLimit);
        if (e.any) {
            const std::int64_t exponent = negative ? -std::int64_t(e.value) : std::int64_t(e.value);
            char buffer[24];
            d.text += 'e';
            d.text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, exponent).ptr);
            d.power += exponent;
            d.end = e.end;
        }
    }
    return d;
}

} // namespace

int _wtoi(const WCHAR* s) { return DecimalToSigned<int>(s); }

LONG _wtol(const WCHAR* s) { return DecimalToSigned<LONG>(s); }

LONGLONG _wtoi64(const WCHAR* s) { return DecimalToSigned<LONGLONG>(s); }

double wcstod(const WCHAR* s, WCHAR** end) {
    SetEnd(end, s);
    if (!s) {
        return 0.0;
    }
    const WCHAR* p = SkipSpace(s);
    const bool negative = ReadSign(p);
    double value = 0.0;
    if (const std::size_t used = ReadSpecial(p, value)) {
        SetEnd(end, p + used);
        return negative ? -value : value;
    }
    const Decimal d = ReadDecimal(p);
    if (!d.any) {
        return 0.0;
    }
    SetEnd(end, d.end);
    const auto result = std::from_chars(d.text.data(), d.text.data() + d.text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // A value of 1 or more cannot underflow, a smaller one cannot overflow.
        value = d.power > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

double _wtof(const WCHAR* s) { return wcstod(s, nullptr); }

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
    const std::optional<SignedDigits> read = ReadInteger(s, end, base, MagnitudeLimit<LONG>);
    return read ? ApplySign<LONG>(read->negative, read->digits.value) : 0;
}

ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
    const std::optional<SignedDigits> read =
        ReadInteger(s, end, base, [](bool) -> std::uint64_t { return std::numeric_limits<ULONG>::max(); });
    if (!read) {
        return 0;
    }
    if (read->digits.overflow) {
        return std::numeric_limits<ULONG>::max();
    }
    const ULONG magnitude = ULONG(read->digits.value);
    return read->negative ? ULONG(0) - magnitude : magnitude;
}

namespace {

enum class Match { Matched, Mismatch, InputEnd };

// Literal format text as swscanf matches it.
Match MatchLiteral(const WCHAR*& p, std::u16string_view literal) {
    for (const WCHAR f : literal) {
        if (IsSpace(f)) {
            p = SkipSpace(p);
        } else if (*p == u'\0') {
            return Match::InputEnd;
        } else if (*p != f) {
            return Match::Mismatch;
        } else {
            ++p;
        }
    }
    return Match::Matched;
}

constexpr int kEof = -1;

// The field count of a conversion whose digits start at p (after its white space is skipped).
template <class Read>
int ScanField(const WCHAR* input, std::u16string_view literal, Read read) {
    if (!input) {
        return kEof;
    }
    const WCHAR* p = input;
    const Match m = MatchLiteral(p, literal);
    if (m != Match::Matched) {
        return m == Match::InputEnd ? kEof : 0;
    }
    p = SkipSpace(p);
    if (*p == u'\0') {
        return kEof;
    }
    return read(p) ? 1 : 0;
}

bool ReadDecimalField(const WCHAR* p, int& value) {
    const bool negative = ReadSign(p);
    const Digits d = ReadDigits(p, 10, MagnitudeLimit<int>(negative));
    if (d.any) {
        value = ApplySign<int>(negative, d.value);
    }
    return d.any;
}

bool ReadHexField(const WCHAR* p, DWORD& value) {
    const bool negative = ReadSign(p);
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
        p += 2;
    }
    const Digits d = ReadDigits(p, 16, std::numeric_limits<DWORD>::max());
    if (d.any) {
        value = d.overflow ? std::numeric_limits<DWORD>::max() : negative ? DWORD(0) - DWORD(d.value) : DWORD(d.value);
    }
    return d.any;
}

} // namespace

int ScanInt(const WCHAR* input, int& value) { return ScanIntAfter(input, {}, value); }

int ScanIntAfter(const WCHAR* input, std::u16string_view prefix, int& value) {
    return ScanField(input, prefix, [&](const WCHAR* p) { return ReadDecimalField(p, value); });
}

int ScanHexAfterBang(const WCHAR* input, DWORD& value) {
    return ScanField(input, u"!", [&](const WCHAR* p) { return ReadHexField(p, value); });
}

} // namespace Platform
