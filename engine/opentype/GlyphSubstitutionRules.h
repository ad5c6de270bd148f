// CGlyphSubstitutionRules: what one font's GSUB table offers, as rule records {feature, script,
// language system, the feature's lookups in feature order}, one per feature that a kept language
// system of a kept script lists. The GSUB reader adds them through AddLookups; the records share
// their subtables with each other.
//
// A font's rule set is made once and read-only afterwards, so it is read without locks. It picks
// the lookups a run's attribute values switch on (GetLookups) and answers the host's questions
// about the font's features. Records are scanned linearly: a font holds tens of them. Counted: a
// font's metrics object holds the one it makes.
#pragma once

#include "attributes/AttributeValues.h"
#include "kernel/RefCount.h"
#include "opentype/GsrLookup.h"

#include <vector>

namespace Vantri {

class CGlyphAttsFlat;
class CGsrLookups;

// Whether a language-system tag names the language (the zero tag names language 0).
bool MatchesLanguageTag(LanguageCode::Type language, ULONG tag);

class CGlyphSubstitutionRules : public Kernel::CRefCount {
public:
    // Shown around the reading of a font's table, which can take a moment; the host sets it.
    using WaitCursorHook = void (*)(bool begin);
    static void SetWaitCursorHook(WaitCursorHook hook);

    struct CRecord {
        OpenTypeFeature::Type feature = OpenTypeFeature::Type(0);
        OpenTypeFeature::Type script = OpenTypeFeature::Type(0);
        OpenTypeFeature::Type language = OpenTypeFeature::Type(0);
        std::vector<Kernel::CPtr<CGsrLookup>> lookups;
    };

    // No font: samples and descriptions see no character map.
    CGlyphSubstitutionRules() = default;
    // Samples and descriptions map characters through this font.
    explicit CGlyphSubstitutionRules(const LOGFONTW& font) : m_font(font) {}
    // Reads the GSUB table of the font selected into the context, which the description names.
    CGlyphSubstitutionRules(HDC dc, const LOGFONTW& font);

    void AddLookups(OpenTypeFeature::Type script, OpenTypeFeature::Type language, OpenTypeFeature::Type feature,
                    std::vector<Kernel::CPtr<CGsrLookup>> lookups);

    // Adds the lookups of every record the values switch on in their effective language; the
    // script is not consulted.
    void GetLookups(CGsrLookups& lookups, const CGlyphAttsFlat& values) const;
    // OpenType settings with a feature, or automatic features.
    static bool NeedsLookups(const CGlyphAttsFlat& values);
    // What automatic features switch on for these values.
    bool IsDefaultEnabled(const CGlyphAttsFlat& values, OpenTypeFeature::Type feature) const;

    // The language when some record's language system names it, else 0 (the default systems).
    LanguageCode::Type GetEffectiveLanguage(LanguageCode::Type language) const;
    // The features of the effective language, each once, in the order of their first record.
    std::vector<OpenTypeFeature::Type> GetFeatures(LanguageCode::Type language) const;
    // The most alternates a lookup of the feature offers in the effective language; 0 without one.
    int GetAlternatesCount(LanguageCode::Type language, OpenTypeFeature::Type feature) const;
    bool IsAvailable(LanguageCode::Type language, OpenTypeFeature::Type feature) const;
    // A text that shows the feature, within maxLength: the description of a cheap rule, else the
    // default sample the feature changes most; empty for a feature without records.
    CString GetSample(LanguageCode::Type language, OpenTypeFeature::Type feature, int maxLength) const;
    // The characters the feature's subtables cover, within maxLength.
    CString GetAffects(LanguageCode::Type language, OpenTypeFeature::Type feature, int maxLength) const;

    static CString GetDefaultSampleLigatures();
    static CString GetDefaultSampleCase();
    static CString GetDefaultSampleNumeric();

    const std::vector<CRecord>& GetRecords() const { return m_records; }
    bool empty() const { return m_records.empty(); }

private:
    bool IsEnabled(const CGlyphAttsFlat& values, OpenTypeFeature::Type feature) const;
    const CRecord* FindFirst(LanguageCode::Type language, OpenTypeFeature::Type feature) const;
    CString GetSample(const CRecord& record, const ZKTrueTypeUnicodeCMap& map, int maxLength) const;
    static double GetRuleCost(const CRecord& record);
    static int CountAffected(const CRecord& record, const std::vector<WORD>& glyphs);
    static CString DescribeRule(const CRecord& record, const ZKTrueTypeUnicodeCMap& map, int maxLength);

    std::vector<CRecord> m_records;
    LOGFONTW m_font{};
};

} // namespace Vantri
