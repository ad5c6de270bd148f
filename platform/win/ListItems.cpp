/*
 * Keeps a list control's items in a vector and the selection as an index into it. Inserting and
 * deleting move that index so that it stays with the same item, and an index is checked before it
 * is used, a bad one answering an error value or null. An owned object is held by its item, so
 * erasing the item or clearing the list releases it.
 */
#include "win/ListItems.h"

namespace Platform {

int CListItems::Insert(int index, const WCHAR* text) {
    if (index == -1)
        index = GetCount();
    if (index < 0 || index > GetCount())
        return c_error;
    m_items.insert(m_items.begin() + index, Item{CString(text), 0, {}, 0});
    // With item 2 selected, inserting at 1 or 2 moves the selection to 3, while inserting at 3
    // leaves it. No selection is -1, below every valid index, so it stays -1.
    if (m_selection >= index)
        ++m_selection;
    return index;
}

int CListItems::Delete(int index) {
    if (!IsIndex(index))
        return c_error;
    m_items.erase(m_items.begin() + index);
    // The selection is lost with its own item; deleting item 1 while 3 is selected makes it 2.
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    return GetCount();
}

void CListItems::Reset() {
    m_items.clear();
    m_selection = -1;
}

int CListItems::GetText(int index, CString& text) const {
    if (!IsIndex(index))
        return c_error;
    text = m_items[std::size_t(index)].text;
    return text.GetLength();
}

int CListItems::GetTextLength(int index) const {
    return IsIndex(index) ? m_items[std::size_t(index)].text.GetLength() : c_error;
}

LRESULT CListItems::GetData(int index) const {
    return IsIndex(index) ? LRESULT(m_items[std::size_t(index)].data) : c_error;
}

int CListItems::SetData(int index, DWORD_PTR data) {
    if (!IsIndex(index))
        return c_error;
    Item& item = m_items[std::size_t(index)];
    // Data set by hand replaces an owned object's address: the object goes with it.
    item.owned.reset();
    item.data = data;
    return 0;
}

int CListItems::SetOwned(int index, std::any owned, DWORD_PTR data) {
    if (!IsIndex(index))
        return c_error;
    Item& item = m_items[std::size_t(index)];
    item.owned = std::move(owned);
    item.data = data;
    return 0;
}

const std::any* CListItems::GetOwned(int index) const {
    // An item that owns nothing answers null, as a bad index does.
    return IsIndex(index) && m_items[std::size_t(index)].owned.has_value() ? &m_items[std::size_t(index)].owned
                                                                           : nullptr;
}

int CListItems::GetCheck(int index) const { return IsIndex(index) ? m_items[std::size_t(index)].check : c_error; }

int CListItems::SetCheck(int index, int check) {
    if (!IsIndex(index))
        return c_error;
    m_items[std::size_t(index)].check = check;
    return 0;
}

int CListItems::SetSelection(int index) {
    if (!IsIndex(index)) {
        m_selection = -1;
        return c_error;
    }
    m_selection = index;
    return index;
}

} // namespace Platform
