/*
 * Moves typed values between objects and the named values of property-tree nodes, with a CVariant
 * as the carrier. Writers that have a default go through LeftOut, which decides whether the value
 * may be omitted. Most scalar readers go through ReadAs, which touches the target only after the
 * stored value has converted. Arrays may also be found in a child node, lists use one child per
 * element, and objects are written under their class name.
 */
#include "attributes/PropertyHelpers.h"

namespace Vantri {

namespace {

// A null node leaves everything out, so callers that pass this test can use the node without a
// check of their own.
bool LeftOut(IClassProperty* node, bool isDefault) {
    return node == nullptr || (isDefault && !node->WantsAllValues());
}

// The named value, read by the variant's reader; false leaves the target alone.
template <class T>
bool ReadAs(IClassProperty* node, const WCHAR* name, T& target, bool (CVariant::*get)(T&) const) {
    CVariant stored;
    if (node == nullptr || !node->ReadValue(name, stored))
        return false;
    // The variant's reader gets a temporary, so a value of the wrong kind cannot leave the target
    // half changed.
    T value{};
    if (!(stored.*get)(value))
        return false;
    target = value;
    return true;
}

} // namespace

// An empty text is normally not written, so on reading it looks the same as a missing one;
// ReadStringPropertyOrDefault turns both into an empty text when the node asks for resets.
void WriteStringProperty(IClassProperty* node, const WCHAR* name, const CString& value) {
    if (!LeftOut(node, value.IsEmpty()))
        node->WriteValue(name, CVariant(value));
}

bool ReadStringProperty(IClassProperty* node, const WCHAR* name, CString& value) {
    return ReadAs(node, name, value, &CVariant::GetString);
}

// Still answers false after emptying the value, so the caller can tell a reset from a text that
// was read.
bool ReadStringPropertyOrDefault(IClassProperty* node, const WCHAR* name, CString& value) {
    if (ReadStringProperty(node, name, value))
        return true;
    if (node != nullptr && node->WantsResetMissing())
        value.Empty();
    return false;
}

void WriteBoolProperty(IClassProperty* node, const WCHAR* name, bool value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(value));
}

// The default given here must match what the reader's target holds beforehand, because
// ReadBoolProperty leaves the target alone when the value was left out.
void WriteBoolProperty(IClassProperty* node, const WCHAR* name, bool value, bool defaultValue) {
    if (!LeftOut(node, value == defaultValue))
        node->WriteValue(name, CVariant(value));
}

bool ReadBoolProperty(IClassProperty* node, const WCHAR* name, bool& value) {
    return ReadAs(node, name, value, &CVariant::GetBool);
}

void WriteCharProperty(IClassProperty* node, const WCHAR* name, WCHAR value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(value));
}

void WriteCharProperty(IClassProperty* node, const WCHAR* name, WCHAR value, WCHAR defaultValue) {
    if (!LeftOut(node, value == defaultValue))
        node->WriteValue(name, CVariant(value));
}

bool ReadCharProperty(IClassProperty* node, const WCHAR* name, WCHAR& value) {
    return ReadAs(node, name, value, &CVariant::GetChar);
}

void WriteIntProperty(IClassProperty* node, const WCHAR* name, int value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(LONGLONG(value)));
}

void WriteIntProperty(IClassProperty* node, const WCHAR* name, int value, int defaultValue) {
    if (!LeftOut(node, value == defaultValue))
        node->WriteValue(name, CVariant(LONGLONG(value)));
}

bool ReadIntProperty(IClassProperty* node, const WCHAR* name, int& value) {
    return ReadAs(node, name, value, &CVariant::GetInt);
}

// Zero is the fixed default, and there is no overload that writes it regardless; only a node that
// wants all values gets it.
void WriteUIntProperty(IClassProperty* node, const WCHAR* name, ULONG value) {
    if (!LeftOut(node, value == 0))
        node->WriteValue(name, CVariant(value));
}

bool ReadUIntProperty(IClassProperty* node, const WCHAR* name, ULONG& value) {
    return ReadAs(node, name, value, &CVariant::GetULong);
}

void WriteDoubleProperty(IClassProperty* node, const WCHAR* name, double value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(value));
}

void WriteDoubleProperty(IClassProperty* node, const WCHAR* name, double value, double defaultValue) {
    // The comparison is exact, with no tolerance: 0.1 + 0.2 is written even when the default is
    // 0.3, while -0.0 counts as equal to 0.0.
    if (!LeftOut(node, value == defaultValue))
        node->WriteValue(name, CVariant(value));
}

bool ReadDoubleProperty(IClassProperty* node, const WCHAR* name, double& value) {
    return ReadAs(node, name, value, &CVariant::GetDouble);
}

void WritePointProperty(IClassProperty* node, const WCHAR* name, const POINT& value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(value));
}

bool ReadPointProperty(IClassProperty* node, const WCHAR* name, CPoint& value) {
    return ReadAs(node, name, value, &CVariant::GetPoint);
}

void WriteRectProperty(IClassProperty* node, const WCHAR* name, const RECT& value) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(value));
}

bool ReadRectProperty(IClassProperty* node, const WCHAR* name, CRect& value) {
    return ReadAs(node, name, value, &CVariant::GetRect);
}

bool ReadRectPropertyOrDefault(IClassProperty* node, const WCHAR* name, CRect& value) {
    if (ReadRectProperty(node, name, value))
        return true;
    // A rectangle that is present but unreadable is reset in the same way as an absent one.
    if (node != nullptr && node->WantsResetMissing())
        value.SetRectEmpty();
    return false;
}

void WriteIntArrayProperty(IClassProperty* node, const WCHAR* name, const int* values, int count) {
    if (node == nullptr)
        return;
    CVariant array;
    array.SetArray(values, count);
    node->WriteValue(name, array);
}

bool ReadIntArrayProperty(IClassProperty* node, const WCHAR* name, std::vector<int>& values) {
    CVariant stored;
    // ReadIntArray clears or resizes its vector even when it fails, so it works on a local one,
    // and the caller's values are replaced only on success.
    std::vector<int> read;
    if (!ReadValueOrChildValue(node, name, stored) || !ReadIntArray(stored, read))
        return false;
    values = std::move(read);
    return true;
}

void WritePointArrayProperty(IClassProperty* node, const WCHAR* name, const POINT* points, int count) {
    if (node == nullptr)
        return;
    CVariant array;
    array.SetArray(points, count);
    node->WriteValue(name, array);
}

bool ReadPointArrayProperty(IClassProperty* node, const WCHAR* name, std::vector<CPoint>& points) {
    CVariant stored;
    return ReadValueOrChildValue(node, name, stored) && stored.GetArray(points);
}

bool ReadValueOrChildValue(IClassProperty* node, const WCHAR* name, CVariant& value) {
    if (node == nullptr)
        return false;
    // The value on the node itself wins; the child is looked at only when there is none.
    if (node->ReadValue(name, value))
        return true;
    IClassProperty* child = node->GetChild(name);
    return child != nullptr && child->ReadValue(IClassProperty::VALUE_TAG, value);
}

void WriteVariantProperty(IClassProperty* node, const WCHAR* name, const CVariant& value) {
    if (node != nullptr)
        node->WriteValue(name, value);
}

// Does no reading itself: the caller passes in the result of its own read and can return the
// answer directly.
bool ResetMissingVariant(IClassProperty* node, CVariant& value, bool found) {
    if (!found && node != nullptr && node->WantsResetMissing())
        value.Clear();
    return found;
}

bool ReadIntArray(const CVariant& value, std::vector<int>& values) {
    // Called with a null buffer, GetArray only announces the number of values; a negative number
    // means the variant holds no int array.
    const int count = value.GetArray(nullptr);
    if (count < 0) {
        values.clear();
        return false;
    }
    values.resize(std::size_t(count));
    // An empty array counts as a successful read, and the second call with an empty vector's data
    // pointer is avoided.
    if (count == 0)
        return true;
    return value.GetArray(values.data(), count) == count;
}

void WriteListProperty(IClassProperty* node, const WCHAR* tag, const CString& text) {
    if (node == nullptr)
        return;
    // Each call adds another child, so the order of calls becomes the order of the list. An empty
    // text is written as well, which keeps the positions of the later ones.
    if (IClassProperty* item = node->AddChild(tag))
        item->WriteValue(IClassProperty::VALUE_TAG, CVariant(text));
}

int ReadListProperty(IClassProperty* node, const WCHAR* tag, std::vector<CString>& texts) {
    texts.clear();
    if (node == nullptr)
        return 0;
    std::vector<IClassProperty*> items;
    node->GetChildren(items, tag);
    texts.reserve(items.size());
    for (IClassProperty* item : items) {
        CString text;
        // The result is ignored on purpose: children holding "a", nothing and "c" give "a", "" and
        // "c", and the answer is 3.
        ReadStringProperty(item, IClassProperty::VALUE_TAG, text);
        texts.push_back(text);
    }
    return int(texts.size());
}

bool WriteObject(IClassProperty* node, const WCHAR* name, const IPropHandler* object) {
    // Nothing to write counts as success, so a caller can chain these results without treating a
    // null object as a failure.
    if (LeftOut(node, object == nullptr))
        return true;
    // Reached with a null object only when the node wants all values; a named child is then added
    // and stays empty.
    IClassProperty* holder = (name != nullptr && *name != 0) ? node->AddChild(name) : node;
    if (holder == nullptr || object == nullptr)
        return true;
    const char* className = object->GetOutputRuntimeClassName();
    return className == nullptr || holder->WriteObject(className, object);
}

// Checks the class by name alone, before any object exists. A missing class value, an unregistered
// name, a class without a create function and one not derived from base all give false.
bool NamesClassOf(IClassProperty* node, const CRuntimeClass* base) {
    CString className;
    if (node == nullptr || !node->GetAttribute(className, IClassProperty::CLASS_TAG))
        return false;
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(className.ToUtf8());
    return runtimeClass != nullptr && runtimeClass->m_pfnCreateObject != nullptr && runtimeClass->IsDerivedFrom(base);
}

} // namespace Vantri
