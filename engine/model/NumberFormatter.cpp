/*
 * Turns numbers into the text of a number format and reads such text back. The public Get for
 * writing picks a writer by type; the writers pass on the end position, so a later step such as
 * lower-casing knows what was written. Numbers that a writer cannot show go through GetOverflow to
 * the decimal writer. The reading Get picks a reader in the same way, and a reader that meets a
 * character outside its table hands the whole text to the decimal reader. ToString and FromString
 * build on the writers alone.
 */
#include "model/NumberFormatter.h"

#include "base/Checks.h"
#include "base/Locale.h"
#include "model/Reports.h"
#include "win/Scan.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

namespace Vantri {

namespace {

// Even indexes hold the powers of ten and odd ones the fives, so a step of two is one decimal
// place. The values below stand at the same indexes and must stay in step.
constexpr WCHAR c_romanLetters[] = u"IVXLCDM";
constexpr int c_romanValues[] = {1, 5, 10, 50, 100, 500, 1000};
// The letters of one digit as offsets from its unit letter: 0 the unit, 1 the five, 2 the ten.
constexpr std::string_view c_romanDigitPatterns[10] = {"", "0", "00", "000", "01", "1", "10", "100", "1000", "02"};
constexpr int c_thousandsIndex = 6;
constexpr int c_largestRoman = 9999;

constexpr WCHAR c_alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr WCHAR c_footnoteSymbols[] = u"*\u2020\u2021\u00A7\u00B6#";
// Letters and symbols are repeated fewer times than this.
constexpr int c_repeatLimit = 19;

// Indexed by the format's value, so the order here must follow the enumeration's.
constexpr const WCHAR* c_tokens[NumberFormat::c_count] = {
    u"{n}", u"{R}", u"{r}", u"{A}", u"{a}", u"{f}", u"{s}", u"{0n}", u"{00n}",
};

bool IsKnown(NumberFormat::Type type) {
    return type >= 0 && type < NumberFormat::c_count;
}

// Copies what fits of the text; answers the end.
WCHAR* Write(WCHAR* buffer, int size, std::u16string_view text) {
    // A negative size counts as no room, and text beyond the room is cut off.
    const std::size_t count = std::min(text.size(), std::size_t(std::max(size, 0)));
    return std::copy_n(text.data(), count, buffer);
}

// The character count times, as far as it fits.
WCHAR* Repeat(WCHAR* buffer, int size, WCHAR character, int count) {
    return std::fill_n(buffer, std::clamp(count, 0, std::max(size, 0)), character);
}

// Whether a reader's running value is still an int.
bool InIntRange(long long value) {
    return value >= INT_MIN && value <= INT_MAX;
}

} // namespace

// ---- formatting ----------------------------------------------------------------------------

WCHAR* CNumberFormatter::Get(WCHAR* buffer, NumberFormat::Type type, int n, int minWidth, const WCHAR* sequence) {
    constexpr int size = c_bufferSize;
    minWidth = std::clamp(minWidth, 1, c_minWidthLimit);
    // Zero and negative numbers are written in decimal at the caller's width in all formats, so
    // the writers chosen below get n from 1 up. Decimal0 thus writes 0 as "0" at width 1, but 7 as
    // "07".
    if (n <= 0 || type == NumberFormat::Decimal)
        return GetDecimal(buffer, size, n, minWidth);
    switch (type) {
    case NumberFormat::RomanUpper:
        return GetRomanUpper(buffer, size, n);
    case NumberFormat::RomanLower: {
        WCHAR* const end = GetRomanUpper(buffer, size, n);
        ToLower(buffer, end);
        return end;
    }
    case NumberFormat::AlphaUpper:
        return GetAlphaUpper(buffer, size, n);
    case NumberFormat::AlphaLower: {
        WCHAR* const end = GetAlphaUpper(buffer, size, n);
        ToLower(buffer, end);
        return end;
    }
    case NumberFormat::Footnote:
        return GetSequence(buffer, size, c_footnoteSymbols, n);
    case NumberFormat::CustomSequence:
        return GetSequence(buffer, size, sequence, n);
    // The two padded formats fix their own width and ignore minWidth: 7 becomes "07" here and
    // "007" below, while 1234 keeps its four digits in both.
    case NumberFormat::Decimal0:
        return GetDecimal(buffer, size, n, 2);
    case NumberFormat::Decimal00:
        return GetDecimal(buffer, size, n, 3);
    default:
        Verify(false, c_numberFormatterUnknownType);
        return GetDecimal(buffer, size, n, minWidth);
    }
}

CString CNumberFormatter::Get(NumberFormat::Type type, int n, int minWidth, const WCHAR* sequence) {
    WCHAR buffer[c_bufferSize];
    const WCHAR* const end = Get(buffer, type, n, minWidth, sequence);
    // The buffer has no terminating zero, so the length comes from the end position.
    return CString(buffer, int(end - buffer));
}

WCHAR* CNumberFormatter::GetDisp(WCHAR* buffer, NumberFormat::Type type) {
    if (!Verify(IsKnown(type), c_numberFormatterUnknownDisp))
        type = NumberFormat::Decimal;
    return Write(buffer, c_bufferSize, c_tokens[type]);
}

CString CNumberFormatter::GetDisp(NumberFormat::Type type) {
    WCHAR buffer[c_bufferSize];
    const WCHAR* const end = GetDisp(buffer, type);
    return CString(buffer, int(end - buffer));
}

// Three upper-case Roman numbers give "I, II, III, ...". A count below 1 leaves just ", ...". No
// sequence is passed, so CustomSequence falls back to decimal texts.
CString CNumberFormatter::ToString(NumberFormat::Type type, int count) {
    CString sample;
    for (int n = 1; n <= count; ++n) {
        if (n > 1)
            sample += u", ";
        sample += Get(type, n, 1, nullptr);
    }
    sample += u", ...";
    return sample;
}

NumberFormat::Type CNumberFormatter::FromString(const CString& sample, int count) {
    for (int i = 0; i < NumberFormat::c_count; ++i) {
        const auto type = NumberFormat::Type(i);
        // CustomSequence is skipped because its sample, made without symbols, is the same as the
        // decimal one. The first type that matches wins, and the count must be the one the sample
        // was made with.
        if (type != NumberFormat::CustomSequence && ToString(type, count) == sample)
            return type;
    }
    return sample.IsEmpty() ? NumberFormat::Decimal : NumberFormat::CustomSequence;
}

WCHAR* CNumberFormatter::GetDecimal(WCHAR* buffer, int size, int n, int width) {
    return Write(buffer, size, FormatString(u"%0*d", width, n));
}

WCHAR* CNumberFormatter::GetOverflow(WCHAR* buffer, int size, int n) {
    return GetDecimal(buffer, size, n, 1);
}

// Writes the decimal digits from the left, each with the letters of its place. For 1994 the unit
// indexes are 6, 4, 2 and 0, which give "M", "CM", "XC" and "IV".
WCHAR* CNumberFormatter::GetRomanUpper(WCHAR* buffer, int size, int n) {
    if (n < 1 || n > c_largestRoman)
        return GetOverflow(buffer, size, n);
    const std::u16string digits = FormatString(u"%d", n);
    WCHAR* end = buffer;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int unitIndex = 2 * int(digits.size() - 1 - i);
        end = GetRomanDigit(end, size - int(end - buffer), digits[i], unitIndex);
    }
    return end;
}

WCHAR* CNumberFormatter::GetRomanDigit(WCHAR* buffer, int size, WCHAR digit, int unitIndex) {
    if (!Verify(digit >= u'0' && digit <= u'9', c_numberFormatterNotDigit))
        return buffer;
    const int value = digit - u'0';
    // The table has no letters for five or ten thousand, so thousands are a repeated M: the digit
    // 4 gives "MMMM", not a subtractive pair.
    if (unitIndex >= c_thousandsIndex)
        return Repeat(buffer, size, c_romanLetters[c_thousandsIndex], value);
    WCHAR* end = buffer;
    // At unit index 2 the digit 9 has the pattern "02", which picks letters 2 and 4: "XC".
    for (const char offset : c_romanDigitPatterns[value])
        end = Repeat(end, size - int(end - buffer), c_romanLetters[unitIndex + (offset - '0')], 1);
    return end;
}

WCHAR* CNumberFormatter::GetAlphaUpper(WCHAR* buffer, int size, int n) {
    if (n == 0)
        return Write(buffer, size, u"0");
    if (n < 0)
        return GetOverflow(buffer, size, n);
    // The letter comes from the remainder and the repeats from the quotient: 28 gives 27 / 26 + 1
    // = 2 times the letter at 27 % 26 = 1, "BB". The last number in letters is 468, 18 times Z;
    // 469 would need 19 and is written in decimal.
    const int count = (n - 1) / 26 + 1;
    if (count >= c_repeatLimit)
        return GetOverflow(buffer, size, n);
    return Repeat(buffer, size, WCHAR(u'A' + (n - 1) % 26), count);
}

WCHAR* CNumberFormatter::GetSequence(WCHAR* buffer, int size, const WCHAR* sequence, int n) {
    const CString symbols = SimplifySequence(sequence);
    const int length = symbols.GetLength();
    if (n < 1 || length == 0)
        return GetOverflow(buffer, size, n);
    // The same scheme with the sequence's own length. The six footnote symbols give "*" for 1, "#"
    // for 6 and "**" for 7.
    const int count = (n - 1) / length + 1;
    if (count >= c_repeatLimit)
        return GetOverflow(buffer, size, n);
    return Repeat(buffer, size, symbols[(n - 1) % length], count);
}

// Works in place, one unit for one. Digits have no case, so a number that the Roman or letter
// writer gave in decimal passes through unchanged.
void CNumberFormatter::ToLower(WCHAR* begin, WCHAR* end) {
    std::transform(begin, end, begin, [](WCHAR c) { return towlower(c); });
}

void CNumberFormatter::ToUpper(WCHAR* begin, WCHAR* end) {
    std::transform(begin, end, begin, [](WCHAR c) { return towupper(c); });
}

CString CNumberFormatter::SimplifySequence(const WCHAR* sequence) {
    CString symbols(sequence);
    symbols.Remove(u',');
    symbols.Remove(u' ');
    return symbols;
}

// ---- reading -------------------------------------------------------------------------------

int CNumberFormatter::Get(NumberFormat::Type type, const WCHAR* text, const WCHAR* sequence) {
    // Upper and lower case share a reader because pos upper-cases the character first. Custom
    // symbols are compared as they are.
    switch (type) {
    case NumberFormat::Decimal:
    case NumberFormat::Decimal0:
    case NumberFormat::Decimal00:
        return GetDecimal(text);
    case NumberFormat::RomanUpper:
    case NumberFormat::RomanLower:
        return GetRoman(text);
    case NumberFormat::AlphaUpper:
    case NumberFormat::AlphaLower:
        return GetAlpha(text);
    case NumberFormat::Footnote:
        return GetSequence(text, c_footnoteSymbols);
    case NumberFormat::CustomSequence:
        return GetSequence(text, sequence);
    default:
        Verify(false, c_numberFormatterUnknownText);
        return GetDecimal(text);
    }
}

int CNumberFormatter::GetDecimal(const WCHAR* text) {
    // Platform::wcstod takes no hexadecimal forms; inf and nan fall outside the range below.
    const double value = Platform::wcstod(text, nullptr);
    // Written as a negated range test because a comparison with nan is false, so nan gives 0 too.
    // A fraction is dropped: "3.7" reads 3.
    if (!(value >= double(INT_MIN) && value <= double(INT_MAX)))
        return 0;
    return int(value);
}

int CNumberFormatter::GetRoman(const WCHAR* text) {
    const std::u16string_view letters = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    // One character outside the seven letters sends the whole text to the decimal reader, which is
    // how numbers above 9999 are read back.
    if (letters.empty() || std::any_of(letters.begin(), letters.end(),
                                       [](WCHAR c) { return pos(c, c_romanLetters) < 0; }))
        return GetDecimal(text);
    // From the end: a letter after a smaller one subtracts that one ("IX" 9, "IM" 999).
    long long sum = 0;
    std::size_t remaining = letters.size();
    while (remaining > 0) {
        const int last = pos(letters[remaining - 1], c_romanLetters);
        const int previous = remaining >= 2 ? pos(letters[remaining - 2], c_romanLetters) : -1;
        // "MCMXCIV" adds 4, 90, 900 and 1000, which makes 1994. Only the neighbouring letter is
        // looked at, so irregular forms are accepted: "IIX" reads 9 + 1 = 10.
        if (previous >= 0 && last > previous) {
            sum += c_romanValues[last] - c_romanValues[previous];
            remaining -= 2;
        } else {
            sum += c_romanValues[last];
            remaining -= 1;
        }
        if (!InIntRange(sum))
            return 0;
    }
    return int(sum);
}

int CNumberFormatter::GetAlpha(const WCHAR* text) {
    if (text == nullptr || *text == 0)
        return GetDecimal(text);
    long long value = 0;
    for (const WCHAR* p = text; *p != 0; ++p) {
        const int letter = pos(*p, c_alphabet);
        if (letter < 0)
            return GetDecimal(text);
        // The letters are digits from 0 to 25 and the result is one more: "C" reads 3, and "BA"
        // reads 1 * 26 + 0 + 1 = 27. Testing the range at each letter keeps the next
        // multiplication far inside long long.
        value = value * 26 + letter;
        if (!InIntRange(value + 1))
            return 0;
    }
    return int(value + 1);
}

int CNumberFormatter::GetSequence(const WCHAR* text, const WCHAR* sequence) {
    const CString symbols = SimplifySequence(sequence);
    if (text == nullptr || *text == 0 || symbols.IsEmpty())
        return GetDecimal(text);
    const long long length = symbols.GetLength();
    long long value = 0;
    for (const WCHAR* p = text; *p != 0; ++p) {
        const int symbol = symbols.Find(*p);
        if (symbol < 0)
            return GetDecimal(text);
        // The base is the number of symbols, so with a single symbol the value stays 0 and a text
        // of any length reads 1.
        value = value * length + symbol;
        if (!InIntRange(value + 1))
            return 0;
    }
    return int(value + 1);
}

// The character is upper-cased but the table is not, so the table must hold upper-case letters.
int CNumberFormatter::pos(WCHAR character, const WCHAR* letters) {
    const std::u16string_view table(letters);
    const std::size_t at = table.find(towupper(character));
    return at != std::u16string_view::npos ? int(at) : -1;
}

} // namespace Vantri
