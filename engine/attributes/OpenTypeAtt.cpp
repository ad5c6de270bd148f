/*
 * Keeps a list of features sorted by feature, so that lookups are binary searches and equal values
 * have equal lists. SetValue edits the list at one place, and SetValues either calls it entry by
 * entry or appends an ordered range directly. Loading from an archive or from properties bypasses
 * both, so the list is normalized afterwards. Deltas are built here from the list, and
 * COpenTypeAttDelta::ApplyDifferences brings their additions back through SetValues.
 */
#include "attributes/OpenTypeAtt.h"

#include "attributes/OpenTypeAttDelta.h"
#include "attributes/Persistence.h"

#include <algorithm>

namespace Vantri {

constexpr int c_openTypeAttSchema = 10;

constinit const CRuntimeClass COpenTypeAtt::s_runtimeClass =
    MakeRuntimeClass<COpenTypeAtt, CAtt>("Vantri::COpenTypeAtt", c_openTypeAttSchema | VERSIONABLE_SCHEMA,
                                         &CreateAtt<COpenTypeAtt>);

COpenTypeAtt::~COpenTypeAtt() = default;

COpenTypeFeatureSettings::iterator COpenTypeAtt::Find(OpenTypeFeature::Type feature) {
    // The 0 in the search key plays no part, because FeatureLess compares features alone.
    const auto found = std::lower_bound(m_settings.begin(), m_settings.end(), COpenTypeFeatureSetting(feature, 0),
                                        FeatureLess);
    // lower_bound gives the first entry not below the feature, which may belong to a higher one,
    // so the feature must be compared as well.
    return found != m_settings.end() && found->feature == feature ? found : m_settings.end();
}

COpenTypeFeatureSettings::const_iterator COpenTypeAtt::Find(OpenTypeFeature::Type feature) const {
    // Casting const away lets both overloads share one search; the non-const Find changes nothing
    // in the list.
    return const_cast<COpenTypeAtt*>(this)->Find(feature);
}

int COpenTypeAtt::GetValue(OpenTypeFeature::Type feature, int defaultValue) const {
    const auto found = Find(feature);
    return found != m_settings.end() ? found->value : defaultValue;
}

bool COpenTypeAtt::IsEnabled(OpenTypeFeature::Type feature) const {
    const auto found = Find(feature);
    return found != m_settings.end() && found->value > 0;
}

void COpenTypeAtt::SetValue(OpenTypeFeature::Type feature, int value) {
    const COpenTypeFeatureSetting setting(feature, value);
    // The place is either the feature's entry or the position where inserting it keeps the list
    // sorted.
    const auto place = std::lower_bound(m_settings.begin(), m_settings.end(), setting, FeatureLess);
    const bool present = place != m_settings.end() && place->feature == feature;
    if (present && value > 0)
        place->value = value;
    else if (present)
        m_settings.erase(place);
    else if (value > 0)
        m_settings.insert(place, setting);
}

void COpenTypeAtt::SetValues(const COpenTypeFeatureSetting* first, const COpenTypeFeatureSetting* last) {
    if (first == last)
        return;
    m_settings.reserve(m_settings.size() + std::size_t(last - first));
    // Appending keeps the list in order only for a range in strict feature order.
    const bool ordered = std::adjacent_find(first, last, [](const auto& a, const auto& b) {
                             // Equal neighbours also count as out of order: {5:1, 5:2} goes
                             // through SetValue and ends as 5:2, where appending would leave two
                             // entries for feature 5.
                             return !FeatureLess(a, b);
                         }) == last;
    if (!m_settings.empty() || !ordered) {
        for (; first != last; ++first)
            SetValue(first->feature, first->value);
        return;
    }
    // The list is empty here, so a value of 0 or less has nothing to remove and is skipped.
    for (; first != last; ++first) {
        if (first->value > 0)
            m_settings.push_back(*first);
    }
}

void COpenTypeAtt::SetValues(const COpenTypeFeatureSettings& settings) {
    SetValues(settings.data(), settings.data() + settings.size());
}

bool COpenTypeAtt::operator==(const CAtt& other) const {
    const auto* settings = DynamicDownCast<COpenTypeAtt>(&other);
    return settings != nullptr && *this == *settings;
}

bool COpenTypeAtt::operator==(const COpenTypeAtt& other) const {
    return this == &other || m_settings == other.m_settings;
}

const CAtt* COpenTypeAtt::GetDifferences(const CAtt* oldValue) const {
    Kernel::CPtr<COpenTypeAttDelta> delta = new COpenTypeAttDelta();
    // An old value of another class arrives as null, which makes the delta clear every feature
    // before setting the new ones.
    delta->AddDifferences(this, DynamicDownCast<COpenTypeAtt>(oldValue));
    delta->MakeImmutable();
    return ReleaseToCaller(delta);
}

const CAtt* COpenTypeAtt::GetAllDelta() const {
    Kernel::CPtr<COpenTypeAttDelta> delta = new COpenTypeAttDelta();
    delta->AddAll(this);
    delta->MakeImmutable();
    return ReleaseToCaller(delta);
}

void COpenTypeAtt::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_openTypeAttSchema, c_openTypeAttSchema);
    CAtt::Serialize(ar);
    SerializeSettings(ar, m_settings);
    if (ar.IsLoading())
        NormalizeSettings(m_settings, true);
}

bool COpenTypeAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    WriteSettingsProperties(node, m_settings);
    return true;
}

bool COpenTypeAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    ReadSettingsProperties(node, m_settings);
    // Items may come unsorted, repeated or with values of 0 or less, any of which would break Find
    // and the list comparison in operator==.
    NormalizeSettings(m_settings, true);
    return true;
}

} // namespace Vantri
