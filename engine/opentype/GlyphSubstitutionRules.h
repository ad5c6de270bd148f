// CGlyphSubstitutionRules: what one font's GSUB table offers, as rule records {feature, script,
// language system, the feature's lookups in feature order}, one per feature that a kept language
// system of a kept script lists. The GSUB reader adds them through AddLookups; the records share
// their subtables with each other.
#pragma once

#include "opentype/GsrLookup.h"

#include <vector>

namespace Vantri {

class CGlyphSubstitutionRules {
public:
    struct CRecord {
        OpenTypeFeature::Type feature = OpenTypeFeature::Type(0);
        OpenTypeFeature::Type script = OpenTypeFeature::Type(0);
        OpenTypeFeature::Type language = OpenTypeFeature::Type(0);
        std::vector<Kernel::CPtr<CGsrLookup>> lookups;
    };

    void AddLookups(OpenTypeFeature::Type script, OpenTypeFeature::Type language, OpenTypeFeature::Type feature,
                    std::vector<Kernel::CPtr<CGsrLookup>> lookups);

    const std::vector<CRecord>& GetRecords() const { return m_records; }
    bool empty() const { return m_records.empty(); }

private:
    std::vector<CRecord> m_records;
};

} // namespace Vantri
