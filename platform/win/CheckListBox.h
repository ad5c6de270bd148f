// CCheckListBox: a list box whose items carry a check state (0 unchecked, 1 checked, 2
// indeterminate), kept with the items, so that emptying the list clears them.
#pragma once

#include "win/ListBox.h"

namespace Platform {

class CCheckListBox : public CListBox {
public:
    // 0, or LB_ERR for an index that names no item.
    virtual int SetCheck(int index, int check);
    // The state, or LB_ERR.
    virtual int GetCheck(int index) const;
};

} // namespace Platform
