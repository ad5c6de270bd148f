/*
 * Cuts the next item from m_pos up to the separator or the text's end.
 */
#include "common/ParseStringList.h"

namespace Platform {

ZKParseStringList::ZKParseStringList(const CString& list, WCHAR separator)
    : m_list(list), m_separator(separator) {}

bool ZKParseStringList::GetNext(CString& item) {
    if (!HasMore()) {
        item.Empty();
        return false;
    }
    int end = m_list.Find(m_separator, m_pos);
    if (end < 0)
        end = m_list.GetLength();
    item = m_list.Mid(m_pos, end - m_pos);
    // Steps past the separator; after "a|b" m_pos is 4, beyond length 3, so HasMore is false.
    m_pos = end + 1;
    return true;
}

CString ZKParseStringList::GetNext() {
    CString item;
    GetNext(item);
    return item;
}

} // namespace Platform
