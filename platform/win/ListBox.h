// CListBox: the host's list box as the engine fills it. The engine only sends messages; the
// base control answers them from the items it keeps (see CListItems), so a host can read back
// what was listed. A host that shows a real control overrides SendMessage, passes each message
// on to its window, and calls the base to keep the items in step.
//
// Item data may be an object the control owns (SetItemObject): it is destroyed with its item,
// when the content is reset, or when other data replaces it.
#pragma once

#include "win/ListItems.h"

#include <memory>

namespace Platform {

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr int LB_ERR = -1;

class CListBox {
public:
    CListBox() = default;
    CListBox(const CListBox&) = delete;
    CListBox& operator=(const CListBox&) = delete;
    virtual ~CListBox();

    // LB_ADDSTRING and LB_INSERTSTRING take the text as lParam (a const WCHAR*); LB_GETTEXT
    // fills the CString that lParam points to (the length, or LB_ERR).
    virtual LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    int AddString(const WCHAR* text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, const WCHAR* text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(int index) { return int(SendMessage(LB_DELETESTRING, WPARAM(index))); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(Send(LB_GETCOUNT)); }
    int GetText(int index, CString& text) const { return int(Send(LB_GETTEXT, WPARAM(index), LPARAM(&text))); }
    CString GetText(int index) const;
    int GetTextLen(int index) const { return int(Send(LB_GETTEXTLEN, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(Send(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int GetCurSel() const { return int(Send(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }

    // The item's data becomes the object's address; the control owns the object.
    template <class T>
    int SetItemObject(int index, std::unique_ptr<T> object) {
        const DWORD_PTR address = DWORD_PTR(object.get());
        if (SetItemData(index, address) == LB_ERR)
            return LB_ERR;
        return m_items.SetOwned(index, std::shared_ptr<T>(std::move(object)), address);
    }
    // The owned object of that type; null for none.
    template <class T>
    T* GetItemObject(int index) const {
        const std::any* owned = m_items.GetOwned(index);
        const auto* object = owned != nullptr ? std::any_cast<std::shared_ptr<T>>(owned) : nullptr;
        return object != nullptr ? object->get() : nullptr;
    }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return const_cast<CListBox*>(this)->SendMessage(message, wParam, lParam);
    }

    CListItems m_items;
};

} // namespace Platform
