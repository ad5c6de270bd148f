#include "opentype/GsrLookups.h"

#include "attributes/PropertyHelpers.h"
#include "common/AssertFailed.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrLookups::s_runtimeClass =
    MakeRuntimeClass<CGsrLookups, ZKObject>("Vantri::CGsrLookups");

namespace {

constexpr int c_setPropertiesLine = 86;
constexpr OpenTypeFeature::Type c_falt = OpenTypeFeature::MakeTag("falt");

// `falt` after everything else, so that a final form is chosen from what the other features made.
bool ComesBefore(const Kernel::CPtr<const CGsrLookup>& a, const Kernel::CPtr<const CGsrLookup>& b) {
    const bool aFalt = a->GetFeature() == c_falt;
    const bool bFalt = b->GetFeature() == c_falt;
    if (aFalt != bFalt)
        return bFalt;
    return a->GetIndex() < b->GetIndex();
}

} // namespace

CGsrLookups::~CGsrLookups() = default;

void CGsrLookups::AddLookup(const CGsrLookup* lookup) {
    m_lookups.emplace_back(lookup);
    if (std::find(m_features.begin(), m_features.end(), lookup->GetFeature()) == m_features.end())
        m_features.push_back(lookup->GetFeature());
}

void CGsrLookups::OnComplete() {
    std::stable_sort(m_lookups.begin(), m_lookups.end(), ComesBefore);
    const auto sameIndex = [](const Kernel::CPtr<const CGsrLookup>& a, const Kernel::CPtr<const CGsrLookup>& b) {
        return a->GetIndex() == b->GetIndex();
    };
    m_lookups.erase(std::unique(m_lookups.begin(), m_lookups.end(), sameIndex), m_lookups.end());
}

bool CGsrLookups::Contains(OpenTypeFeature::Type feature) const {
    return std::find(m_features.begin(), m_features.end(), feature) != m_features.end();
}

void CGsrLookups::Apply(CLinePart*, CLinePart::iterator) {}

bool CGsrLookups::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    for (const Kernel::CPtr<const CGsrLookup>& lookup : m_lookups)
        WriteObject(node, u"Lookups", lookup.get());
    return true;
}

bool CGsrLookups::SetProperties(IClassProperty*) {
    Verify(false, "GsrLookups", c_setPropertiesLine);
    return true;
}

} // namespace Vantri
