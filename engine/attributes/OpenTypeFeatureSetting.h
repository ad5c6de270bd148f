// One OpenType feature with its value, and the lists of them that the OpenType settings and their
// changes hold: sorted by feature (as signed 32-bit values), one entry per feature.
#pragma once

#include "base/PersistFwd.h"
#include "base/Types.h"
#include "opentype/OpenTypeFeature.h"

#include <vector>

namespace Vantri {

class COpenTypeFeatureSetting {
public:
    COpenTypeFeatureSetting() = default;
    COpenTypeFeatureSetting(OpenTypeFeature::Type feature, int value) : feature(feature), value(value) {}

    // The feature, then the value, combined from seed 0.
    DWORD GetHash() const;

    friend bool operator==(const COpenTypeFeatureSetting&, const COpenTypeFeatureSetting&) = default;

    OpenTypeFeature::Type feature = OpenTypeFeature::Type(0);
    int value = 0;
};

using COpenTypeFeatureSettings = std::vector<COpenTypeFeatureSetting>;

inline bool FeatureLess(const COpenTypeFeatureSetting& a, const COpenTypeFeatureSetting& b) {
    return int(a.feature) < int(b.feature);
}

// The settings' hashes combined in order from seed 0.
DWORD GetSettingsHash(const COpenTypeFeatureSettings& settings);

// Sorts by feature and keeps, of each feature, the entry that came last, as setting the entries
// one after the other would; with positiveOnly, a feature whose last value is 0 or less goes.
void NormalizeSettings(COpenTypeFeatureSettings& settings, bool positiveOnly);

// What turns the old list into the new one, in feature order: a feature only in the new list with
// its value, a feature only in the old list with 0, a feature in both with the new value when the
// values differ. Both lists sorted.
COpenTypeFeatureSettings MergeSettingDifferences(const COpenTypeFeatureSettings& newSettings,
                                                 const COpenTypeFeatureSettings& oldSettings);

// The list in an archive: a 4-byte count, then feature and value, 4 bytes each. Loading reads
// entry by entry and stops with the archive's end-of-file at truncated data; the caller puts the
// list in order.
void SerializeSettings(CArchive& ar, COpenTypeFeatureSettings& settings);

// The child "Settings", one item per setting with "Feature" (the tag as text) and "Value" (left
// out when 0); the child is left out for an empty list. Writing all values writes both always.
void WriteSettingsProperties(IClassProperty* node, const COpenTypeFeatureSettings& settings);
// Replaces the list with the items read, in the node's order, when "Settings" is present;
// otherwise empties it under the reset-missing query. The caller puts the list in order.
void ReadSettingsProperties(IClassProperty* node, COpenTypeFeatureSettings& settings);

} // namespace Vantri
