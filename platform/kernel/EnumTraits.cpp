/*
 * Turns enumerator values into names and names back into values by walking string tables.
 * Terminated tables end the walk at their first empty entry; counted tables are bounded by the
 * caller's numbers. Past a counted table, one direction appends the decimal value to the type name
 * and the other parses it back.
 */
#include "kernel/EnumTraits.h"

#include <climits>

namespace Kernel {

using Platform::CString;

namespace {

// The number after typeName, written without sign or leading zeros; -1 when text is not so.
int SpareNumber(std::u16string_view text, std::u16string_view typeName) {
    if (typeName.empty() || text.size() <= typeName.size() || text.substr(0, typeName.size()) != typeName)
        return -1;
    const std::u16string_view digits = text.substr(typeName.size());
    // "GlyphBool07" is refused, so each value has a single spelling; a lone "0" passes.
    if (digits.size() > 1 && digits.front() == u'0')
        return -1;
    long long number = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
        // Checking after each digit keeps number within INT_MAX before the next multiplication, so
        // a digit string of any length cannot overflow the 64-bit value.
        if (number > INT_MAX)
            return -1;
    }
    return int(number);
}

} // namespace

CString GetEnumName(int value, const CString* table) {
    if (table == nullptr || value < 0)
        return CString();
    // The table's length is unknown, so the walk must meet value before the terminator; indexing
    // directly could read past the end.
    for (int i = 0; !table[i].IsEmpty(); ++i) {
        if (i == value)
            return table[i];
    }
    return CString();
}

int FindEnumName(const CString& text, const CString* table) {
    if (table == nullptr || text.IsEmpty())
        return -1;
    for (int i = 0; !table[i].IsEmpty(); ++i) {
        if (table[i] == text)
            return i;
    }
    return -1;
}

CString GetEnumName(int value, const CString* table, int namedCount, const CString& typeName) {
    if (value < 0)
        return CString();
    if (value < namedCount)
        return table != nullptr ? table[value] : CString();
    CString name = typeName;
    name.AppendFormat(u"%d", value);
    return name;
}

int FindEnumName(const CString& text, const CString* table, int namedCount, const CString& typeName, int capacity) {
    if (text.IsEmpty())
        return -1;
    const int named = namedCount < capacity ? namedCount : capacity;
    if (table != nullptr) {
        for (int i = 0; i < named; ++i) {
            if (table[i] == text)
                return i;
        }
    }
    // Spare values are named only beyond the table; within it their own names stand.
    const int spare = SpareNumber(text.view(), typeName.view());
    // With namedCount 10 and capacity 16, "LayoutBool12" gives 12, while "LayoutBool3" and
    // "LayoutBool16" give -1.
    return spare >= namedCount && spare < capacity ? spare : -1;
}

} // namespace Kernel
