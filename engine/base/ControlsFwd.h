// The list controls by name only, for the classes that fill them. The files that drive a control
// include its platform header.
#pragma once

namespace Platform {
class CCheckListBox;
class CComboBox;
class CListBox;
} // namespace Platform

namespace Vantri {
using Platform::CCheckListBox;
using Platform::CComboBox;
using Platform::CListBox;
} // namespace Vantri
