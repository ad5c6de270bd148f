/*
 * Records a change as a sorted list of additions plus a flag that clears earlier features, and
 * applies it to a value or merges it into another delta. Entries of 0 or less stay in the list,
 * since they are the instruction to switch a feature off; they disappear when ApplyDifferences
 * hands them to COpenTypeAtt. Where the flag is set, clearing comes before the additions, so the
 * additions survive it. Differences between two lists come from MergeSettingDifferences, which
 * needs both sorted, and so loading ends by restoring that order.
 */
#include "attributes/OpenTypeAttDelta.h"

#include "attributes/OpenTypeAtt.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"

#include <algorithm>

namespace Vantri {

constexpr int c_openTypeAttDeltaSchema = 10;

constinit const CRuntimeClass COpenTypeAttDelta::s_runtimeClass = MakeRuntimeClass<COpenTypeAttDelta, CAtt>(
    "Vantri::COpenTypeAttDelta", c_openTypeAttDeltaSchema | VERSIONABLE_SCHEMA, &CreateAtt<COpenTypeAttDelta>);

COpenTypeAttDelta::~COpenTypeAttDelta() = default;

// Unlike COpenTypeAtt::SetValue, this keeps a value of 0 or less: dropping it would lose the
// request to switch the feature off.
void COpenTypeAttDelta::AddValue(OpenTypeFeature::Type feature, int value) {
    const COpenTypeFeatureSetting setting(feature, value);
    const auto place = std::lower_bound(m_additions.begin(), m_additions.end(), setting, FeatureLess);
    if (place != m_additions.end() && place->feature == feature)
        place->value = value;
    else
        m_additions.insert(place, setting);
}

void COpenTypeAttDelta::AddValues(const COpenTypeFeatureSetting* first, const COpenTypeFeatureSetting* last) {
    if (first == last)
        return;
    // Appending keeps the additions in order only for a range in strict feature order.
    const bool ordered = std::adjacent_find(first, last, [](const auto& a, const auto& b) {
                             return !FeatureLess(a, b);
                         }) == last;
    // Assigning is possible only without earlier additions; otherwise the ranges have to be
    // merged, with the later value replacing the earlier one.
    if (m_additions.empty() && ordered) {
        m_additions.assign(first, last);
        return;
    }
    m_additions.reserve(m_additions.size() + std::size_t(last - first));
    for (; first != last; ++first)
        AddValue(first->feature, first->value);
}

void COpenTypeAttDelta::AddValues(const COpenTypeFeatureSettings& settings) {
    AddValues(settings.data(), settings.data() + settings.size());
}

void COpenTypeAttDelta::UnsetAll() {
    // Earlier additions would be wiped by the clearing that the flag stands for, so they go;
    // additions made after this call remain.
    m_additions.clear();
    m_unsetAll = true;
}

void COpenTypeAttDelta::AddAll(const COpenTypeAtt* value) {
    if (value != nullptr)
        AddValues(value->GetSettings());
    // Only the flag is set here, since calling UnsetAll at this point would also discard the
    // additions just made. Additions from before the call stay too.
    m_unsetAll = true;
}

void COpenTypeAttDelta::AddDifferences(const COpenTypeAtt* newValue, const COpenTypeAtt* oldValue) {
    if (newValue == nullptr && oldValue == nullptr)
        return;
    static const COpenTypeFeatureSettings s_none;
    // UnsetAll empties the additions, so it has to run before AddValues. With no old value, the
    // merge below then yields all the new settings.
    if (oldValue == nullptr)
        UnsetAll();
    // With old {1:1, 2:2} and new {2:3}, the additions become {1:0, 2:3}. A null new value turns
    // every old feature into an addition of 0.
    AddValues(MergeSettingDifferences(newValue != nullptr ? newValue->GetSettings() : s_none,
                                      oldValue != nullptr ? oldValue->GetSettings() : s_none));
}

int COpenTypeAttDelta::GetAddedValue(OpenTypeFeature::Type feature) const {
    const auto place = std::lower_bound(m_additions.begin(), m_additions.end(), COpenTypeFeatureSetting(feature, 0),
                                        FeatureLess);
    return place != m_additions.end() && place->feature == feature ? place->value : 0;
}

DWORD COpenTypeAttDelta::GetHash() const {
    DWORD seed = 27;
    Kernel::HashCombine(seed, GetSettingsHash(m_additions));
    // The flag takes part because operator== compares it: a delta that only clears must differ
    // from an empty one.
    Kernel::HashCombineValue(seed, m_unsetAll);
    return seed;
}

bool COpenTypeAttDelta::operator==(const CAtt& other) const {
    const auto* delta = DynamicDownCast<COpenTypeAttDelta>(&other);
    return delta != nullptr && *this == *delta;
}

bool COpenTypeAttDelta::operator==(const COpenTypeAttDelta& other) const {
    return m_additions == other.m_additions && m_unsetAll == other.m_unsetAll;
}

int COpenTypeAttDelta::CountSpanDifferences(const CAtt* other, int maximum) const {
    const auto* otherDelta = DynamicDownCast<COpenTypeAttDelta>(other);
    // A clearing flag on either side cannot be expressed as a number of single features, so the
    // count is given up in favour of the maximum.
    if (m_unsetAll || (otherDelta != nullptr && otherDelta->m_unsetAll))
        return maximum;
    const COpenTypeFeatureSettings counted =
        otherDelta != nullptr ? MergeSettingDifferences(m_additions, otherDelta->m_additions) : m_additions;
    // A feature held only by the other delta appears here with 0 and so leads to the maximum.
    // {5:1, 7:3} against {5:1, 7:2} counts 1, whereas {5:1} against {5:1, 7:2} gives the maximum.
    const bool switchesOff =
        std::any_of(counted.begin(), counted.end(), [](const COpenTypeFeatureSetting& s) { return s.value <= 0; });
    return switchesOff ? maximum : int(counted.size());
}

const CAtt* COpenTypeAttDelta::GetSpanDifferences(const CAtt* other) const {
    const auto* otherDelta = DynamicDownCast<COpenTypeAttDelta>(other);
    // With no delta to compare against, the whole of this delta is the difference, and no new
    // object is made.
    if (otherDelta == nullptr)
        return this;
    Kernel::CPtr<COpenTypeAttDelta> span = new COpenTypeAttDelta();
    span->m_additions = MergeSettingDifferences(m_additions, otherDelta->m_additions);
    span->MakeImmutable();
    return ReleaseToCaller(span);
}

const CAtt* COpenTypeAttDelta::ApplyDifferences(const CAtt* current) const {
    const auto* currentValue = DynamicDownCast<COpenTypeAtt>(current);
    // GetMutable copies the current value, so the changes below leave the object passed in
    // untouched.
    Kernel::CPtr<COpenTypeAtt> result = currentValue != nullptr ? currentValue->GetMutable() : new COpenTypeAtt();
    if (m_unsetAll)
        result->UnsetAll();
    // Additions of 0 or less remove their feature here. Current {1:1, 2:2} with additions {1:0,
    // 3:4} gives {2:2, 3:4}; with the flag set it gives {3:4}.
    result->SetValues(m_additions);
    result->MakeImmutable();
    return ReleaseToCaller(result);
}

// Merges this delta on top of the held one, so that for a feature in both this one's value wins.
// The copy keeps the held delta's flag, and additions of 0 or less are carried over to act when
// the result is applied.
const CAtt* COpenTypeAttDelta::AddTo(const CAtt* held) const {
    const auto* heldDelta = DynamicDownCast<COpenTypeAttDelta>(held);
    if (heldDelta == nullptr)
        return this;
    Kernel::CPtr<COpenTypeAttDelta> merged = heldDelta->GetMutable();
    // This must precede AddValues: it drops the held additions, which this delta's clearing
    // overrides, and would otherwise drop the new ones too.
    if (m_unsetAll)
        merged->UnsetAll();
    merged->AddValues(m_additions);
    merged->MakeImmutable();
    return ReleaseToCaller(merged);
}

bool COpenTypeAttDelta::WouldChange(const CAtt* current) const {
    if (const auto* value = DynamicDownCast<COpenTypeAtt>(current)) {
        // Clearing a value that has features counts as a change without checking whether the
        // additions would set the same features again.
        if (m_unsetAll && value->IsAnyEnabled())
            return true;
        // A missing feature reads as 0, so switching off with 0 what is not on counts as no
        // change.
        return std::any_of(m_additions.begin(), m_additions.end(), [value](const COpenTypeFeatureSetting& s) {
            return s.value != value->GetValue(s.feature, 0);
        });
    }
    if (const auto* delta = DynamicDownCast<COpenTypeAttDelta>(current)) {
        // The flag by itself changes nothing only when the held delta already has it and holds no
        // additions.
        if (m_unsetAll && (!delta->m_additions.empty() || !delta->m_unsetAll))
            return true;
        return std::any_of(m_additions.begin(), m_additions.end(), [delta](const COpenTypeFeatureSetting& s) {
            return s.value != delta->GetAddedValue(s.feature);
        });
    }
    return !m_additions.empty() || m_unsetAll;
}

void COpenTypeAttDelta::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_openTypeAttDeltaSchema, c_openTypeAttDeltaSchema);
    CAtt::Serialize(ar);
    SerializeSettings(ar, m_additions);
    SerializeAsByte(ar, m_unsetAll);
    // False keeps entries of 0 or less, which in a delta switch features off.
    if (ar.IsLoading())
        NormalizeSettings(m_additions, false);
}

bool COpenTypeAttDelta::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    WriteSettingsProperties(node, m_additions);
    WriteBoolProperty(node, u"IsUnsetAll", m_unsetAll, false);
    return true;
}

bool COpenTypeAttDelta::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    ReadSettingsProperties(node, m_additions);
    NormalizeSettings(m_additions, false);
    // A missing property leaves the flag as it was, unless the node asks for missing values to be
    // reset.
    if (!ReadBoolProperty(node, u"IsUnsetAll", m_unsetAll) && node != nullptr && node->WantsResetMissing())
        m_unsetAll = false;
    return true;
}

} // namespace Vantri
