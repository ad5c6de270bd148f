/*
 * Keeps a shared reference set of character attributes together with a delta that collects the
 * attributes found to vary from it. The reference is replaced, never edited, while the delta is
 * edited in place, so a delta coming from outside goes through Changeable or is copied first.
 * SetReference has to come before AddDifferences, which measures against the reference. Both need
 * a delta to be present, as does AddAll.
 */
#include "attributes/GlyphAttsRange.h"

#include "attributes/PropertyHelpers.h"
#include "common/FF.h"
#include "attributes/SharedPool.h"

namespace Vantri {

constexpr int c_glyphAttsRangeSchema = 10;

constinit const CRuntimeClass CGlyphAttsRange::s_runtimeClass = MakeRuntimeClass<CGlyphAttsRange, ZKObject>(
    "Vantri::CGlyphAttsRange", c_glyphAttsRangeSchema | VERSIONABLE_SCHEMA, &CGlyphAttsRange::CreateObject);

namespace {
// The range changes its delta in place, so a shared one is copied first.
CGlyphAttsDelta* Changeable(CGlyphAttsDelta* delta) {
    return delta != nullptr && delta->IsImmutable() ? static_cast<CGlyphAttsDelta*>(delta->BaseGetMutable()) : delta;
}
} // namespace

CObject* CGlyphAttsRange::CreateObject() { return new CGlyphAttsRange(); }

// A delta that can still be changed is held as it is, so later calls on the range also change the
// caller's object; an immutable one is replaced by a copy.
CGlyphAttsRange::CGlyphAttsRange(const CGlyphAtts* reference, CGlyphAttsDelta* delta)
    : m_reference(reference != nullptr ? reference->GetShared() : nullptr), m_delta(Changeable(delta)) {}

CGlyphAttsRange::CGlyphAttsRange(CGlyphAttsDelta* delta) : m_delta(Changeable(delta)) {}

// Two ranges may share a reference, since neither edits it, but each needs its own delta. The
// reference count starts afresh instead of being copied.
CGlyphAttsRange::CGlyphAttsRange(const CGlyphAttsRange& other)
    : ZKObject(),
      Kernel::CRefCount(),
      m_reference(other.m_reference),
      m_delta(other.m_delta ? static_cast<CGlyphAttsDelta*>(other.m_delta->BaseGetMutable()) : nullptr) {}

CGlyphAttsRange::~CGlyphAttsRange() {
    CGlyphAttsDelta::Free(&m_delta);
}

CGlyphAttsRange* CGlyphAttsRange::BaseClone() const { return new CGlyphAttsRange(*this); }

void CGlyphAttsRange::SetReference(const CGlyphAtts& atts) {
    m_reference = atts.GetShared();
    // The collected types were measured against the old reference and say nothing about the new
    // one.
    m_delta->clear();
}

void CGlyphAttsRange::AddDifferences(const CGlyphAtts& atts) {
    m_delta->AddDifferences(atts.GetCache(), m_reference->GetCache());
}

void CGlyphAttsRange::AddAll() { m_delta->AddAll(); }

void CGlyphAttsRange::ScaleBy(double x, double y) {
    if (x == 1.0 && y == 1.0)
        return;
    // Other holders of the shared set must not see the scaling, so a copy is scaled and frozen
    // before its shared form is taken.
    const Kernel::CPtr<CGlyphAtts> copy = m_reference->GetMutable();
    copy->ScaleBy(x, y);
    copy->MakeImmutable();
    m_reference = copy->GetShared();
}

Kernel::CPtr<CGlyphAttsRange> CGlyphAttsRange::GetWithStyleSheet(const CStyleSheet* sheet) const {
    // Copied so that changes to the new range do not reach this one.
    CGlyphAttsDelta* delta = m_delta ? static_cast<CGlyphAttsDelta*>(m_delta->BaseGetMutable()) : nullptr;
    return new CGlyphAttsRange(m_reference->GetWithStyleSheet(sheet).get(), delta);
}

void CGlyphAttsRange::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, c_glyphAttsRangeSchema, c_glyphAttsRangeSchema);
    Kernel::CRefCount::Serialize(ar);
    CGlyphAtts::SerializeWithContext(ar, m_reference);
    if (ar.IsStoring()) {
        ar.WriteObject(m_delta.get());
        return;
    }
    // Every range has a delta that it changes in place.
    auto* delta = static_cast<CGlyphAttsDelta*>(ar.ReadObject(RuntimeClassOf<CGlyphAttsDelta>()));
    if (delta == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    m_delta = Changeable(delta);
}

bool CGlyphAttsRange::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    Vantri::WriteObject(node, u"Delta", m_delta.get());
    if (m_reference)
        CGlyphAtts::GetPropertiesWithContext(node, m_reference);
    return true;
}

bool CGlyphAttsRange::SetProperties(IClassProperty* node) {
    Kernel::CRefCount::SetProperties(node);
    Kernel::CPtr<CGlyphAttsDelta> delta;
    // If no delta can be read, the present one stays.
    if (Vantri::ReadObject(node, u"Delta", delta))
        m_delta = Changeable(delta.get());
    CGlyphAtts::SetPropertiesWithContext(node, m_reference);
    return true;
}

} // namespace Vantri
