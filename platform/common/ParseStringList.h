// ZKParseStringList: walks a list of strings joined by a separator, one item per call.
// Each item is ended by the separator or the end of the text, so "a|b|" and "a|b" hold the
// same two items, "a||b" holds an empty one between them, and "" holds none.
#pragma once

#include "win/String.h"

namespace Platform {

class ZKParseStringList {
public:
    explicit ZKParseStringList(const CString& list, WCHAR separator = u'|');

    // The next item; false with the item emptied once the list is used up.
    bool GetNext(CString& item);
    CString GetNext();
    bool HasMore() const { return m_pos < m_list.GetLength(); }

private:
    CString m_list;
    WCHAR m_separator;
    int m_pos = 0;
};

} // namespace Platform
