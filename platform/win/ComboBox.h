// CComboBox: the host's combo box as the engine fills it; like CListBox, with the combo box's
// messages.
#pragma once

#include "win/ListItems.h"

namespace Platform {

inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr int CB_ERR = -1;

// The public wrappers all go through the virtual SendMessage, so a derived class that overrides it
// sees each call, reads included. Copying is deleted.
class CComboBox {
public:
    CComboBox() = default;
    CComboBox(const CComboBox&) = delete;
    CComboBox& operator=(const CComboBox&) = delete;
    virtual ~CComboBox();

    // CB_ADDSTRING and CB_INSERTSTRING take the text as lParam; CB_GETLBTEXT fills the CString
    // that lParam points to.
    virtual LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    int AddString(const WCHAR* text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, const WCHAR* text) { return int(SendMessage(CB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(int index) { return int(SendMessage(CB_DELETESTRING, WPARAM(index))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(Send(CB_GETCOUNT)); }
    // The lParam is the address of a CString, not of a character buffer as in Win32, so an
    // override must cast it the same way.
    int GetLBText(int index, CString& text) const { return int(Send(CB_GETLBTEXT, WPARAM(index), LPARAM(&text))); }
    CString GetLBText(int index) const;
    int GetLBTextLen(int index) const { return int(Send(CB_GETLBTEXTLEN, WPARAM(index))); }
    // The data travels as an LRESULT, so an answer of -1 comes back as a DWORD_PTR with all bits
    // set.
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(Send(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int GetCurSel() const { return int(Send(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }

protected:
    // Lets the const getters use the non-const SendMessage. An override should leave the object
    // unchanged for the messages sent from here, since callers hold it as const.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return const_cast<CComboBox*>(this)->SendMessage(message, wParam, lParam);
    }

    // Derived classes can reach the items directly, but such changes do not pass through
    // SendMessage.
    CListItems m_items;
};

} // namespace Platform
