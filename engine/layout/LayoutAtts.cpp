/*
 * Keeps a layout's switches in one fixed array of booleans and moves them between memory, archives
 * and property trees. The constructor and SetProperties both start from an initialised array, so a
 * setting that a tree leaves out is false, not left over from before. Single changes go through
 * Set, which checks the index before it writes.
 */
#include "layout/LayoutAtts.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/FixedArrayUtils.h"
#include "layout/Reports.h"

namespace Vantri {

namespace {

constexpr int c_schema = 10;

constexpr LayoutBool::Type c_showSpecial[] = {
    LayoutBool::IsShowField,
    LayoutBool::IsShowIndex,
    LayoutBool::IsShowOptionalHyphens,
    LayoutBool::IsShowHiddenText,
};

} // namespace

constinit const CRuntimeClass CLayoutAtts::s_runtimeClass =
    MakeRuntimeClass<CLayoutAtts, CObject>("Vantri::CLayoutAtts", c_schema | VERSIONABLE_SCHEMA,
                                           &CLayoutAtts::CreateObject);

CObject* CLayoutAtts::CreateObject() { return new CLayoutAtts(); }

CLayoutAtts::CLayoutAtts() { Kernel::CFixedArrayUtils::Init(m_values); }

bool CLayoutAtts::operator==(const CLayoutAtts& other) const {
    return Kernel::CFixedArrayUtils::Matches(m_values, other.m_values);
}

bool CLayoutAtts::Set(LayoutBool::Type type, bool value) {
    if (!Verify(LayoutBool::IsValid(type), c_layoutAttsBadType))
        return false;
    m_values[type] = value;
    return value;
}

// Goes through the virtual Set for each of the four, so an override of Set sees these changes too.
void CLayoutAtts::SetShowSpecialAll(bool show) {
    for (const LayoutBool::Type type : c_showSpecial)
        Set(type, show);
}

void CLayoutAtts::Serialize(CArchive& ar) {
    int schema = c_schema;
    SerializeSchema(ar, schema);
    SerializeFixedArray(ar, m_values, LayoutBool::c_capacity, LayoutBool::c_nameCount, LayoutBool::c_capacity);
}

bool CLayoutAtts::GetProperties(IClassProperty* node) const {
    for (int i = 0; i < LayoutBool::c_capacity; ++i)
        WriteBoolProperty(node, Kernel::GetEnumName(LayoutBool::Type(i)), m_values[i], false);
    return true;
}

bool CLayoutAtts::SetProperties(IClassProperty* node) {
    // Cleared before the null test, so a null node also resets the settings. A name that matches
    // no setting, or a value that gives no boolean, is skipped; if a name comes twice, the later
    // value wins.
    Kernel::CFixedArrayUtils::Init(m_values);
    if (node == nullptr)
        return true;
    CString name;
    CVariant value;
    for (int i = 0; node->GetValueAt(i, name, value); ++i) {
        LayoutBool::Type type{};
        bool read = false;
        if (Kernel::GetEnumFromName(name, type) && value.GetBool(read))
            m_values[type] = read;
    }
    return true;
}

} // namespace Vantri
