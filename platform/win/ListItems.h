// CListItems: the items of a list control as the control itself keeps them: the text, the
// item data, an owned object behind that data, a check state, and the selection. The list box,
// the check-list box and the combo box keep theirs here and differ only in their messages.
#pragma once

#include "win/String.h"
#include "win/WinTypes.h"

#include <any>
#include <cstdint>
#include <vector>

namespace Platform {

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

class CListItems {
public:
    // The answer for an index that names no item.
    static constexpr int c_error = -1;

    int GetCount() const { return int(m_items.size()); }
    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }

    // The index of the new item, or c_error; null text is empty. An index of -1 appends.
    int Insert(int index, const WCHAR* text);
    // The count left, or c_error.
    int Delete(int index);
    void Reset();

    // c_error for a bad index.
    int GetText(int index, CString& text) const;
    int GetTextLength(int index) const;
    LRESULT GetData(int index) const;
    int SetData(int index, DWORD_PTR data);
    // Replaces the object the item owns (destroying the old one) and makes it the item's data.
    int SetOwned(int index, std::any owned, DWORD_PTR data);
    const std::any* GetOwned(int index) const;
    int GetCheck(int index) const;
    int SetCheck(int index, int check);

    // -1 clears the selection; a bad index clears it too and answers c_error.
    int SetSelection(int index);
    int GetSelection() const { return m_selection; }

private:
    struct Item {
        CString text;
        DWORD_PTR data = 0;
        std::any owned;
        int check = 0;
    };

    std::vector<Item> m_items;
    int m_selection = -1;
};

} // namespace Platform
