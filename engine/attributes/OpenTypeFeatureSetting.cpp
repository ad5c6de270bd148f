/*
 * Holds the list operations shared by the OpenType value and its delta: hashing, normalizing,
 * comparing and storing. Merging walks two lists in step and relies on both being sorted with one
 * entry per feature. The two reading functions append entries as they find them, so their callers
 * run NormalizeSettings afterwards, choosing whether entries of 0 or less survive.
 */
#include "attributes/OpenTypeFeatureSetting.h"

#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"

#include <algorithm>

namespace Vantri {

DWORD COpenTypeFeatureSetting::GetHash() const {
    DWORD seed = 0;
    Kernel::HashCombineValue(seed, int(feature));
    Kernel::HashCombineValue(seed, value);
    return seed;
}

DWORD GetSettingsHash(const COpenTypeFeatureSettings& settings) {
    DWORD seed = 0;
    // The combination depends on order, so equal settings hash alike because both lists are in
    // feature order.
    for (const COpenTypeFeatureSetting& setting : settings)
        Kernel::HashCombine(seed, setting.GetHash());
    return seed;
}

void NormalizeSettings(COpenTypeFeatureSettings& settings, bool positiveOnly) {
    // The sort has to be stable: entries of one feature keep their order of arrival, which lets
    // the loop below take the last as the winner.
    std::stable_sort(settings.begin(), settings.end(), FeatureLess);
    COpenTypeFeatureSettings kept;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        // {5:1, 3:2, 5:0} sorts to {3:2, 5:1, 5:0} and keeps {3:2, 5:0}; with positiveOnly the 5:0
        // goes as well, and the earlier 5:1 does not come back.
        const bool lastOfFeature = i + 1 == settings.size() || settings[i + 1].feature != settings[i].feature;
        if (lastOfFeature && (!positiveOnly || settings[i].value > 0))
            kept.push_back(settings[i]);
    }
    settings.swap(kept);
}

COpenTypeFeatureSettings MergeSettingDifferences(const COpenTypeFeatureSettings& newSettings,
                                                 const COpenTypeFeatureSettings& oldSettings) {
    COpenTypeFeatureSettings merged;
    auto n = newSettings.begin();
    auto o = oldSettings.begin();
    while (n != newSettings.end() || o != oldSettings.end()) {
        // The end checks come first, so neither iterator is dereferenced past its list. New {1:1,
        // 3:2} against old {2:4, 3:2} gives {1:1, 2:0}.
        if (o == oldSettings.end() || (n != newSettings.end() && FeatureLess(*n, *o))) {
            merged.push_back(*n++);
        } else if (n == newSettings.end() || FeatureLess(*o, *n)) {
            merged.emplace_back(o->feature, 0);
            ++o;
        } else {
            // Features with equal values are left out, so two equal lists give an empty result.
            if (n->value != o->value)
                merged.push_back(*n);
            ++n;
            ++o;
        }
    }
    return merged;
}

void SerializeSettings(CArchive& ar, COpenTypeFeatureSettings& settings) {
    if (ar.IsStoring()) {
        ar << DWORD(settings.size());
        for (const COpenTypeFeatureSetting& setting : settings)
            ar << LONG(setting.feature) << LONG(setting.value);
        return;
    }
    DWORD count = 0;
    ar >> count;
    // Loading replaces the list, so earlier entries must not mix with those read.
    settings.clear();
    for (DWORD i = 0; i < count; ++i) {
        LONG feature = 0;
        LONG value = 0;
        ar >> feature >> value;
        settings.emplace_back(OpenTypeFeature::Type(feature), value);
    }
}

void WriteSettingsProperties(IClassProperty* node, const COpenTypeFeatureSettings& settings) {
    // When all values are wanted, an empty list still writes its child, which a reader can tell
    // from an absent one: the first empties its list, the second may leave it alone.
    if (node == nullptr || (settings.empty() && !node->WantsAllValues()))
        return;
    IClassProperty* list = node->AddChild(u"Settings");
    for (const COpenTypeFeatureSetting& setting : settings) {
        IClassProperty* item = list->AddChild(IClassProperty::ITEM_TAG);
        WriteVariantProperty(item, u"Feature", OpenTypeFeature::ToVariant(setting.feature));
        WriteIntProperty(item, u"Value", setting.value, 0);
    }
}

void ReadSettingsProperties(IClassProperty* node, COpenTypeFeatureSettings& settings) {
    if (node == nullptr)
        return;
    IClassProperty* list = node->GetChild(u"Settings");
    if (list == nullptr) {
        if (node->WantsResetMissing())
            settings.clear();
        return;
    }
    std::vector<IClassProperty*> items;
    list->GetChildren(items, IClassProperty::ITEM_TAG);
    settings.clear();
    for (IClassProperty* item : items) {
        COpenTypeFeatureSetting setting;
        CVariant feature;
        // Without a "Feature" value the item keeps feature 0, or under reset-missing takes what
        // the conversion makes of an empty variant.
        if (item->ReadValue(u"Feature", feature) || item->WantsResetMissing())
            OpenTypeFeature::FromVariant(setting.feature, feature);
        ReadIntProperty(item, u"Value", setting.value);
        settings.push_back(setting);
    }
}

} // namespace Vantri
