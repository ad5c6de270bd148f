/*
 * Tests text against URL character classes one character at a time, except that UrlUchar overrides
 * the whole-text test to take a percent escape as a unit.
 */
#include "autocorrect/UrlRule.h"

#include <string_view>

namespace Vantri {

namespace {

constexpr WCHAR c_escape = u'%';

bool IsHexDigit(WCHAR ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}

} // namespace

bool UrlRule::Matches(const WCHAR* text, unsigned length) const {
    for (unsigned i = 0; i < length; ++i)
        if (!Matches(text[i]))
            return false;
    return true;
}

bool UrlCharSet::Matches(WCHAR ch) const { return ch != 0 && std::u16string_view(m_set).find(ch) != std::u16string_view::npos; }

bool UrlUchar::Matches(WCHAR ch) const {
    return m_unreserved.Matches(ch) || (ch != 0 && m_additional.Find(ch) >= 0);
}

bool UrlUchar::Matches(const WCHAR* text, unsigned length) const {
    for (unsigned i = 0; i < length; ++i) {
        if (text[i] == c_escape) {
            // The length test comes first, so the two digits are read only when they lie within
            // the text: "%4" fails here, while "%41" passes and i skips to its last digit.
            if (length - i < 3 || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!Matches(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Vantri
