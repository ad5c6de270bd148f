/*
 * Converts break kinds and note restarts to and from text. Writing looks the value up in a table
 * and falls back to decimal; reading tries exact names first, then numbers up to a limit, and
 * assigns the result only on success.
 */
#include "attributes/BreakNames.h"

#include "attributes/Persistence.h"
#include "base/Scan.h"

#include <span>

namespace Vantri {

namespace {

struct NamedValue {
    int value;
    const WCHAR* name;
};

// Frame must stay last: GetBreakFromName searches just the first three entries and leaves the
// frame's text to the prefix rule.
constexpr NamedValue c_breakNames[] = {
    {Break::Line, u"Line"},
    {Break::Column, u"Column"},
    {Break::Page, u"Page"},
    {Break::Frame, u"_VantriBreak97"},
};

constexpr NamedValue c_restartNames[] = {
    {NoteRestart::Never, u"Never"},
    {NoteRestart::Vantri, u"Vantri"},
    {NoteRestart::Line, u"Line"},
    {NoteRestart::Column, u"Column"},
    {NoteRestart::Page, u"Page"},
};

// The break numbered after this prefix is the number plus 3; the frame break is number 97.
constexpr std::u16string_view c_breakPrefix = u"_VantriBreak";
// With the offset of 3 this reaches 200, the same highest value as the plain decimal form, which
// leaves out Break::None at 201.
constexpr unsigned c_lastPrefixedBreak = 197;
constexpr unsigned c_prefixedBreakOffset = 3;
constexpr unsigned c_lastNumberedBreak = 200;
constexpr unsigned c_lastNumberedRestart = 300;
constexpr unsigned c_restartOffset = 100;

CString NameOf(int value, std::span<const NamedValue> names) {
    for (const NamedValue& named : names) {
        if (named.value == value)
            return CString(named.name);
    }
    CString number;
    number.Format(u"%d", value);
    return number;
}

// Exact names only: the decimal forms are the callers' own.
bool ValueOf(const CString& text, std::span<const NamedValue> names, int& value) {
    for (const NamedValue& named : names) {
        if (text == named.name) {
            value = named.value;
            return true;
        }
    }
    return false;
}

// A decimal number in 0..last, compared as unsigned so that negative numbers fail.
bool NumberUpTo(const CString& text, unsigned last, int& value) {
    int number = 0;
    if (ScanInt(text, number) != 1 || unsigned(number) > last)
        return false;
    value = number;
    return true;
}

} // namespace

CString GetBreakName(Break::Type type) {
    return NameOf(type, c_breakNames);
}

bool GetBreakFromName(const CString& text, Break::Type& type) {
    int value = 0;
    if (ValueOf(text, std::span(c_breakNames).first(3), value)) {
        type = Break::Type(value);
        return true;
    }
    int number = 0;
    // "_VantriBreak97" gives 97 + 3 = 100, Break::Frame, while "_VantriBreak0" gives 3, so the
    // prefix form cannot yield Line, Column or Page. A negative number becomes a huge unsigned one
    // and fails the limit.
    if (ScanIntAfter(text, c_breakPrefix, number) == 1 && unsigned(number) <= c_lastPrefixedBreak) {
        type = Break::Type(number + int(c_prefixedBreakOffset));
        return true;
    }
    // No offset applies here: "100" is Break::Frame directly.
    if (NumberUpTo(text, c_lastNumberedBreak, value)) {
        type = Break::Type(value);
        return true;
    }
    return false;
}

CString GetNoteRestartName(NoteRestart::Type restart) {
    return NameOf(restart, c_restartNames);
}

bool GetNoteRestartFromName(const CString& text, NoteRestart::Type& restart) {
    int value = 0;
    if (ValueOf(text, c_restartNames, value) || NumberUpTo(text, c_lastNumberedRestart, value)) {
        restart = NoteRestart::Type(value);
        return true;
    }
    return false;
}

NoteRestart::Type ToRestart(Break::Type type) {
    // Unsigned arithmetic wraps where a signed sum could overflow. Page, 2, becomes 102.
    return NoteRestart::Type(int(unsigned(type) + c_restartOffset));
}

Break::Type ToBreak(NoteRestart::Type restart) {
    // Never and Vantri have no matching break: 0 and 1 give -100 and -99.
    return Break::Type(int(unsigned(restart) - c_restartOffset));
}

void Serialize(CArchive& ar, NoteRestart::Type& restart) { SerializeAsWord(ar, restart); }

} // namespace Vantri
