#include "opentype/GlyphSubstitutionRules.h"

namespace Vantri {

void CGlyphSubstitutionRules::AddLookups(OpenTypeFeature::Type script, OpenTypeFeature::Type language,
                                         OpenTypeFeature::Type feature, std::vector<Kernel::CPtr<CGsrLookup>> lookups) {
    m_records.push_back({feature, script, language, std::move(lookups)});
}

} // namespace Vantri
