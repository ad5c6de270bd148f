/*
 * Font features are kept as a flat list of records, filled by the GSUB parser and then scanned by
 * every query. A query first settles the effective language, then takes the records whose language
 * tag matches it. GetLookups further filters them by the run's attribute values and passes their
 * lookups on. For display, a feature is either described by its subtables or shown by the resource
 * sample that its lookups change most. The parser runs inside the constructor that takes a device
 * context, under a wait cursor hook shared by the whole process.
 */
#include "opentype/GlyphSubstitutionRules.h"

#include "attributes/GlyphAttsFlat.h"
#include "attributes/OpenTypeAtt.h"
#include "opentype/GsrLookups.h"
#include "opentype/OpenTypeGSubParser.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <iterator>

namespace Vantri {

namespace {

using OpenTypeFeature::MakeTag;

struct CLanguageTag {
    LanguageCode::Type language;
    ULONG tag;
};

// The array bound of 5 means four characters and the terminating null, so a three-letter tag must
// be padded with a space or it does not compile.
constexpr ULONG Tag(const char (&text)[5]) { return ULONG(DWORD(MakeTag(text))); }

// Several languages may share a tag, as 1033 and 2057 both give "ENG ". The zero row lets language
// 0 match records of the default language system. A language without a row matches no record and
// so falls back to those defaults.
constexpr CLanguageTag c_languageTags[] = {
    {LanguageCode::Type(0), 0},
    {LanguageCode::Type(1030), Tag("DAN ")},
    {LanguageCode::Type(1031), Tag("DEU ")},
    {LanguageCode::Type(2055), Tag("DEU ")},
    {LanguageCode::GermanPreReform, Tag("DEU ")},
    {LanguageCode::Type(1032), Tag("ELL ")},
    {LanguageCode::Type(1033), Tag("ENG ")},
    {LanguageCode::Type(2057), Tag("ENG ")},
    {LanguageCode::Type(3081), Tag("ENG ")},
    {LanguageCode::Type(4105), Tag("ENG ")},
    {LanguageCode::Type(1034), Tag("ESP ")},
    {LanguageCode::Type(2058), Tag("ESP ")},
    {LanguageCode::Type(1035), Tag("FIN ")},
    {LanguageCode::Type(1036), Tag("FRA ")},
    {LanguageCode::Type(3084), Tag("FRA ")},
    {LanguageCode::Type(4108), Tag("FRA ")},
    {LanguageCode::Type(1040), Tag("ITA ")},
    {LanguageCode::Type(2064), Tag("ITA ")},
    {LanguageCode::Type(1044), Tag("NOR ")},
    {LanguageCode::Type(2068), Tag("NOR ")},
};

// The tags are compile-time constants because IsDefaultEnabled uses them as case labels.
constexpr OpenTypeFeature::Type c_subs = MakeTag("subs");
constexpr OpenTypeFeature::Type c_sups = MakeTag("sups");
constexpr OpenTypeFeature::Type c_smcp = MakeTag("smcp");
constexpr OpenTypeFeature::Type c_pcap = MakeTag("pcap");
constexpr OpenTypeFeature::Type c_c2sc = MakeTag("c2sc");
constexpr OpenTypeFeature::Type c_c2pc = MakeTag("c2pc");
constexpr OpenTypeFeature::Type c_case = MakeTag("case");
constexpr OpenTypeFeature::Type c_liga = MakeTag("liga");
constexpr OpenTypeFeature::Type c_clig = MakeTag("clig");
constexpr OpenTypeFeature::Type c_rlig = MakeTag("rlig");
constexpr OpenTypeFeature::Type c_frac = MakeTag("frac");

constexpr UINT c_sampleCase = 125;
constexpr UINT c_sampleNumeric = 126;
constexpr UINT c_sampleLigatures = 127;
// The samples are loaded as one run of resource ids, 125 to 129, which includes the three named
// ones above. Another sample needs the next id and a higher count.
constexpr UINT c_firstSample = 125;
constexpr int c_sampleCount = 5;
// A sample must show at least this many changes to beat the rule's own description.
constexpr int c_minSampleScore = 2;

const std::array<CString, c_sampleCount>& GetSampleTexts() {
    // The texts are loaded on the first request and kept; initialization of a local static is
    // thread-safe, so concurrent first callers are fine.
    static const std::array<CString, c_sampleCount> texts = [] {
        std::array<CString, c_sampleCount> loaded;
        for (int i = 0; i < c_sampleCount; ++i)
            loaded[std::size_t(i)] = LoadResourceString(c_firstSample + UINT(i));
        return loaded;
    }();
    return texts;
}

// A rule set read from plain bytes names no font; its map then knows no characters.
ZKTrueTypeUnicodeCMap MakeMap(const LOGFONTW& font) {
    return font.lfFaceName[0] == 0 ? ZKTrueTypeUnicodeCMap() : ZKTrueTypeUnicodeCMap(font);
}

bool LanguageMatches(LanguageCode::Type language, const CGlyphSubstitutionRules::CRecord& record) {
    return MatchesLanguageTag(language, ULONG(DWORD(record.language)));
}

// This stands in when the host sets no hook, so the hook can be called without a null test.
void NoWaitCursor(bool) {}

std::atomic<CGlyphSubstitutionRules::WaitCursorHook> s_waitCursor{&NoWaitCursor};

// Ends the wait cursor however the reading ends.
class CWaitCursor {
public:
    // The hook is loaded once and kept, so that the begin and end calls reach the same function
    // even if the host sets another in between.
    CWaitCursor() : m_hook(s_waitCursor.load(std::memory_order_acquire)) { m_hook(true); }
    ~CWaitCursor() { m_hook(false); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CGlyphSubstitutionRules::WaitCursorHook m_hook;
};

} // namespace

void CGlyphSubstitutionRules::SetWaitCursorHook(WaitCursorHook hook) {
    s_waitCursor.store(hook != nullptr ? hook : &NoWaitCursor, std::memory_order_release);
}

// The shared substitution deltas already exist: they are made at module start-up.
CGlyphSubstitutionRules::CGlyphSubstitutionRules(HDC dc, const LOGFONTW& font) : m_font(font) {
    // Declared before the parser, this is destroyed after it, so the end call comes last, also
    // when parsing throws.
    const CWaitCursor wait;
    COpenTypeGSubParser parser(this, dc, CString(font.lfFaceName));
    parser.Parse();
}

bool MatchesLanguageTag(LanguageCode::Type language, ULONG tag) {
    return std::any_of(std::begin(c_languageTags), std::end(c_languageTags),
                       [&](const CLanguageTag& row) { return row.language == language && row.tag == tag; });
}

void CGlyphSubstitutionRules::AddLookups(OpenTypeFeature::Type script, OpenTypeFeature::Type language,
                                         OpenTypeFeature::Type feature, std::vector<Kernel::CPtr<CGsrLookup>> lookups) {
    // The record's fields start with the feature while the parameters start with the script. All
    // three have the same type, so a mix-up would compile unnoticed.
    m_records.push_back({feature, script, language, std::move(lookups)});
}

void CGlyphSubstitutionRules::GetLookups(CGsrLookups& lookups, const CGlyphAttsFlat& values) const {
    // The effective language picks the set of records, while IsEnabled below works from the
    // attribute values with the original language. The availability tests on that path resolve the
    // language again themselves.
    const LanguageCode::Type language = GetEffectiveLanguage(values.GetLanguageCode());
    for (const CRecord& record : m_records) {
        if (!LanguageMatches(language, record) || !IsEnabled(values, record.feature))
            continue;
        for (const Kernel::CPtr<CGsrLookup>& lookup : record.lookups)
            lookups.AddLookup(lookup.get());
    }
}

bool CGlyphSubstitutionRules::NeedsLookups(const CGlyphAttsFlat& values) {
    const COpenTypeAtt* settings = values.GetOpenTypeAtt();
    // This looks at the attributes alone, without any rule set. A setting counts by being present,
    // even at value 0, so true does not promise that GetLookups will add something.
    return (settings != nullptr && settings->size() > 0) || values.Get(GlyphBool::IsAutoOpenTypeFeatures);
}

// A setting of 0 does not switch off what the defaults switch on.
bool CGlyphSubstitutionRules::IsEnabled(const CGlyphAttsFlat& values, OpenTypeFeature::Type feature) const {
    const COpenTypeAtt* settings = values.GetOpenTypeAtt();
    if (settings != nullptr && settings->GetValue(feature, 0) > 0)
        return true;
    return values.Get(GlyphBool::IsAutoOpenTypeFeatures) && IsDefaultEnabled(values, feature);
}

bool CGlyphSubstitutionRules::IsDefaultEnabled(const CGlyphAttsFlat& values, OpenTypeFeature::Type feature) const {
    const bool smallCaps = values.Get(GlyphBool::IsSmallCaps);
    const bool allCaps = values.Get(GlyphBool::IsAllCaps);
    const LanguageCode::Type language = values.GetLanguageCode();
    switch (int(feature)) {
    case c_subs: return values.GetSuperSubType() == SuperSub::Subscript;
    case c_sups: return values.GetSuperSubType() == SuperSub::Superscript;
    case c_smcp: return smallCaps;
    // Petite capitals replace small capitals that the font lacks. If smcp has no alternates for
    // the language, smcp is still answered with true above, but pcap is what can take effect.
    case c_pcap: return smallCaps && !IsAvailable(language, c_smcp);
    case c_c2sc: return smallCaps && allCaps;
    // Capitals become petite capitals when the font offers neither c2sc nor smcp. With smcp
    // present and c2sc missing this stays off, so petite forms are not mixed with small capitals.
    case c_c2pc: return smallCaps && allCaps && !IsAvailable(language, c_c2sc) && !IsAvailable(language, c_smcp);
    // Small caps rule out the case forms, even when all caps is set as well.
    case c_case: return allCaps && !smallCaps;
    case c_liga:
    case c_clig:
    case c_rlig: return values.Get(GlyphBool::IsLigatures);
    case c_frac: return values.Get(GlyphBool::IsFractions);
    default: return OpenTypeFeature::IsDefaultFeature(feature);
    }
}

LanguageCode::Type CGlyphSubstitutionRules::GetEffectiveLanguage(LanguageCode::Type language) const {
    // One matching record of any feature or script is enough. If a font has a "FRA " record for
    // liga alone, language 1036 stays 1036 and its queries see that record, not the features of
    // the default system. The two sets are not merged.
    const bool named = std::any_of(m_records.begin(), m_records.end(),
                                   [&](const CRecord& record) { return LanguageMatches(language, record); });
    return named ? language : LanguageCode::None;
}

std::vector<OpenTypeFeature::Type> CGlyphSubstitutionRules::GetFeatures(LanguageCode::Type language) const {
    const LanguageCode::Type effective = GetEffectiveLanguage(language);
    std::vector<OpenTypeFeature::Type> features;
    for (const CRecord& record : m_records) {
        // The same feature can come from several scripts, so it is looked for in the list before
        // being added.
        if (LanguageMatches(effective, record) &&
            std::find(features.begin(), features.end(), record.feature) == features.end())
            features.push_back(record.feature);
    }
    return features;
}

int CGlyphSubstitutionRules::GetAlternatesCount(LanguageCode::Type language, OpenTypeFeature::Type feature) const {
    const LanguageCode::Type effective = GetEffectiveLanguage(language);
    int count = 0;
    for (const CRecord& record : m_records) {
        if (record.feature != feature || !LanguageMatches(effective, record))
            continue;
        for (const Kernel::CPtr<CGsrLookup>& lookup : record.lookups)
            count = std::max(count, lookup->GetMaxAlternates());
    }
    // The result is the highest count of a single lookup, not a sum: lookups offering 1 and 4
    // alternates give 4.
    return count;
}

bool CGlyphSubstitutionRules::IsAvailable(LanguageCode::Type language, OpenTypeFeature::Type feature) const {
    return GetAlternatesCount(language, feature) > 0;
}

const CGlyphSubstitutionRules::CRecord* CGlyphSubstitutionRules::FindFirst(LanguageCode::Type language,
                                                                           OpenTypeFeature::Type feature) const {
    const LanguageCode::Type effective = GetEffectiveLanguage(language);
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const CRecord& record) {
        return record.feature == feature && LanguageMatches(effective, record);
    });
    // The pointer leads into the record vector, so a later AddLookups may invalidate it.
    return found == m_records.end() ? nullptr : &*found;
}

CString CGlyphSubstitutionRules::GetSample(LanguageCode::Type language, OpenTypeFeature::Type feature,
                                           int maxLength) const {
    const CRecord* record = FindFirst(language, feature);
    if (record == nullptr)
        return CString();
    return GetSample(*record, MakeMap(m_font), maxLength);
}

// A cheap rule describes itself in full; a costly one is better shown by the sample it changes most.
CString CGlyphSubstitutionRules::GetSample(const CRecord& record, const ZKTrueTypeUnicodeCMap& map,
                                           int maxLength) const {
    const CString description = DescribeRule(record, map, maxLength);
    // The halving is an integer division: with maxLength 41 the limit is 20, so a cost of 19.5
    // passes and one of 20 does not. An empty description goes on to the samples.
    if (maxLength / 2 > GetRuleCost(record) && !description.IsEmpty())
        return description;
    // Starting below 0 makes the first text the best even with a score of 0, so the pointer is set
    // once the loop is done. On a tie the earlier text stays.
    int bestScore = -1;
    const CString* best = nullptr;
    std::vector<WORD> glyphs;
    for (const CString& text : GetSampleTexts()) {
        map.GetGlyphIndexes(text.GetString(), text.GetLength(), glyphs);
        const int score = CountAffected(record, glyphs);
        if (score > bestScore) {
            bestScore = score;
            best = &text;
        }
    }
    // A sample with a single change loses to the description, even if that is empty.
    return bestScore < c_minSampleScore ? description : *best;
}

CString CGlyphSubstitutionRules::GetAffects(LanguageCode::Type language, OpenTypeFeature::Type feature,
                                            int maxLength) const {
    const CRecord* record = FindFirst(language, feature);
    if (record == nullptr)
        return CString();
    return DescribeRule(*record, MakeMap(m_font), maxLength);
}

double CGlyphSubstitutionRules::GetRuleCost(const CRecord& record) {
    double cost = 0;
    for (const Kernel::CPtr<CGsrLookup>& lookup : record.lookups) {
        for (const Kernel::CPtr<CGsrBase>& subtable : lookup->GetSubtables())
            cost += subtable->GetCost();
    }
    // The cost is summed over the subtables of all the record's lookups, so a feature with many
    // small subtables can count as costly.
    return cost;
}

int CGlyphSubstitutionRules::CountAffected(const CRecord& record, const std::vector<WORD>& glyphs) {
    int counter = 0;
    const WORD* first = glyphs.data();
    const WORD* end = first + glyphs.size();
    for (const Kernel::CPtr<CGsrLookup>& lookup : record.lookups) {
        // Each lookup is tried at every glyph of the unchanged text, and all of them add to one
        // counter. A glyph that two lookups affect can therefore count twice. An empty text gives
        // 0.
        for (const WORD* position = first; position < end; ++position)
            lookup->ApplyToGlyphIds(counter, first, end, position);
    }
    return counter;
}

CString CGlyphSubstitutionRules::DescribeRule(const CRecord& record, const ZKTrueTypeUnicodeCMap& map,
                                              int maxLength) {
    CString description;
    for (const Kernel::CPtr<CGsrLookup>& lookup : record.lookups) {
        for (const Kernel::CPtr<CGsrBase>& subtable : lookup->GetSubtables()) {
            const CString text = subtable->Describe(map, maxLength);
            // The 1 allows for the separating space. With maxLength 20 and 12 units held, a text
            // of 6 makes 19 and is added, while one of 7 makes 20 and is not. The break leaves
            // this lookup's subtables; the next lookup may still add a shorter text.
            if (description.GetLength() + text.GetLength() + 1 >= maxLength)
                break;
            if (!description.IsEmpty())
                description += u' ';
            description += text;
        }
    }
    return description;
}

// These three load their text on each call and do not go through the cached samples.
CString CGlyphSubstitutionRules::GetDefaultSampleLigatures() { return LoadResourceString(c_sampleLigatures); }
CString CGlyphSubstitutionRules::GetDefaultSampleCase() { return LoadResourceString(c_sampleCase); }
CString CGlyphSubstitutionRules::GetDefaultSampleNumeric() { return LoadResourceString(c_sampleNumeric); }

} // namespace Vantri
