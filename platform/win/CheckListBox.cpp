/*
 * Passes check states straight to m_items and returns its answer unchanged.
 */
#include "win/CheckListBox.h"

namespace Platform {

int CCheckListBox::SetCheck(int index, int check) { return m_items.SetCheck(index, check); }

int CCheckListBox::GetCheck(int index) const { return m_items.GetCheck(index); }

} // namespace Platform
