// COpenTypeGSubParser: reads one font's GSUB table into the rule records of its rule set. It
// keeps the scripts DFLT, latn and the zero tag with their default language systems and nine
// named ones, reads lookup types 1 to 7 (formats 1-3 of the context types) and nothing of lookup
// flags, feature parameters or feature variations.
//
// The table is outside input. Every read is bounded by the table; a failed check is reported
// ("Problem loading OpenType feature." with the face and the feature) and ends the feature being
// read, which then adds no record; a failure anywhere else ends the reading, keeping the records
// added so far. Parse never throws. Subtables are read once per offset and shared; coverages are
// shared by offset and by content; nesting, cycles and the number of lookups made are bounded.
//
// Lives only while one rule set is made; what its caches hold lives on in the records.
#pragma once

#include "base/Report.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "opentype/GsrBase.h"
#include "opentype/GsrClassDef.h"
#include "opentype/GsrContextRule.h"
#include "opentype/OpenTypeFeature.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace Vantri {

class CGlyphSubstitutionRules;
class CGsrLookup;

class COpenTypeGSubParser {
public:
    // Thrown by Fail; caught by the reading of a feature's lookups and by Parse.
    struct CLoadException {};

    // The reports of each failed check.
    static constexpr CReport c_outsideTableLine{"OpenTypeGSubParser", 120};
    static constexpr CReport c_featureIndexLine{"OpenTypeGSubParser", 214};
    static constexpr CReport c_lookupIndexLine{"OpenTypeGSubParser", 262};
    static constexpr CReport c_lookupTypeLine{"OpenTypeGSubParser", 318};
    static constexpr CReport c_formatLine{"OpenTypeGSubParser", 347};
    static constexpr CReport c_glyphCountLine{"OpenTypeGSubParser", 401};
    static constexpr CReport c_zeroCountLine{"OpenTypeGSubParser", 455};
    static constexpr CReport c_cycleLine{"OpenTypeGSubParser", 503};
    static constexpr CReport c_nestingLine{"OpenTypeGSubParser", 509};
    static constexpr CReport c_lookupBudgetLine{"OpenTypeGSubParser", 515};
    static constexpr CReport c_coverageRangesLine{"OpenTypeGSubParser", 561};
    static constexpr CReport c_extensionTypeLine{"OpenTypeGSubParser", 612};
    static constexpr CReport c_classDefRangeLine{"OpenTypeGSubParser", 640};
    static constexpr CReport c_missingCoverageLine{"OpenTypeGSubParser", 668};

    static constexpr DWORD c_gsubTag = 0x42555347;
    static constexpr DWORD c_minTableSize = 10;
    static constexpr DWORD c_maxTableSize = 16u << 20;
    static constexpr int c_maxNesting = 32;
    static constexpr int c_maxLookups = 65536;

    // The face name names the font in reports; the character map comes from the context.
    COpenTypeGSubParser(CGlyphSubstitutionRules* rules, HDC dc, const CString& faceName);
    // For plain bytes (tests, fuzzing): the character map is given, no context is read.
    COpenTypeGSubParser(CGlyphSubstitutionRules* rules, const ZKTrueTypeUnicodeCMap& map, const CString& faceName);
    COpenTypeGSubParser(const COpenTypeGSubParser&) = delete;
    COpenTypeGSubParser& operator=(const COpenTypeGSubParser&) = delete;
    ~COpenTypeGSubParser();

    // The context's table, when its font has a Unicode character map and a table of a fitting size.
    void Parse();
    // The bytes of a table: nothing is read below 10 bytes, above 16 MiB or of a version other
    // than 1.0 (1.1 is read as 1.0).
    void Parse(const BYTE* data, std::size_t size);

    // GetFontData's answers for the GSUB table: first the size (no buffer), then the bytes.
    using CTableSource = std::function<DWORD(DWORD offset, void* buffer, DWORD size)>;
    bool LoadTable(HDC dc);
    // Reads the table into the reader's bytes; false, holding none, when its size is GDI_ERROR,
    // below 10 or above 16 MiB, or the second read gives other than that size.
    bool LoadTable(const CTableSource& source);
    const std::vector<BYTE>& GetBytes() const { return m_bytes; }

    // The zero tag and DAN, DEU, ELL, ENG, ESP, FIN, FRA, ITA, NOR.
    static bool IsKnownLanguageTag(OpenTypeFeature::Type tag);
    // The kept scripts: the zero tag, DFLT and latn.
    static bool IsKnownScriptTag(OpenTypeFeature::Type tag);

private:
    using Offset = std::uint64_t;
    using CCoverageList = std::vector<Kernel::CPtr<CGsrCoverage>>;

    // Reports the failed check and throws CLoadException.
    [[noreturn]] void Fail(const CReport& report) const;
    void Check(bool condition, const CReport& report) const {
        if (!condition)
            Fail(report);
    }

    // ---- bounded reads --------------------------------------------------------------------------
    WORD ReadWord(Offset at) const;
    short ReadShort(Offset at) const { return short(ReadWord(at)); }
    DWORD ReadDword(Offset at) const;
    OpenTypeFeature::Type ReadTag(Offset at) const;
    // A 16-bit count at `at` whose count x elementSize bytes from at + 2 lie in the table.
    WORD ReadArrayCount(Offset at, int elementSize) const;
    void CheckArray(Offset at, std::uint64_t count, int elementSize) const;
    std::vector<WORD> ReadWords(Offset at, int count) const;
    // A count and that many glyph ids; answers the offset behind them.
    Offset ReadGlyphArray(Offset at, std::vector<WORD>& glyphs) const;
    // An input count and count - 1 ids behind it (0 fails), the first value given; answers the
    // offset behind them.
    Offset ReadInputSequence(Offset at, WORD first, std::vector<WORD>& input) const;

    CGlyph* MakeGlyph(WORD id) const;
    CGsrBase::CGlyphList MakeGlyphs(const std::vector<WORD>& ids) const;

    // ---- the walk -------------------------------------------------------------------------------
    void ParseScriptList(Offset scriptList);
    void ParseLangSys(Offset langSys, OpenTypeFeature::Type script, OpenTypeFeature::Type language);
    void ParseFeature(WORD index, OpenTypeFeature::Type script, OpenTypeFeature::Type language);
    Kernel::CPtr<CGsrLookup> ParseLookup(WORD index);
    Kernel::CPtr<CGsrBase> ParseSubtable(WORD type, Offset at);
    Kernel::CPtr<CGsrBase> ReadSubtable(WORD type, Offset at);

    // ---- subtables --------------------------------------------------------------------------------
    Kernel::CPtr<CGsrBase> ParseSingle(Offset at);
    Kernel::CPtr<CGsrBase> ParseMultiple(Offset at);
    Kernel::CPtr<CGsrBase> ParseAlternate(Offset at);
    Kernel::CPtr<CGsrBase> ParseLigatureSubst(Offset at);
    void ParseLigature(Offset at, WORD first, class CGsrLigature& ligatures);
    Kernel::CPtr<CGsrBase> ParseContext(Offset at);
    Kernel::CPtr<CGsrBase> ParseContextByGlyph(Offset at, bool chained);
    Kernel::CPtr<CGsrBase> ParseChainContext(Offset at);
    Kernel::CPtr<CGsrBase> ParseExtension(Offset at);
    // Sets of rules of format 1 and 2 (glyphs or classes): one offset per set from `sets`, set i's
    // rules beginning with firstOf(i); 0 offsets skipped.
    template <class Kind, class FirstOf>
    void ParseRuleSets(Offset subtable, Offset sets, WORD count, bool chained, Kind& kind, FirstOf&& firstOf);
    void ParseRule(Offset at, WORD first, bool chained, CGsrContextRule& rule);
    std::vector<CGsrSubstitution> ParseSubstLookupRecords(Offset at, WORD count);
    // A count at `at` and that many coverage offsets relative to the subtable; answers the offset
    // behind them.
    Offset ParseCoverageArray(Offset subtable, Offset at, CCoverageList& coverages);

    // ---- coverages and classes ----------------------------------------------------------------
    // The coverage whose 16-bit offset from the subtable is at `field`; an offset of 0 fails.
    Kernel::CPtr<CGsrCoverage> CoverageAt(Offset subtable, Offset field);
    Kernel::CPtr<CGsrCoverage> ParseCoverage(Offset at);
    // An offset of 0 is an empty definition.
    CGsrClassDef ClassDefAt(Offset subtable, Offset field) const;
    CGsrClassDef ParseClassDef(Offset at) const;

    CString m_faceName;
    CGlyphSubstitutionRules* m_rules;
    HDC m_dc = nullptr;
    ZKTrueTypeUnicodeCMap m_map;
    Offset m_featureList = 0;
    Offset m_lookupList = 0;
    OpenTypeFeature::Type m_feature = OpenTypeFeature::Type(0);
    std::map<DWORD, Kernel::CPtr<CGsrCoverage>> m_coverages;
    std::unordered_multimap<std::size_t, CGsrCoverage*> m_coveragesByContent;
    std::map<DWORD, Kernel::CPtr<CGsrBase>> m_subtables;
    std::vector<BYTE> m_bytes;
    const BYTE* m_table = nullptr;
    Offset m_size = 0;
    // The subtables being read, outermost first: a table that reaches one of them again is a cycle.
    std::vector<Offset> m_reading;
    int m_lookupCount = 0;
};

} // namespace Vantri
