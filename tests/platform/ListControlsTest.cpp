/*
 * Checks list, check list and combo boxes that keep their items themselves and answer Win32
 * messages without a window. The wrapper methods go through the virtual SendMessage, so a derived
 * control can watch an operation before the base carries it out. Text, item data, owned objects
 * and check states belong to an item and move with it when others are inserted or deleted. An
 * index out of range is answered with the control's error value.
 */
#include "win/CheckListBox.h"
#include "win/ComboBox.h"
#include "win/ListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Platform;

namespace {

// Counts the live objects, so that a test sees the control destroy what it owns.
struct CCounted {
    // The body increments the parameter, which is the same int the member is bound to. That int
    // must outlive the object, as the destructor writes to it.
    explicit CCounted(int& live) : live(live) { ++live; }
    ~CCounted() { --live; }
    int& live;
};

// A host's control that sees every message before the base keeps the items.
class CRecordingListBox : public CCheckListBox {
public:
    // The message is noted before it is passed on, so it is listed even when the base answers with
    // an error.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return CCheckListBox::SendMessage(message, wParam, lParam);
    }
    std::vector<UINT> messages;
};

TEST(ListControlsTest, TheWrappersSendTheWin32Messages) {
    CRecordingListBox list;
    list.ResetContent();
    list.AddString(u"a");
    list.SetItemData(0, 7);
    list.SetCurSel(0);
    // The numbers are written out so that a wrong constant cannot agree with itself. They stand in
    // the order of the calls: reset, add, set item data, select.
    EXPECT_EQ(list.messages, (std::vector<UINT>{0x184, 0x180, 0x19A, 0x186}));
    EXPECT_EQ(CB_ADDSTRING, 0x143u);
    EXPECT_EQ(CB_RESETCONTENT, 0x14Bu);
    EXPECT_EQ(CB_SETCURSEL, 0x14Eu);
    EXPECT_EQ(CB_SETITEMDATA, 0x151u);
}

TEST(ListControlsTest, AListBoxKeepsItsItemsAndSelection) {
    CListBox list;
    EXPECT_EQ(list.AddString(u"first"), 0);
    EXPECT_EQ(list.AddString(nullptr), 1);
    EXPECT_EQ(list.InsertString(0, u"zeroth"), 0);
    // With three items, index 9 is refused and not taken as an append, so the count stays 3.
    EXPECT_EQ(list.InsertString(9, u"beyond"), LB_ERR);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetText(1), u"first");
    EXPECT_EQ(list.GetText(2), u"");
    EXPECT_EQ(list.GetTextLen(0), 6);
    CString text = u"kept";
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(list.GetText(3, text), LB_ERR);
    EXPECT_EQ(text, u"kept");

    EXPECT_EQ(list.SetItemData(1, 42), 0);
    EXPECT_EQ(list.GetItemData(1), 42u);
    EXPECT_EQ(list.SetItemData(5, 1), LB_ERR);

    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.SetCurSel(2), 2);
    // Deleting before the selection moves it; deleting it clears it.
    EXPECT_EQ(list.DeleteString(0), 2);
    // The selected item was number 2 and is number 1 now that the item before it is gone.
    EXPECT_EQ(list.GetCurSel(), 1);
    // Clearing the selection with -1 also returns LB_ERR, so this return value alone does not tell
    // success from failure.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    // The error is widened with its sign, which sets all bits of the DWORD_PTR. Item data of that
    // same value would look like a failure.
    EXPECT_EQ(list.GetItemData(0), DWORD_PTR(LONG_PTR(LB_ERR)));
}

TEST(ListControlsTest, ObjectsTheListOwnsGoWithTheirItems) {
    // Declared before the list, because objects still in the list count down here when it is
    // destroyed.
    int live = 0;
    CListBox list;
    for (int i = 0; i < 3; ++i)
        list.SetItemObject(list.AddString(u"item"), std::make_unique<CCounted>(live));
    EXPECT_EQ(live, 3);
    EXPECT_EQ(list.GetItemData(0), DWORD_PTR(list.GetItemObject<CCounted>(0)));
    // Asking for a type other than the stored one gives null, not a pointer of the wrong type.
    EXPECT_EQ(list.GetItemObject<CString>(0), nullptr);
    list.DeleteString(0);
    EXPECT_EQ(live, 2);
    // Other data put in its place lets the object go.
    list.SetItemData(0, 5);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(list.GetItemObject<CCounted>(0), nullptr);
    // The refused object is destroyed and not leaked: live goes from 1 to 2 and back to 1.
    EXPECT_EQ(list.SetItemObject(9, std::make_unique<CCounted>(live)), LB_ERR);
    EXPECT_EQ(live, 1);
    list.ResetContent();
    EXPECT_EQ(live, 0);
    {
        // The list's destructor must free the objects too, without a ResetContent before it.
        CListBox scoped;
        scoped.SetItemObject(scoped.AddString(u"x"), std::make_unique<CCounted>(live));
    }
    EXPECT_EQ(live, 0);
}

TEST(ListControlsTest, ACheckListKeepsAStatePerItem) {
    CCheckListBox list;
    list.AddString(u"a");
    list.AddString(u"b");
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_EQ(list.SetCheck(1, 1), 0);
    EXPECT_EQ(list.SetCheck(0, 2), 0);
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(list.GetCheck(0), 2);
    EXPECT_EQ(list.SetCheck(2, 1), LB_ERR);
    EXPECT_EQ(list.GetCheck(2), LB_ERR);
    // The item checked with 1 moves from index 1 to 2 and takes its state along; the new item
    // starts at 0.
    list.InsertString(0, u"new");
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_EQ(list.GetCheck(2), 1);
    list.ResetContent();
    list.AddString(u"again");
    EXPECT_EQ(list.GetCheck(0), 0);
}

TEST(ListControlsTest, AComboBoxAnswersItsOwnMessages) {
    CComboBox box;
    EXPECT_EQ(box.AddString(u"English"), 0);
    EXPECT_EQ(box.AddString(u"German"), 1);
    EXPECT_EQ(box.SetItemData(1, 1031), 0);
    EXPECT_EQ(box.SetCurSel(1), 1);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetLBText(1), u"German");
    EXPECT_EQ(box.GetItemData(1), 1031u);
    EXPECT_EQ(box.GetCount(), 2);
    // A refused index also clears the selection that was on item 1.
    EXPECT_EQ(box.SetCurSel(2), CB_ERR);
    EXPECT_EQ(box.GetCurSel(), -1);
    // A list box's message means nothing to a combo box.
    EXPECT_EQ(box.SendMessage(LB_RESETCONTENT), 0);
    EXPECT_EQ(box.GetCount(), 2);
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
}

} // namespace
