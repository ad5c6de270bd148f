// The C run-time's wide-string number readers, locale-independent: white space is the ASCII set
// (space, \t \n \v \f \r), digits are ASCII and '.' is always the decimal point. A null string
// reads as nothing (0, with *end set to the null pointer).
#pragma once

#include "win/WinTypes.h"

#include <string_view>

namespace Platform {

// The value of an ASCII hexadecimal digit, either case; -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

// White space, optional sign, decimal digits; stops at the first non-digit. Out-of-range values
// saturate to the type's limits.
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);
LONGLONG _wtoi64(const WCHAR* s);

// White space, sign, digits with an optional '.' and fraction, an optional exponent (an 'e' with no
// digit after it, or after its sign, is not consumed), or "inf", "infinity", "nan", "nan(...)" in
// any case. No hexadecimal floating forms. Overflow gives ±HUGE_VAL, underflow ±0. *end points
// after the last character used, or at s when no number was read.
double wcstod(const WCHAR* s, WCHAR** end);
double _wtof(const WCHAR* s);

// Bases 0 and 2..36 (another base reads nothing); base 0 reads "0x…" as hex, "0…" as octal;
// bases 0 and 16 accept a 0x or 0X prefix, which is used only when a hex digit follows it. A '-'
// negates the value (wcstoul: in unsigned arithmetic). The results are 32-bit and saturate:
// LONG_MIN/LONG_MAX, and ULONG_MAX for any out-of-range magnitude with either sign.
LONG wcstol(const WCHAR* s, WCHAR** end, int base);
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);

// swscanf replacements for the patterns the engine scans. Each answers the field count as swscanf
// does: 1 when the number was read, 0 on a mismatch (the literal text differs, or no digit), and
// -1 (EOF) when the input ends before the number starts (empty or white-space-only input, or
// input that stops inside the literal text). `value` is written only when 1 is answered. Text
// after the number is ignored.

// swscanf(input, "%d", &value). Out of range saturates to INT_MIN/INT_MAX (and answers 1), where
// the run-time would store a wrapped value.
int ScanInt(const WCHAR* input, int& value);

// swscanf(input, "<prefix>%d", &value), prefix being literal text: a white-space character in it
// matches any run of white space, every other character must match exactly.
int ScanIntAfter(const WCHAR* input, std::u16string_view prefix, int& value);

// swscanf(input, "!%x", &value): the '!' must be the first character; then optional white space,
// sign and 0x/0X, and hex digits. A magnitude beyond 32 bits saturates to 0xFFFFFFFF; a '-'
// negates modulo 2^32.
int ScanHexAfterBang(const WCHAR* input, DWORD& value);

} // namespace Platform
