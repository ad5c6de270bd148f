// The GSUB reader over any bytes, as a font's table: it must never throw, read outside the bytes,
// recurse without bound or leak. The records it keeps must hold lookups whose first glyphs are set.
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/OpenTypeGSubParser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vantri::CGlyphSubstitutionRules rules;
    {
        Vantri::COpenTypeGSubParser parser(&rules, Platform::ZKTrueTypeUnicodeCMap(), Vantri::CString(u"Fuzz"));
        parser.Parse(data, size);
    }
    for (const Vantri::CGlyphSubstitutionRules::CRecord& record : rules.GetRecords()) {
        for (const Kernel::CPtr<Vantri::CGsrLookup>& lookup : record.lookups) {
            if (lookup->GetFirstGlyphCoverage() == nullptr)
                std::abort();
            for (const Kernel::CPtr<Vantri::CGsrBase>& subtable : lookup->GetSubtables()) {
                if (subtable->GetFirstGlyphCoverage() == nullptr)
                    std::abort();
            }
        }
    }
    return 0;
}
