/*
 * Tracks which paragraph attributes vary over a stretch by comparing sets with one shared
 * reference and collecting the differing types in a delta. SetReference has to come before
 * AddDifferences, because it empties the delta. The reference is replaced by another shared
 * instance rather than edited, while the delta is changed in place, so copied and restyled ranges
 * take theirs through BaseGetMutable.
 */
#include "attributes/ParaAttsRange.h"

#include "attributes/PropertyHelpers.h"
#include "common/FF.h"
#include "attributes/SharedPool.h"

namespace Vantri {

constexpr int c_paraAttsRangeSchema = 10;

constinit const CRuntimeClass CParaAttsRange::s_runtimeClass = MakeRuntimeClass<CParaAttsRange, ZKObject>(
    "Vantri::CParaAttsRange", c_paraAttsRangeSchema | VERSIONABLE_SCHEMA, &CParaAttsRange::CreateObject);

namespace {
constexpr const WCHAR* c_referenceNode = u"atts";
// The range changes its delta in place, so a shared one is copied first.
CParaAttsDelta* Changeable(CParaAttsDelta* delta) {
    // Null stays null. A delta that is still mutable is taken as it is, so the range's later
    // changes show in the caller's object too.
    return delta != nullptr && delta->IsImmutable() ? static_cast<CParaAttsDelta*>(delta->BaseGetMutable()) : delta;
}
} // namespace

// Starts with neither reference nor delta; loading has to supply them, since SetReference,
// AddDifferences and Contains use the delta without a null check.
CObject* CParaAttsRange::CreateObject() { return new CParaAttsRange(); }

CParaAttsRange::CParaAttsRange(const CParaAtts* reference, CParaAttsDelta* delta)
    : m_reference(reference != nullptr ? reference->GetShared() : nullptr), m_delta(Changeable(delta)) {}

CParaAttsRange::CParaAttsRange(CParaAttsDelta* delta) : m_delta(Changeable(delta)) {}

CParaAttsRange::CParaAttsRange(const CParaAttsRange& other)
    : ZKObject(),
      Kernel::CRefCount(),
      m_reference(other.m_reference),
      m_delta(other.m_delta ? static_cast<CParaAttsDelta*>(other.m_delta->BaseGetMutable()) : nullptr) {}

CParaAttsRange::~CParaAttsRange() {
    CParaAttsDelta::Free(&m_delta);
}

CParaAttsRange* CParaAttsRange::BaseClone() const { return new CParaAttsRange(*this); }

void CParaAttsRange::SetReference(const CParaAtts& atts) {
    m_reference = atts.GetShared();
    m_delta->clear();
}

// Compares resolved values, and needs a reference. With IndentLevel 0 in the reference and 2 in
// the set, IndentLevel varies, and Get(IndentLevel, 5) then answers 5.
void CParaAttsRange::AddDifferences(const CParaAtts& atts) {
    m_delta->AddDifferences(atts.GetCache(), m_reference->GetCache());
}

void CParaAttsRange::AddAll() { m_delta->AddAll(); }

void CParaAttsRange::ScaleBy(double x, double y) {
    if (x == 1.0 && y == 1.0)
        return;
    // Other holders may use the same shared reference, so the scaling is done on a mutable copy.
    const Kernel::CPtr<CParaAtts> copy = m_reference->GetMutable();
    copy->ScaleBy(x, y);
    copy->MakeImmutable();
    m_reference = copy->GetShared();
}

// The varying types are carried over as they are, not worked out again for the new sheet.
Kernel::CPtr<CParaAttsRange> CParaAttsRange::GetWithStyleSheet(const CStyleSheet* sheet) const {
    CParaAttsDelta* delta = m_delta ? static_cast<CParaAttsDelta*>(m_delta->BaseGetMutable()) : nullptr;
    return new CParaAttsRange(m_reference->GetWithStyleSheet(sheet).get(), delta);
}

void CParaAttsRange::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, c_paraAttsRangeSchema, c_paraAttsRangeSchema);
    Kernel::CRefCount::Serialize(ar);
    CParaAtts::SerializeWithContext(ar, m_reference);
    if (ar.IsStoring()) {
        ar.WriteObject(m_delta.get());
        return;
    }
    if (m_reference)
        m_reference = m_reference->GetShared();
    // Every range has a delta that it changes in place.
    auto* delta = static_cast<CParaAttsDelta*>(ar.ReadObject(RuntimeClassOf<CParaAttsDelta>()));
    // The other methods dereference the delta unchecked, so a null one is refused here.
    if (delta == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    m_delta = Changeable(delta);
}

// The reference goes to a child of its own: written into this node it would replace the range's
// class.
bool CParaAttsRange::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    if (m_reference && node != nullptr)
        CParaAtts::GetPropertiesWithContext(node->AddChild(c_referenceNode), m_reference);
    Vantri::WriteObject(node, u"Delta", m_delta.get());
    return true;
}

bool CParaAttsRange::SetProperties(IClassProperty* node) {
    Kernel::CRefCount::SetProperties(node);
    Kernel::CValuePtr<CParaAtts> reference;
    if (node != nullptr && CParaAtts::SetPropertiesWithContext(node->GetChild(c_referenceNode), reference))
        m_reference = reference->GetShared();
    // ReadObject nulls its target when it fails, so reading straight into m_delta would lose the
    // present delta.
    Kernel::CPtr<CParaAttsDelta> delta;
    if (Vantri::ReadObject(node, u"Delta", delta))
        m_delta = Changeable(delta.get());
    return true;
}

} // namespace Vantri
