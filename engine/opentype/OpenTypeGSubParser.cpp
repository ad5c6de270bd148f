/*
 * Turns a font's GSUB table into substitution lookups by following its offsets from scripts to
 * language systems, features, lookups and subtables. Table reads are checked against the table
 * size; a failed check is reported and thrown as CLoadException. ParseFeature catches what fails
 * inside its lookups, so the feature is dropped and the next one is read, while a failure
 * elsewhere ends the parse. Contextual rules lead back into ParseLookup, and the list of subtables
 * being read, the nesting limit and the lookup budget keep that recursion finite. Subtables and
 * coverages are cached by offset, which ties a parser to one table.
 */
#include "opentype/OpenTypeGSubParser.h"

#include "base/Fonts.h"
#include "common/AssertFailed.h"
#include "common/FormatString.h"
#include "model/glyphs/GlyphFactory.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/GsrAlternate.h"
#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphClass.h"
#include "opentype/GsrContextualGlyphIndex.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrLookup.h"
#include "opentype/GsrMultiple.h"
#include "opentype/GsrSingle.h"

#include <algorithm>

namespace Vantri {

namespace {

using OpenTypeFeature::MakeTag;

// Tag 0 stands for a script's default language system, which ParseScriptList passes under that
// value. Three-letter tags need their trailing blank to match the four bytes in the font.
constexpr OpenTypeFeature::Type c_knownLanguages[] = {
    OpenTypeFeature::Type(0), MakeTag("DAN "), MakeTag("DEU "), MakeTag("ELL "), MakeTag("ENG "),
    MakeTag("ESP "),          MakeTag("FIN "), MakeTag("FRA "), MakeTag("ITA "), MakeTag("NOR "),
};

constexpr OpenTypeFeature::Type c_knownScripts[] = {OpenTypeFeature::Type(0), MakeTag("DFLT"), MakeTag("latn")};

constexpr DWORD c_version10 = 0x00010000;
// Read as 1.0: its feature variations are left out, as everything else the reader does not use.
constexpr DWORD c_version11 = 0x00010001;

// The values are the lookup type numbers stored in the table, 1 to 7 without a gap, which the
// range check in ParseSubtable relies on.
enum LookupType : WORD { Single = 1, Multiple, Alternate, Ligature, Context, ChainContext, Extension };

// Pops the subtable being read, however its reading ends.
class CReading {
public:
    // The destructor pops the newest entry, whichever it is, so readings must end in the reverse
    // order of their start. A local variable in the recursive reader ensures that.
    CReading(std::vector<std::uint64_t>& reading, std::uint64_t at) : m_reading(reading) { m_reading.push_back(at); }
    // A copy would pop a second entry when it is destroyed.
    CReading(const CReading&) = delete;
    CReading& operator=(const CReading&) = delete;
    ~CReading() { m_reading.pop_back(); }

private:
    std::vector<std::uint64_t>& m_reading;
};

// The last index is left out because it follows from the three hashed values. Equal hashes do not
// prove equal coverages, so ParseCoverage still compares the ranges.
std::size_t HashOf(const std::vector<CGsrCoverage::CRange>& ranges) {
    std::size_t hash = ranges.size();
    for (const CGsrCoverage::CRange& range : ranges) {
        for (int value : {range.first, range.last, range.firstIndex})
            hash = hash * 1000003u ^ std::size_t(std::uint32_t(value));
    }
    return hash;
}

// The glyph of each coverage index below the glyph count, -1 where no glyph has that index.
std::vector<int> GlyphsByIndex(const CGsrCoverage& coverage) {
    std::vector<int> glyphs(coverage.GetGlyphCount(), -1);
    for (const CGsrCoverage::CRange& range : coverage.GetRanges()) {
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            const int index = range.firstIndex + (glyph - range.first);
            // First indexes come from the font and need not fit the glyph count. With a count of
            // 3, a range 10..12 starting at index 1 sets entries 1 and 2 to glyphs 10 and 11,
            // drops index 3 and leaves entry 0 at -1.
            if (index >= 0 && index < int(glyphs.size()))
                glyphs[std::size_t(index)] = glyph;
        }
    }
    return glyphs;
}

} // namespace

// The device context is kept for Parse(), which reads the table from it, so it must stay valid
// with the font selected until then.
COpenTypeGSubParser::COpenTypeGSubParser(CGlyphSubstitutionRules* rules, HDC dc, const CString& faceName)
    : m_faceName(faceName), m_rules(rules), m_dc(dc), m_map(dc) {}

COpenTypeGSubParser::COpenTypeGSubParser(CGlyphSubstitutionRules* rules, const ZKTrueTypeUnicodeCMap& map,
                                         const CString& faceName)
    : m_faceName(faceName), m_rules(rules), m_map(map) {}

COpenTypeGSubParser::~COpenTypeGSubParser() = default;

bool COpenTypeGSubParser::IsKnownLanguageTag(OpenTypeFeature::Type tag) {
    return std::find(std::begin(c_knownLanguages), std::end(c_knownLanguages), tag) != std::end(c_knownLanguages);
}

bool COpenTypeGSubParser::IsKnownScriptTag(OpenTypeFeature::Type tag) {
    return std::find(std::begin(c_knownScripts), std::end(c_knownScripts), tag) != std::end(c_knownScripts);
}

// ---- loading and the header -------------------------------------------------------------------------

void COpenTypeGSubParser::Parse() {
    // Without a character map or a usable GSUB table the rules are left as they were.
    if (!m_map.HasTable() || !LoadTable(m_dc))
        return;
    Parse(m_bytes.data(), m_bytes.size());
}

bool COpenTypeGSubParser::LoadTable(HDC dc) {
    return LoadTable([dc](DWORD offset, void* buffer, DWORD size) { return GetFontData(dc, c_gsubTag, offset, buffer, size); });
}

// Asks the source twice: a call with a null buffer gives the size, and a second call fills the
// buffer. The size limits are applied between the two, so an absurd size is never allocated.
bool COpenTypeGSubParser::LoadTable(const CTableSource& source) {
    m_bytes.clear();
    const DWORD size = source(0, nullptr, 0);
    if (size == GDI_ERROR || size < c_minTableSize || size > c_maxTableSize)
        return false;
    m_bytes.resize(size);
    // A partial read counts as a failure, and the buffer is emptied so that no half-filled table
    // stays behind.
    if (source(0, m_bytes.data(), size) != size) {
        m_bytes.clear();
        return false;
    }
    return true;
}

void COpenTypeGSubParser::Parse(const BYTE* data, std::size_t size) {
    if (data == nullptr || size < c_minTableSize || size > c_maxTableSize)
        return;
    // The bytes are borrowed, not copied. The caller has to keep them alive during this call; both
    // fields are reset at its end, also after a CLoadException.
    m_table = data;
    m_size = size;
    try {
        const DWORD version = ReadDword(0);
        if (version == c_version10 || version == c_version11) {
            // Both list offsets must be set before the scripts are read, because ParseScriptList
            // descends at once into ParseFeature and ParseLookup, which start from them.
            m_featureList = ReadWord(6);
            m_lookupList = ReadWord(8);
            ParseScriptList(ReadWord(4));
        }
    } catch (const CLoadException&) {
        // Reported where it failed; the records read before it stay.
    }
    m_table = nullptr;
    m_size = 0;
}

// Does not return: after the report it throws. The feature name is empty while no feature has been
// reached, as when the header or script list is at fault.
void COpenTypeGSubParser::Fail(const CReport& report) const {
    const CString feature = m_feature != 0 ? OpenTypeFeature::GetName(m_feature) : CString();
    const CString message =
        ZKFormatString(u"Problem loading OpenType feature.\r\nFont: \"%s\"\r\nFeature: '%s'", m_faceName, feature);
    ZKAssertFailed(message.GetString(), "Vantri", report.file, report.line);
    throw CLoadException{};
}

// ---- bounded reads ------------------------------------------------------------------------------------

WORD COpenTypeGSubParser::ReadWord(Offset at) const {
    Check(at + 2 <= m_size, c_outsideTableLine);
    // The table stores numbers with the high byte first, so the bytes 01 02 give 0x0102.
    return WORD(m_table[at] << 8 | m_table[at + 1]);
}

DWORD COpenTypeGSubParser::ReadDword(Offset at) const {
    Check(at + 4 <= m_size, c_outsideTableLine);
    return DWORD(m_table[at]) << 24 | DWORD(m_table[at + 1]) << 16 | DWORD(m_table[at + 2]) << 8 | DWORD(m_table[at + 3]);
}

// The bytes in file order, the first in the lowest byte.
OpenTypeFeature::Type COpenTypeGSubParser::ReadTag(Offset at) const {
    Check(at + 4 <= m_size, c_outsideTableLine);
    // This is the reverse of ReadDword: the bytes of "liga" give 0x6167696C here, where ReadDword
    // would give 0x6C696761 and match no tag constant.
    return OpenTypeFeature::MakeTag(char(m_table[at]), char(m_table[at + 1]), char(m_table[at + 2]), char(m_table[at + 3]));
}

void COpenTypeGSubParser::CheckArray(Offset at, std::uint64_t count, int elementSize) const {
    // The position is tested first so that the subtraction cannot wrap below zero, and the count
    // is widened to 64 bits so that the product cannot overflow.
    Check(at <= m_size && count * std::uint64_t(elementSize) <= m_size - at, c_outsideTableLine);
}

// Checks the whole array that follows the count. A count of 3 at offset 10 with elements of 6
// bytes needs bytes 12 to 29 to lie in the table.
WORD COpenTypeGSubParser::ReadArrayCount(Offset at, int elementSize) const {
    const WORD count = ReadWord(at);
    CheckArray(at + 2, count, elementSize);
    return count;
}

std::vector<WORD> COpenTypeGSubParser::ReadWords(Offset at, int count) const {
    // One check covers the whole run, which lets the loop read the bytes directly. The count must
    // not be negative; callers that pass a count less one reject zero first.
    CheckArray(at, std::uint64_t(count), 2);
    std::vector<WORD> words(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        words[std::size_t(i)] = WORD(m_table[at + 2 * i] << 8 | m_table[at + 2 * i + 1]);
    return words;
}

// Returns the offset just behind the array, where the next part of a chained rule begins: a count
// of 3 at offset 20 gives 28.
COpenTypeGSubParser::Offset COpenTypeGSubParser::ReadGlyphArray(Offset at, std::vector<WORD>& glyphs) const {
    const WORD count = ReadArrayCount(at, 2);
    glyphs = ReadWords(at + 2, count);
    return at + 2 + 2 * Offset(count);
}

// The stored count includes the first glyph, although the font leaves that one out because the
// rule set already implies it. A count of 3 is therefore followed by two words, and the result is
// at + 6.
COpenTypeGSubParser::Offset COpenTypeGSubParser::ReadInputSequence(Offset at, WORD first, std::vector<WORD>& input) const {
    const WORD count = ReadWord(at);
    // Must come before the subtraction below, which would turn a count of 0 into -1.
    Check(count != 0, c_zeroCountLine);
    input = ReadWords(at + 2, count - 1);
    input.insert(input.begin(), first);
    return at + 2 + 2 * Offset(count - 1);
}

CGlyph* COpenTypeGSubParser::MakeGlyph(WORD id) const {
    return CGlyphFactory::GetInstance()->GetGlyphIndex(id, m_map.GetUnicode(id));
}

CGsrBase::CGlyphList COpenTypeGSubParser::MakeGlyphs(const std::vector<WORD>& ids) const {
    CGsrBase::CGlyphList glyphs;
    glyphs.reserve(ids.size());
    for (WORD id : ids)
        glyphs.emplace_back(MakeGlyph(id));
    return glyphs;
}

// ---- scripts, language systems, features and lookups --------------------------------------------------

void COpenTypeGSubParser::ParseScriptList(Offset scriptList) {
    // Each record has six bytes, a tag and a 16-bit offset. The offset counts from the start of
    // the script list, not from the record.
    const WORD count = ReadArrayCount(scriptList, 6);
    for (WORD i = 0; i < count; ++i) {
        const Offset record = scriptList + 2 + 6 * Offset(i);
        const OpenTypeFeature::Type tag = ReadTag(record);
        if (!IsKnownScriptTag(tag))
            continue;
        const Offset script = scriptList + ReadWord(record + 4);
        // Offset 0 means that the script has no default language system.
        if (const WORD defaultLangSys = ReadWord(script))
            ParseLangSys(script + defaultLangSys, tag, OpenTypeFeature::Type(0));
        const WORD systems = ReadArrayCount(script + 2, 6);
        for (WORD k = 0; k < systems; ++k) {
            const Offset langSysRecord = script + 4 + 6 * Offset(k);
            const OpenTypeFeature::Type language = ReadTag(langSysRecord);
            // Language system offsets count from the script table, unlike the script offsets
            // above.
            ParseLangSys(script + ReadWord(langSysRecord + 4), tag, language);
        }
    }
}

// An unknown language is skipped before its table is touched, so damage in it cannot end the
// parse.
void COpenTypeGSubParser::ParseLangSys(Offset langSys, OpenTypeFeature::Type script, OpenTypeFeature::Type language) {
    if (!IsKnownLanguageTag(language))
        return;
    const WORD required = ReadWord(langSys + 2);
    // 0xFFFF means no required feature. A required one is added like the listed ones and carries
    // no mark of its own.
    if (required != 0xFFFF)
        ParseFeature(required, script, language);
    const WORD count = ReadArrayCount(langSys + 4, 2);
    for (WORD i = 0; i < count; ++i)
        ParseFeature(ReadWord(langSys + 6 + 2 * Offset(i)), script, language);
}

// Runs again for each language system that names the feature; the lookups are then built anew, but
// their subtables come from the cache. The reads ahead of the try block are not caught here, so a
// bad feature index or record ends the whole parse.
void COpenTypeGSubParser::ParseFeature(WORD index, OpenTypeFeature::Type script, OpenTypeFeature::Type language) {
    const WORD count = ReadArrayCount(m_featureList, 6);
    Check(index < count, c_featureIndexLine);
    const Offset record = m_featureList + 2 + 6 * Offset(index);
    // Set before the lookups are read, since Fail names this feature in its report and ParseLookup
    // passes it to the lookups it creates.
    m_feature = ReadTag(record);
    const Offset feature = m_featureList + ReadWord(record + 4);
    const WORD lookupCount = ReadArrayCount(feature + 2, 2);
    try {
        std::vector<Kernel::CPtr<CGsrLookup>> lookups;
        lookups.reserve(lookupCount);
        for (WORD i = 0; i < lookupCount; ++i)
            lookups.push_back(ParseLookup(ReadWord(feature + 4 + 2 * Offset(i))));
        // Reached only when the last lookup has been read, so a feature is added complete or not
        // at all.
        m_rules->AddLookups(script, language, m_feature, std::move(lookups));
    } catch (const CLoadException&) {
        // Reported; the feature adds no record and the next one is read.
    }
}

// Called for the lookups of a feature and, through ParseSubstLookupRecords, for those that
// contextual rules refer to. Each call creates a new lookup object, even for an index seen before.
Kernel::CPtr<CGsrLookup> COpenTypeGSubParser::ParseLookup(WORD index) {
    const WORD count = ReadArrayCount(m_lookupList, 2);
    Check(index < count, c_lookupIndexLine);
    // The counter is not reset between features and counts repeated lookups too. It limits the
    // total work where small tables refer to the same lookups over and over, which the nesting
    // limit alone would not.
    Check(++m_lookupCount <= c_maxLookups, c_lookupBudgetLine);
    const Offset lookupTable = m_lookupList + ReadWord(m_lookupList + 2 + 2 * Offset(index));
    const WORD type = ReadWord(lookupTable);
    // The value of the lookup flag is dropped; the read merely confirms that the field lies in the
    // table.
    ReadWord(lookupTable + 2);
    const Kernel::CPtr<CGsrLookup> lookup = new CGsrLookup(index, m_feature);
    const WORD subtables = ReadArrayCount(lookupTable + 4, 2);
    // Subtable offsets count from the lookup table, and the subtables are added in file order.
    for (WORD i = 0; i < subtables; ++i)
        ParseSubtable(type, lookupTable + ReadWord(lookupTable + 6 + 2 * Offset(i)))->AddToLookup(lookup);
    return lookup;
}

// Returns the one shared object for an offset. The cache is asked first, so a subtable that is
// already complete passes none of the later checks and costs no nesting level.
Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseSubtable(WORD type, Offset at) {
    // An offset beyond the table could lose its high bits in the DWORD key and hit a wrong entry,
    // so it skips the cache and fails in the bounds check below.
    if (at <= m_size) {
        const auto cached = m_subtables.find(DWORD(at));
        if (cached != m_subtables.end())
            return cached->second;
    }
    Check(type >= Single && type <= Extension, c_lookupTypeLine);
    Check(at < m_size, c_outsideTableLine);
    // A subtable enters the cache only when complete, so a rule that leads back to one still being
    // read is found here and not above.
    Check(std::find(m_reading.begin(), m_reading.end(), at) == m_reading.end(), c_cycleLine);
    // Bounds the call stack for long chains of contextual lookups that never return to the same
    // subtable.
    Check(int(m_reading.size()) < c_maxNesting, c_nestingLine);
    const CReading reading(m_reading, at);
    const Kernel::CPtr<CGsrBase> subtable = ReadSubtable(type, at);
    // An extension yields its target, which has already been through this function and may have
    // its coverage prepared, so it is not prepared twice.
    if (subtable->GetFirstGlyphCoverage() == nullptr)
        subtable->PrepareCoverage(m_map);
    // Stored only after success. A subtable that fails is read and reported again by the next
    // feature that uses it.
    m_subtables.emplace(DWORD(at), subtable);
    return subtable;
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ReadSubtable(WORD type, Offset at) {
    switch (type) {
    case Single:
        return ParseSingle(at);
    case Multiple:
        return ParseMultiple(at);
    case Alternate:
        return ParseAlternate(at);
    case Ligature:
        return ParseLigatureSubst(at);
    case Context:
        return ParseContext(at);
    case ChainContext:
        return ParseChainContext(at);
    // Only Extension is left here, because ParseSubtable has already limited the type to 1..7.
    default:
        return ParseExtension(at);
    }
}

// ---- the simple kinds --------------------------------------------------------------------------------

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseSingle(Offset at) {
    const WORD format = ReadWord(at);
    Check(format == 1 || format == 2, c_formatLine);
    const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
    // Starts with an empty entry per covered glyph; an index that no range supplies in format 1
    // keeps its empty entry.
    CGsrBase::CGlyphList substitutes(coverage->GetGlyphCount());
    if (format == 1) {
        const short delta = ReadShort(at + 4);
        for (const CGsrCoverage::CRange& range : coverage->GetRanges()) {
            for (int glyph = range.first; glyph <= range.last; ++glyph) {
                const int index = range.firstIndex + (glyph - range.first);
                // The sum is taken modulo 65536, as the format defines it: glyph 5 with a delta of
                // -10 gives glyph 65531.
                if (index >= 0 && index < int(substitutes.size()))
                    substitutes[std::size_t(index)] = MakeGlyph(WORD(glyph + delta));
            }
        }
    } else {
        const WORD count = ReadArrayCount(at + 4, 2);
        // Substitutes are found by coverage index, so a list of another length would not line up
        // with the coverage.
        Check(count == coverage->GetGlyphCount(), c_glyphCountLine);
        substitutes = MakeGlyphs(ReadWords(at + 6, count));
    }
    return new CGsrSingle(coverage, std::move(substitutes));
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseMultiple(Offset at) {
    Check(ReadWord(at) == 1, c_formatLine);
    const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
    const WORD count = ReadArrayCount(at + 4, 2);
    Check(count == coverage->GetGlyphCount(), c_glyphCountLine);
    std::vector<CGsrBase::CGlyphList> sequences(count);
    for (WORD i = 0; i < count; ++i) {
        const Offset sequence = at + ReadWord(at + 6 + 2 * Offset(i));
        const WORD length = ReadArrayCount(sequence, 2);
        // An empty replacement sequence is refused, which drops the whole feature being read.
        Check(length != 0, c_zeroCountLine);
        sequences[i] = MakeGlyphs(ReadWords(sequence + 2, length));
    }
    return new CGsrMultiple(coverage, std::move(sequences));
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseAlternate(Offset at) {
    Check(ReadWord(at) == 1, c_formatLine);
    const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
    const WORD count = ReadArrayCount(at + 4, 2);
    Check(count == coverage->GetGlyphCount(), c_glyphCountLine);
    std::vector<CGsrBase::CGlyphList> sets(count);
    for (WORD i = 0; i < count; ++i) {
        const Offset set = at + ReadWord(at + 6 + 2 * Offset(i));
        // Unlike the sequences of a multiple substitution, a set of alternates may be empty.
        sets[i] = MakeGlyphs(ReadWords(set + 2, ReadArrayCount(set, 2)));
    }
    return new CGsrAlternate(coverage, std::move(sets));
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseLigatureSubst(Offset at) {
    Check(ReadWord(at) == 1, c_formatLine);
    const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
    const WORD count = ReadArrayCount(at + 4, 2);
    Check(count == coverage->GetGlyphCount(), c_glyphCountLine);
    const Kernel::CPtr<CGsrLigature> ligatures = new CGsrLigature(coverage);
    // The ligature sets are ordered by coverage index and do not name their first glyph, so it has
    // to be looked up from the coverage.
    const std::vector<int> firstGlyphs = GlyphsByIndex(*coverage);
    for (WORD i = 0; i < count; ++i) {
        const Offset set = at + ReadWord(at + 6 + 2 * Offset(i));
        const WORD ligatureCount = ReadArrayCount(set, 2);
        for (WORD k = 0; k < ligatureCount; ++k) {
            const Offset ligature = set + ReadWord(set + 2 + 2 * Offset(k));
            // A set whose index belongs to no glyph adds nothing, though its offsets are still
            // read and bounds-checked.
            if (firstGlyphs[i] >= 0)
                ParseLigature(ligature, WORD(firstGlyphs[i]), *ligatures);
        }
    }
    return ligatures;
}

// The component count includes the first glyph, which the font does not repeat. For a ligature of
// three glyphs the count is 3, two ids are stored, and the first is put in front of them.
void COpenTypeGSubParser::ParseLigature(Offset at, WORD first, CGsrLigature& ligatures) {
    const WORD glyph = ReadWord(at);
    const WORD componentCount = ReadWord(at + 2);
    Check(componentCount != 0, c_zeroCountLine);
    std::vector<WORD> components = ReadWords(at + 4, componentCount - 1);
    components.insert(components.begin(), first);
    ligatures.AddLigature(components, MakeGlyph(glyph));
}

// ---- contexts and the extension -------------------------------------------------------------------------

void COpenTypeGSubParser::ParseRule(Offset at, WORD first, bool chained, CGsrContextRule& rule) {
    // The plain form keeps both counts ahead of the arrays, so positions can be computed: with
    // three glyphs the records start at at + 8. The first value is a glyph id or a class number,
    // depending on the caller.
    if (!chained) {
        const WORD glyphCount = ReadWord(at);
        Check(glyphCount != 0, c_zeroCountLine);
        const WORD substCount = ReadWord(at + 2);
        rule.input = ReadWords(at + 4, glyphCount - 1);
        rule.input.insert(rule.input.begin(), first);
        rule.records = ParseSubstLookupRecords(at + 4 + 2 * Offset(glyphCount - 1), substCount);
        return;
    }
    // In the chained form each count stands directly before its own array. A part's position is
    // known only once the one before it has been read, so these calls must keep their order.
    Offset next = ReadGlyphArray(at, rule.backtrack);
    next = ReadInputSequence(next, first, rule.input);
    next = ReadGlyphArray(next, rule.lookahead);
    const WORD substCount = ReadArrayCount(next, 4);
    rule.records = ParseSubstLookupRecords(next + 2, substCount);
}

template <class Kind, class FirstOf>
void COpenTypeGSubParser::ParseRuleSets(Offset subtable, Offset sets, WORD count, bool chained, Kind& kind,
                                        FirstOf&& firstOf) {
    // Shared by the glyph and class formats; firstOf turns the set's index into the first input
    // value, or a negative number when the set cannot apply.
    for (WORD i = 0; i < count; ++i) {
        const WORD offset = ReadWord(sets + 2 * Offset(i));
        const int first = firstOf(i);
        // Offset 0 means that there are no rules for this first glyph or class.
        if (offset == 0 || first < 0)
            continue;
        const Offset set = subtable + offset;
        const WORD rules = ReadArrayCount(set, 2);
        for (WORD k = 0; k < rules; ++k) {
            CGsrContextRule rule;
            // Rule offsets count from their set, while set offsets count from the subtable.
            ParseRule(set + ReadWord(set + 2 + 2 * Offset(k)), WORD(first), chained, rule);
            kind.AddRule(std::move(rule.backtrack), std::move(rule.input), std::move(rule.lookahead),
                         std::move(rule.records));
        }
    }
}

// Each record has four bytes: a position in the input sequence and a lookup index. The lookup is
// read at once, which is where the recursion starts; a failure in it also discards the rule that
// refers to it.
std::vector<CGsrSubstitution> COpenTypeGSubParser::ParseSubstLookupRecords(Offset at, WORD count) {
    CheckArray(at, count, 4);
    std::vector<CGsrSubstitution> records;
    records.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        const WORD sequenceIndex = ReadWord(at + 4 * Offset(i));
        records.push_back({sequenceIndex, ParseLookup(ReadWord(at + 4 * Offset(i) + 2))});
    }
    return records;
}

// The coverage offsets count from the subtable, not from this array. The result is the offset just
// behind the array, which a chained context needs to find its next part.
COpenTypeGSubParser::Offset COpenTypeGSubParser::ParseCoverageArray(Offset subtable, Offset at, CCoverageList& coverages) {
    const WORD count = ReadArrayCount(at, 2);
    for (WORD i = 0; i < count; ++i)
        coverages.push_back(CoverageAt(subtable, at + 2 + 2 * Offset(i)));
    return at + 2 + 2 * Offset(count);
}

// Format 1 of both kinds: rule sets by the coverage index of their first glyph.
Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseContextByGlyph(Offset at, bool chained) {
    const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
    const WORD count = ReadArrayCount(at + 4, 2);
    // Rule sets go by coverage index, and the lookup into firstGlyphs below depends on the two
    // counts being equal.
    Check(count == coverage->GetGlyphCount(), c_glyphCountLine);
    const Kernel::CPtr<CGsrContextualGlyphIndex> kind = new CGsrContextualGlyphIndex(coverage);
    const std::vector<int> firstGlyphs = GlyphsByIndex(*coverage);
    ParseRuleSets(at, at + 6, count, chained, *kind, [&](WORD i) { return firstGlyphs[i]; });
    return kind;
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseContext(Offset at) {
    const WORD format = ReadWord(at);
    Check(format >= 1 && format <= 3, c_formatLine);
    if (format == 1)
        return ParseContextByGlyph(at, false);
    if (format == 2) {
        const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
        CGsrClassDef classes = ClassDefAt(at, at + 4);
        // Must be taken before the definition is moved into the new object.
        const int greatest = classes.GetMaxClass();
        const Kernel::CPtr<CGsrContextualGlyphClass> kind = new CGsrContextualGlyphClass(coverage, std::move(classes));
        const WORD count = ReadArrayCount(at + 6, 2);
        // A set's index is the class of its first glyph. Sets above the greatest class in use
        // could never match and are skipped: with a greatest class of 2, sets 0 to 2 are read.
        ParseRuleSets(at, at + 8, count, false, *kind, [greatest](WORD i) { return i <= greatest ? int(i) : -1; });
        return kind;
    }
    // Format 3 holds a single rule with one coverage per input position. Both counts come first,
    // so for three positions the records start at at + 12.
    const WORD glyphCount = ReadWord(at + 2);
    Check(glyphCount != 0, c_zeroCountLine);
    const WORD substCount = ReadWord(at + 4);
    CheckArray(at + 6, glyphCount, 2);
    CCoverageList input;
    for (WORD i = 0; i < glyphCount; ++i)
        input.push_back(CoverageAt(at, at + 6 + 2 * Offset(i)));
    std::vector<CGsrSubstitution> records = ParseSubstLookupRecords(at + 6 + 2 * Offset(glyphCount), substCount);
    return new CGsrContextualCoverage(std::move(input), std::move(records));
}

Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseChainContext(Offset at) {
    const WORD format = ReadWord(at);
    Check(format >= 1 && format <= 3, c_formatLine);
    if (format == 1)
        return ParseContextByGlyph(at, true);
    if (format == 2) {
        const Kernel::CPtr<CGsrCoverage> coverage = CoverageAt(at, at + 2);
        CGsrClassDef backtrack = ClassDefAt(at, at + 4);
        CGsrClassDef input = ClassDefAt(at, at + 6);
        CGsrClassDef lookahead = ClassDefAt(at, at + 8);
        // Only the input classes matter here, since the sets go by the class of the first input
        // glyph. The value is read before the move below.
        const int greatest = input.GetMaxClass();
        const Kernel::CPtr<CGsrContextualGlyphClass> kind =
            new CGsrContextualGlyphClass(coverage, std::move(backtrack), std::move(input), std::move(lookahead));
        const WORD count = ReadArrayCount(at + 10, 2);
        ParseRuleSets(at, at + 12, count, true, *kind, [greatest](WORD i) { return i <= greatest ? int(i) : -1; });
        return kind;
    }
    CCoverageList backtrack;
    CCoverageList input;
    CCoverageList lookahead;
    // The three arrays vary in length and follow each other, so each call supplies the start of
    // the next.
    Offset next = ParseCoverageArray(at, at + 2, backtrack);
    next = ParseCoverageArray(at, next, input);
    // A rule needs at least one input position; backtrack and lookahead may be empty.
    Check(!input.empty(), c_zeroCountLine);
    next = ParseCoverageArray(at, next, lookahead);
    const WORD substCount = ReadArrayCount(next, 4);
    std::vector<CGsrSubstitution> records = ParseSubstLookupRecords(next + 2, substCount);
    return new CGsrContextualCoverage(std::move(backtrack), std::move(input), std::move(lookahead), std::move(records));
}

// The target is read through the subtable reader, so it is cached under its own offset; the
// caller stores it under the extension's too.
Kernel::CPtr<CGsrBase> COpenTypeGSubParser::ParseExtension(Offset at) {
    Check(ReadWord(at) == 1, c_formatLine);
    const WORD type = ReadWord(at + 2);
    const DWORD offset = ReadDword(at + 4);
    // An extension that points to another extension is refused, so one step always reaches a real
    // substitution.
    Check(type != Extension, c_extensionTypeLine);
    // The offset counts from the extension subtable and has 32 bits, so it reaches targets that
    // the 16-bit subtable offsets of a lookup cannot.
    Check(at + offset < m_size, c_outsideTableLine);
    return ParseSubtable(type, at + offset);
}

// ---- coverages and class definitions ----------------------------------------------------------------------

Kernel::CPtr<CGsrCoverage> COpenTypeGSubParser::CoverageAt(Offset subtable, Offset field) {
    const WORD offset = ReadWord(field);
    // A coverage is required, so offset 0 is a failure here, whereas ClassDefAt accepts it as an
    // empty definition.
    Check(offset != 0, c_missingCoverageLine);
    return ParseCoverage(subtable + offset);
}

// Shares coverages in two ways: by offset, which avoids reading one again, and by content, so that
// equal coverages at different offsets become one object.
Kernel::CPtr<CGsrCoverage> COpenTypeGSubParser::ParseCoverage(Offset at) {
    Check(at < m_size, c_outsideTableLine);
    const auto cached = m_coverages.find(DWORD(at));
    if (cached != m_coverages.end())
        return cached->second;
    const WORD format = ReadWord(at);
    Check(format == 1 || format == 2, c_formatLine);
    std::vector<CGsrCoverage::CRange> ranges;
    if (format == 1) {
        const WORD count = ReadArrayCount(at + 2, 2);
        ranges.reserve(count);
        for (WORD i = 0; i < count; ++i) {
            const int glyph = ReadWord(at + 4 + 2 * Offset(i));
            // In format 1 a glyph's position in the array is its coverage index, which is recorded
            // before the sort can move it.
            ranges.push_back({glyph, glyph, int(i), int(i)});
        }
    } else {
        const WORD count = ReadArrayCount(at + 2, 6);
        ranges.reserve(count);
        for (WORD i = 0; i < count; ++i) {
            const Offset record = at + 4 + 6 * Offset(i);
            const int first = ReadWord(record);
            const int last = ReadWord(record + 2);
            const int index = ReadWord(record + 4);
            // The last index follows from the length of the range: glyphs 20..24 starting at index
            // 3 end at index 7.
            ranges.push_back({first, last, index, index + (last - first)});
        }
    }
    // Sorted once here: added one by one in file order, unsorted arrays would cost a shift each.
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Kernel::CPtr<CGsrCoverage> coverage = new CGsrCoverage();
    for (const CGsrCoverage::CRange& range : ranges)
        coverage->AddRange(range.first, range.last, range.firstIndex);
    // Tested after the last range has been added, so that the coverage is judged as a whole before
    // it is shared.
    Check(!coverage->HasBadRanges(), c_coverageRangesLine);
    const std::size_t hash = HashOf(coverage->GetRanges());
    const auto [first, last] = m_coveragesByContent.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (it->second->GetRanges() == coverage->GetRanges()) {
            coverage = it->second;
            // The existing object is also entered under this offset, so the next request for it is
            // answered by the first cache. The newly built duplicate is released.
            m_coverages.emplace(DWORD(at), coverage);
            return coverage;
        }
    }
    // Done once the ranges are final, and only for a coverage that is kept.
    coverage->BuildBitmap();
    m_coverages.emplace(DWORD(at), coverage);
    m_coveragesByContent.emplace(hash, coverage.get());
    return coverage;
}

CGsrClassDef COpenTypeGSubParser::ClassDefAt(Offset subtable, Offset field) const {
    const WORD offset = ReadWord(field);
    if (offset == 0)
        return CGsrClassDef();
    return ParseClassDef(subtable + offset);
}

CGsrClassDef COpenTypeGSubParser::ParseClassDef(Offset at) const {
    const WORD format = ReadWord(at);
    Check(format == 1 || format == 2, c_formatLine);
    CGsrClassDef classes;
    if (format == 1) {
        const int start = ReadWord(at + 2);
        const WORD count = ReadArrayCount(at + 4, 2);
        // The last glyph id has to fit in 16 bits: start 65535 with a count of 1 passes, with a
        // count of 2 it fails. A count of 0 is accepted for any start.
        Check(count == 0 || start + count - 1 <= 0xFFFF, c_classDefRangeLine);
        for (WORD i = 0; i < count; ++i)
            classes.AddRange(start + i, start + i, ReadWord(at + 6 + 2 * Offset(i)));
    } else {
        const WORD count = ReadArrayCount(at + 2, 6);
        for (WORD i = 0; i < count; ++i) {
            const Offset record = at + 4 + 6 * Offset(i);
            classes.AddRange(ReadWord(record), ReadWord(record + 2), ReadWord(record + 4));
        }
    }
    // Comes after the last range, so callers receive a finished definition and can ask for its
    // greatest class.
    classes.Seal();
    return classes;
}

} // namespace Vantri
