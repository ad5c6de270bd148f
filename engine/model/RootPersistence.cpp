// CRoot: the document's archive record and its property form: the unit, the style sheet and the
// flowing-text objects with their layouts.
#include "model/Root.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/StyleSheet.h"
#include "base/Locks.h"
#include "kernel/PropSession.h"
#include "kernel/PtrMapsSession.h"
#include "model/RootProperties.h"
#include "model/Vantri.h"

#include <unordered_set>
#include <vector>

namespace Vantri {

namespace {

constexpr int c_lowestSchema = 11;
constexpr int c_schema = 13;
// From 12 the root is mapped and its texts name it; from 13 a full store carries layouts.
constexpr int c_schemaMappedRoot = 12;
constexpr int c_schemaLayouts = 13;
constexpr const WCHAR* c_unitKey = u"unit";
constexpr const WCHAR* c_styleSheetKey = u"StyleSheet";

// Names the root in the session while a list is read, when the session names none.
class CSessionRootScope {
public:
    CSessionRootScope(IPropSession* session, CRoot* root)
        : m_session(session != nullptr && session->GetRoot() == nullptr ? session : nullptr) {
        if (m_session != nullptr)
            m_session->SetRoot(root);
    }
    ~CSessionRootScope() {
        if (m_session != nullptr)
            m_session->SetRoot(nullptr);
    }
    CSessionRootScope(const CSessionRootScope&) = delete;
    CSessionRootScope& operator=(const CSessionRootScope&) = delete;

private:
    IPropSession* m_session;
};

} // namespace

void CRoot::Serialize(CArchive& ar) { SerializeMain(ar, RootSerialize::Layouts); }

bool CRoot::GetProperties(IClassProperty* node) const { return GetProperties(node, RootSerialize::Vantris); }

bool CRoot::SetProperties(IClassProperty* node) { return SetProperties(node, RootSerialize::Vantris); }

void CRoot::GetPermanentVantris(Vantris* out) const {
    for (const auto& vantri : m_vantris) {
        if (IsPermanentVantri(*vantri))
            out->push_back(vantri);
    }
}

// ---- the archive record -------------------------------------------------------------------------

void CRoot::SerializeMain(CArchive& ar, RootSerialize::Type type) {
    const int schema = ZKFF::SerializeSchema(ar, c_lowestSchema, c_schema);
    const bool withLayouts = type == RootSerialize::Layouts && schema >= c_schemaLayouts;
    const ZKRecursiveLock lock(m_activeLock, true);
    const Persist::CPtrMapsSession maps(ar);
    CClientData::Serialize(ar);
    if (schema >= c_schemaMappedRoot)
        ar.MapObject(this);
    if (ar.IsStoring()) {
        ar << m_unit;
        ar.WriteObject(m_styleSheet.get());
        Vantris stored;
        if (type != RootSerialize::Settings)
            GetPermanentVantris(&stored);
        ar << DWORD(stored.size());
        for (const auto& vantri : stored) {
            ar.WriteObject(vantri.get());
            if (withLayouts)
                vantri->SerializeLayouts(ar);
        }
        return;
    }
    SetCurrentSelection(nullptr);
    CUnit unit;
    ar >> unit;
    SetUnit(unit);
    const Kernel::CPtr<CStyleSheet> sheet = static_cast<CStyleSheet*>(ar.ReadObject(RuntimeClassOf<CStyleSheet>()));
    if (!sheet)
        ThrowDamaged(ar);
    m_styleSheet = sheet;
    DWORD count = 0;
    ar >> count;
    m_styleSheet->CreateDefaultAtts(m_factory, nullptr, nullptr);
    Vantris read;
    // The count is not trusted for sizing: the stream runs out first when it lies.
    for (DWORD i = 0; i < count; ++i) {
        const Kernel::CPtr<CVantri> vantri = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>()));
        if (!vantri)
            ThrowDamaged(ar);
        read.push_back(vantri);
        // Records before schema 12 name no root: their text follows them.
        if (schema == c_lowestSchema && vantri->GetRoot() == nullptr) {
            Append(vantri.get());
            if (vantri->GetRoot() != this)
                ThrowDamaged(ar);
            vantri->OldSerializeContent(ar);
        } else if (vantri->GetRoot() != this) {
            ThrowDamaged(ar);
        }
        if (withLayouts)
            vantri->SerializeLayouts(ar);
    }
    PutInStoredOrder(read);
}

// A note body joins the root while the text that holds its reference is read, before the objects
// stored between the two.
void CRoot::PutInStoredOrder(const Vantris& stored) {
    std::unordered_set<const CVantri*> seen;
    Vantris order;
    for (const auto& vantri : stored) {
        if (vantri->GetRoot() == this && seen.insert(vantri.get()).second)
            order.push_back(vantri);
    }
    auto next = order.begin();
    for (auto& place : m_vantris) {
        if (seen.contains(place.get()))
            place = *next++;
    }
    Renumber(0);
    OnVantriListChanged(0);
}

// ---- the property form --------------------------------------------------------------------------

bool CRoot::GetProperties(IClassProperty* node, RootSerialize::Type type) const {
    if (node == nullptr)
        return true;
    WriteDoubleProperty(node, c_unitKey, m_unit.GetPerInch());
    Vantri::WriteObject(node, c_styleSheetKey, m_styleSheet.get());
    if (type >= RootSerialize::Vantris)
        WriteRootVantris(node, m_vantris, type == RootSerialize::Layouts);
    return true;
}

bool CRoot::SetProperties(IClassProperty* node, RootSerialize::Type type) {
    if (node == nullptr)
        return true;
    const ZKRecursiveLock lock(m_activeLock, true);
    CClientData::SetProperties(node);
    SetCurrentSelection(nullptr);
    if (!node->HasValue(c_unitKey) && node->WantsResetMissing())
        SetUnit(CUnit());
    else
        ReadRootUnit(node, this);
    Kernel::CPtr<CStyleSheet> sheet;
    if (ReadObjectOfClass(node, c_styleSheetKey, sheet) && sheet)
        m_styleSheet = sheet;
    if (type < RootSerialize::Vantris)
        return true;
    const CSessionRootScope sessionRoot(node->GetSession(), this);
    Vantris read;
    ReadRootVantris(node, read, type == RootSerialize::Layouts);
    // Reading joined each object to the session's root; one that joined none joins this one.
    for (const auto& vantri : read) {
        if (vantri->GetRoot() == nullptr)
            Append(vantri.get());
    }
    PutInStoredOrder(read);
    return true;
}

} // namespace Vantri
