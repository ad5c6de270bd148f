/*
 * Moves the root's unit and its list of flowing-text objects between memory and a property tree.
 * Writing filters the list by IsPermanentVantri; reading sends each item through ReadRootVantri,
 * which screens the class name before ReadObject makes an object. Layouts are written into and
 * read from the same item as their object, so both directions must agree on withLayouts.
 */
#include "model/RootProperties.h"

#include "attributes/PropertyHelpers.h"
#include "model/Reports.h"
#include "model/Vantri.h"

#include <algorithm>
#include <cmath>

namespace Vantri {

namespace {

constexpr const WCHAR* c_unitKey = u"unit";
constexpr const WCHAR* c_vantrisKey = u"vantris";

bool IsPermanent(const Kernel::CPtr<CVantri>& vantri) { return IsPermanentVantri(*vantri); }

// Whether the item names a registered class that is no flowing-text object.
bool NamesOtherClass(IClassProperty* item) {
    CString name;
    if (!item->GetAttribute(name, IClassProperty::CLASS_TAG))
        return false;
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name.ToUtf8());
    // A name that matches no registered class gives false here, so ReadObject still gets to decide
    // about that item.
    return runtimeClass != nullptr && !runtimeClass->IsDerivedFrom(RuntimeClassOf<CVantri>());
}

} // namespace

bool IsPermanentVantri(const CVantri& vantri) { return !vantri.GetFinalOwningVantri()->IsTemporary(); }

bool ReadRootUnit(IClassProperty* node, CRoot* root) {
    double perInch = 0.0;
    if (!ReadDoubleProperty(node, c_unitKey, perInch))
        return false;
    // NaN, infinity, zero and negative values stop here, before SetUnit could store them.
    if (!Verify(std::isfinite(perInch) && perInch > 0.0, c_rootReport))
        return false;
    root->SetUnit(CUnit(perInch));
    return true;
}

void WriteRootVantris(IClassProperty* node, const CRoot::Vantris& vantris, bool withLayouts) {
    if (!node->WantsAllValues() && std::none_of(vantris.begin(), vantris.end(), IsPermanent))
        return;
    IClassProperty* list = node->AddChild(c_vantrisKey);
    for (const auto& vantri : vantris) {
        if (!IsPermanent(vantri))
            continue;
        IClassProperty* item = list->AddChild(IClassProperty::ITEM_TAG);
        WriteObject(item, nullptr, vantri.get());
        if (withLayouts)
            vantri->GetLayoutProperties(item);
    }
}

bool ReadRootVantris(IClassProperty* node, CRoot::Vantris& vantris, bool withLayouts) {
    IClassProperty* list = node->GetChild(c_vantrisKey);
    // The vector can be emptied even though the result is false: a missing list on a node that
    // resets missing values does that.
    if (list != nullptr || node->WantsResetMissing())
        vantris.clear();
    if (list == nullptr)
        return false;
    std::vector<IClassProperty*> items;
    list->GetChildren(items, IClassProperty::ITEM_TAG);
    bool all = true;
    for (IClassProperty* item : items) {
        Kernel::CPtr<CVantri> vantri;
        if (!ReadRootVantri(item, vantri)) {
            all = false;
            continue;
        }
        // A second item yielding an object already in the vector is skipped with its layouts, and
        // does not count as a failure.
        if (std::find(vantris.begin(), vantris.end(), vantri) != vantris.end())
            continue;
        vantris.push_back(vantri);
        if (withLayouts)
            vantri->SetLayoutProperties(item);
    }
    return all;
}

bool ReadRootVantri(IClassProperty* item, Kernel::CPtr<CVantri>& vantri) {
    vantri = nullptr;
    if (item == nullptr || NamesOtherClass(item))
        return false;
    return ReadObject(item, nullptr, vantri);
}

} // namespace Vantri
