// CNumberFormatter: the numbers of list items and notes as text in one of the nine number
// formats, and back. Only static operations, no state.
//
// Every text is written into a buffer of c_bufferSize units without a terminating zero; the
// writers answer the position after the last unit written. A number that a format cannot show
// (Roman above 9999, letters or symbols repeated 19 times or more, n below 1) is written in
// decimal instead, so every text fits.
//
// Reading is not the inverse of formatting for repeated letters or symbols: "AA" reads 1, as
// a base-26 number, where 27 is written "AA".
#pragma once

#include "attributes/NoteAtts.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class CNumberFormatter {
public:
    static constexpr int c_bufferSize = 20;
    // The range minWidth is clamped to.
    static constexpr int c_minWidthLimit = 19;

    // The text of n, at least minWidth digits where the format is decimal. sequence is read by
    // CustomSequence only: its symbols, commas and spaces left out.
    static WCHAR* Get(WCHAR* buffer, NumberFormat::Type type, int n, int minWidth, const WCHAR* sequence);
    static CString Get(NumberFormat::Type type, int n, int minWidth, const WCHAR* sequence);

    // The format's token ("{n}", "{R}", ...); a type out of range is reported and gives "{n}".
    static WCHAR* GetDisp(WCHAR* buffer, NumberFormat::Type type);
    static CString GetDisp(NumberFormat::Type type);

    // A sample for choosing a format: the texts of 1 to count joined by ", ", then ", ...".
    static CString ToString(NumberFormat::Type type, int count);
    // The format whose sample with that count is the text (exact comparison), CustomSequence
    // excepted; otherwise CustomSequence, or Decimal for an empty text.
    static NumberFormat::Type FromString(const CString& sample, int count);

    // The number the text stands for in the format. Text the format's reader cannot take goes to
    // the decimal reader, which gives 0 for text that is no number or lies outside the int range.
    static int Get(NumberFormat::Type type, const WCHAR* text, const WCHAR* sequence);

protected:
    // The writers write at most size units.

    // "%0*d": zeros after the sign up to the width.
    static WCHAR* GetDecimal(WCHAR* buffer, int size, int n, int width);
    // Plain decimal, for numbers a format cannot show.
    static WCHAR* GetOverflow(WCHAR* buffer, int size, int n);
    static WCHAR* GetRomanUpper(WCHAR* buffer, int size, int n);
    // One decimal digit at the unit index in "IVXLCDM": 0 units, 2 tens, 4 hundreds, 6 thousands.
    static WCHAR* GetRomanDigit(WCHAR* buffer, int size, WCHAR digit, int unitIndex);
    static WCHAR* GetAlphaUpper(WCHAR* buffer, int size, int n);
    static WCHAR* GetSequence(WCHAR* buffer, int size, const WCHAR* sequence, int n);
    static void ToLower(WCHAR* begin, WCHAR* end);
    static void ToUpper(WCHAR* begin, WCHAR* end);
    // Without commas and spaces; a null sequence is empty.
    static CString SimplifySequence(const WCHAR* sequence);

    // The readers, 0 once a value leaves the int range.
    static int GetDecimal(const WCHAR* text);
    static int GetRoman(const WCHAR* text);
    static int GetAlpha(const WCHAR* text);
    static int GetSequence(const WCHAR* text, const WCHAR* sequence);
    // The index of the upper-cased character in the zero-terminated letters, or -1.
    static int pos(WCHAR character, const WCHAR* letters);
};

} // namespace Vantri
