// Named values of property-tree nodes, as every persistent class writes and reads them.
//
// Writers leave out a value equal to its default (an empty text, the first enumerator, a null
// object) unless the node asks for every value. Readers answer false for an absent or
// unreadable value and leave the target as it was; the "OrDefault" and enumerator readers then
// give the target its default when the node asks for defaults of missing values. A null node
// writes nothing and reads nothing.
#pragma once

#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/Persist.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/EnumTraits.h"

#include <type_traits>
#include <vector>

namespace Vantri {

void WriteStringProperty(IClassProperty* node, const WCHAR* name, const CString& value);
bool ReadStringProperty(IClassProperty* node, const WCHAR* name, CString& value);
bool ReadStringPropertyOrDefault(IClassProperty* node, const WCHAR* name, CString& value);

// Bools travel as the integers 0 and 1.
void WriteBoolProperty(IClassProperty* node, const WCHAR* name, bool value);
void WriteBoolProperty(IClassProperty* node, const WCHAR* name, bool value, bool defaultValue);
bool ReadBoolProperty(IClassProperty* node, const WCHAR* name, bool& value);

// A character travels as its UTF-16 code unit.
void WriteCharProperty(IClassProperty* node, const WCHAR* name, WCHAR value);
void WriteCharProperty(IClassProperty* node, const WCHAR* name, WCHAR value, WCHAR defaultValue);
bool ReadCharProperty(IClassProperty* node, const WCHAR* name, WCHAR& value);

void WriteIntProperty(IClassProperty* node, const WCHAR* name, int value);
void WriteIntProperty(IClassProperty* node, const WCHAR* name, int value, int defaultValue);
bool ReadIntProperty(IClassProperty* node, const WCHAR* name, int& value);
// Left out when 0.
void WriteUIntProperty(IClassProperty* node, const WCHAR* name, ULONG value);
bool ReadUIntProperty(IClassProperty* node, const WCHAR* name, ULONG& value);

// The default form leaves out only a value exactly equal to the default (a NaN never is).
void WriteDoubleProperty(IClassProperty* node, const WCHAR* name, double value);
void WriteDoubleProperty(IClassProperty* node, const WCHAR* name, double value, double defaultValue);
bool ReadDoubleProperty(IClassProperty* node, const WCHAR* name, double& value);

// Points and rectangles, always written; the OrDefault reader empties an absent rectangle when
// the node asks for defaults.
void WritePointProperty(IClassProperty* node, const WCHAR* name, const POINT& value);
bool ReadPointProperty(IClassProperty* node, const WCHAR* name, CPoint& value);
void WriteRectProperty(IClassProperty* node, const WCHAR* name, const RECT& value);
bool ReadRectProperty(IClassProperty* node, const WCHAR* name, CRect& value);
bool ReadRectPropertyOrDefault(IClassProperty* node, const WCHAR* name, CRect& value);

// Arrays of ints and of points, always written (count <= 0 writes the empty array). Readers
// take the named value or, when there is none, the value (VALUE_TAG) of the child of that name.
void WriteIntArrayProperty(IClassProperty* node, const WCHAR* name, const int* values, int count);
bool ReadIntArrayProperty(IClassProperty* node, const WCHAR* name, std::vector<int>& values);
void WritePointArrayProperty(IClassProperty* node, const WCHAR* name, const POINT* points, int count);
bool ReadPointArrayProperty(IClassProperty* node, const WCHAR* name, std::vector<CPoint>& points);
// The value those array readers start from: false, with value unchanged, when neither form is
// there.
bool ReadValueOrChildValue(IClassProperty* node, const WCHAR* name, CVariant& value);

// A copy of the variant, always.
void WriteVariantProperty(IClassProperty* node, const WCHAR* name, const CVariant& value);
// For a value read by hand: when it was not found and the node asks for defaults, the variant
// becomes empty. Answers found.
bool ResetMissingVariant(IClassProperty* node, CVariant& value, bool found);
// The variant's int array; false, with the vector empty, when it holds none, and false when it
// delivers another number of values than it announced.
bool ReadIntArray(const CVariant& value, std::vector<int>& values);

// One list element: a new child under the tag (as a rule ITEM_TAG) holding the text under
// VALUE_TAG, always.
void WriteListProperty(IClassProperty* node, const WCHAR* tag, const CString& text);
// The texts of the children under the tag, in the node's order; a child without a text gives
// an empty one. Answers the number read.
int ReadListProperty(IClassProperty* node, const WCHAR* tag, std::vector<CString>& texts);

// ---- enumerators, by their names ---------------------------------------------------------

// The enumerator's name from a terminated table. Left out when value is defaultValue.
template <class E>
    requires std::is_enum_v<E>
void WriteEnumProperty(IClassProperty* node, const WCHAR* name, E value, const CString* table, E defaultValue = E(0)) {
    if (node == nullptr || (value == defaultValue && !node->WantsAllValues()))
        return;
    WriteStringProperty(node, name, Kernel::GetEnumName(int(value), table));
}

// True with the enumerator when the stored name is in the table. Otherwise false, and under the
// reset-missing query the value becomes defaultValue.
template <class E>
    requires std::is_enum_v<E>
bool ReadEnumProperty(IClassProperty* node, const WCHAR* name, E& value, const CString* table, E defaultValue = E(0)) {
    if (node == nullptr)
        return false;
    CString text;
    if (ReadStringPropertyOrDefault(node, name, text) && Kernel::GetEnumFromName(text, value, table))
        return true;
    if (node->WantsResetMissing())
        value = defaultValue;
    return false;
}

// The same through the enumeration's own table (Kernel::EnumTraits).
template <class E>
    requires std::is_enum_v<E>
void WriteEnumProperty(IClassProperty* node, const WCHAR* name, E value, E defaultValue = E(0)) {
    if (node == nullptr || (value == defaultValue && !node->WantsAllValues()))
        return;
    WriteStringProperty(node, name, Kernel::GetEnumName(value));
}

template <class E>
    requires std::is_enum_v<E>
bool ReadEnumProperty(IClassProperty* node, const WCHAR* name, E& value, E defaultValue = E(0)) {
    if (node == nullptr)
        return false;
    CString text;
    if (ReadStringPropertyOrDefault(node, name, text) && Kernel::GetEnumFromName(text, value))
        return true;
    if (node->WantsResetMissing())
        value = defaultValue;
    return false;
}

// ---- objects ------------------------------------------------------------------------------

// Writes the object into the child of that name (or, with no name, into the node itself) under
// its output class name. A null object writes nothing, except the empty child when the node
// asks for every value. False only when the object refused to write itself.
bool WriteObject(IClassProperty* node, const WCHAR* name, const IPropHandler* object);

// The object that the child of that name (or, with no name, the node) holds, when it is a T.
// Any other object read goes back to the node. The target is null unless the answer is true.
// The caller owns an uncounted object read; a counted one is adopted by whoever keeps it.
template <class T>
bool ReadObject(IClassProperty* node, const WCHAR* name, T*& object) {
    object = nullptr;
    if (node == nullptr)
        return false;
    IClassProperty* holder = (name != nullptr && *name != 0) ? node->GetChild(name) : node;
    if (holder == nullptr)
        return false;
    IPropHandler* read = nullptr;
    bool owned = false;
    if (!holder->ReadObject(read, owned) || read == nullptr)
        return false;
    object = dynamic_cast<T*>(read);
    if (object != nullptr)
        return true;
    holder->ReleaseObject(read, owned);
    return false;
}

// Whether the node's class value names a registered class derived from base that can be made:
// the check before an object of a node from outside is made at all.
bool NamesClassOf(IClassProperty* node, const CRuntimeClass* base);

// As ReadObject, for a T whose run-time class the holder must name (NamesClassOf) before
// anything is made; any other class answers false without making an object.
template <class T>
bool ReadObjectOfClass(IClassProperty* node, const WCHAR* name, Kernel::CPtr<T>& object) {
    object = nullptr;
    IClassProperty* holder = node == nullptr ? nullptr : (name != nullptr && *name != 0) ? node->GetChild(name) : node;
    if (!NamesClassOf(holder, RuntimeClassOf<T>()))
        return false;
    T* read = nullptr;
    const bool found = ReadObject(holder, nullptr, read);
    object = read;
    return found;
}

// The counted forms: the object read gains the pointer's reference and the previous object
// loses its own; on false the pointer is null.
template <class T>
bool ReadObject(IClassProperty* node, const WCHAR* name, Kernel::CPtr<T>& object) {
    T* read = nullptr;
    const bool found = ReadObject(node, name, read);
    object = read;
    return found;
}

template <class T>
bool ReadObject(IClassProperty* node, const WCHAR* name, Kernel::CValuePtr<T>& object) {
    const T* read = nullptr;
    const bool found = ReadObject(node, name, read);
    object = read;
    return found;
}

} // namespace Vantri
