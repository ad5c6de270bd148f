/*
 * Turns each list box message into a call on the item store and returns the store's result as the
 * answer; an unknown message answers 0.
 */
#include "win/ListBox.h"

namespace Platform {

CListBox::~CListBox() = default;

LRESULT CListBox::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Narrowing restores negative indices: InsertString's -1 travels as a huge unsigned wParam and
    // is -1 again here, which appends.
    const int index = int(wParam);
    switch (message) {
    case LB_ADDSTRING:
        return m_items.Insert(-1, reinterpret_cast<const WCHAR*>(lParam));
    case LB_INSERTSTRING:
        return m_items.Insert(index, reinterpret_cast<const WCHAR*>(lParam));
    case LB_DELETESTRING:
        return m_items.Delete(index);
    case LB_RESETCONTENT:
        m_items.Reset();
        return 0;
    case LB_SETCURSEL:
        return m_items.SetSelection(index);
    case LB_GETCURSEL:
        return m_items.GetSelection();
    case LB_GETTEXT:
        return lParam != 0 ? m_items.GetText(index, *reinterpret_cast<CString*>(lParam)) : LB_ERR;
    case LB_GETTEXTLEN:
        return m_items.GetTextLength(index);
    case LB_GETCOUNT:
        return m_items.GetCount();
    case LB_GETITEMDATA:
        return m_items.GetData(index);
    case LB_SETITEMDATA:
        return m_items.SetData(index, DWORD_PTR(lParam));
    default:
        return 0;
    }
}

CString CListBox::GetText(int index) const {
    CString text;
    // The result is dropped: with the base control a bad index simply leaves the text empty.
    GetText(index, text);
    return text;
}

} // namespace Platform
