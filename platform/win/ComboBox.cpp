/*
 * Turns each combo box message into one call on the item list m_items and hands back that call's
 * answer. Messages without a case answer 0.
 */
#include "win/ComboBox.h"

namespace Platform {

CComboBox::~CComboBox() = default;

LRESULT CComboBox::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // An index of -1 arrives widened to a WPARAM with all bits set; narrowing it to int gives -1
    // again.
    const int index = int(wParam);
    switch (message) {
    case CB_ADDSTRING:
        return m_items.Insert(-1, reinterpret_cast<const WCHAR*>(lParam));
    case CB_INSERTSTRING:
        return m_items.Insert(index, reinterpret_cast<const WCHAR*>(lParam));
    case CB_DELETESTRING:
        return m_items.Delete(index);
    case CB_RESETCONTENT:
        m_items.Reset();
        return 0;
    case CB_SETCURSEL:
        return m_items.SetSelection(index);
    case CB_GETCURSEL:
        return m_items.GetSelection();
    case CB_GETLBTEXT:
        return lParam != 0 ? m_items.GetText(index, *reinterpret_cast<CString*>(lParam)) : CB_ERR;
    case CB_GETLBTEXTLEN:
        return m_items.GetTextLength(index);
    case CB_GETCOUNT:
        return m_items.GetCount();
    case CB_GETITEMDATA:
        return m_items.GetData(index);
    case CB_SETITEMDATA:
        return m_items.SetData(index, DWORD_PTR(lParam));
    default:
        return 0;
    }
}

CString CComboBox::GetLBText(int index) const {
    CString text;
    // The result code is dropped here, so a caller that needs it uses the two-argument overload.
    GetLBText(index, text);
    return text;
}

} // namespace Platform
