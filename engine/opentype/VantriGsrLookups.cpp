/*
 * Builds two substitution lookups of the engine's own from a font's character map, one for
 * ligatures and one for fractions. The constructor does the loading: each table entry is tried
 * against the map and kept only when the font has glyphs for all of it. GetLookups later offers
 * the results to a collection, where a feature the font brings itself takes precedence. A null
 * member stands for a lookup the font cannot supply.
 */
#include "opentype/VantriGsrLookups.h"

#include "attributes/GlyphAttsFlat.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "model/glyphs/GlyphFactory.h"
#include "opentype/GsrFraction.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrLookups.h"

#include <vector>

namespace Vantri {

constinit const CRuntimeClass CVantriGsrLookups::s_runtimeClass =
    MakeRuntimeClass<CVantriGsrLookups, ZKObject>("Vantri::CVantriGsrLookups");

namespace {

using OpenTypeFeature::MakeTag;

// Longer ligatures first: ligatures are tried in the order added, so "ffi" is tried before "ff"
// and "ff" before "fi".
constexpr CVantriGsrLookups::CLigature c_ligatures[] = {
    {u"ffi", 0xFB03}, {u"ffl", 0xFB04}, {u"ff", 0xFB00}, {u"fi", 0xFB01},
    {u"fl", 0xFB02},  {u"IJ", 0x0132},  {u"ij", 0x0133},
};

// No entry is the beginning of another, so unlike the ligatures these can stand in any order.
constexpr CVantriGsrLookups::CLigature c_fractions[] = {
    {u"1/4", 0x00BC}, {u"1/2", 0x00BD}, {u"1/3", 0x2153}, {u"1/8", 0x215B}, {u"2/3", 0x2154},
    {u"3/4", 0x00BE}, {u"3/8", 0x215C}, {u"5/8", 0x215D}, {u"7/8", 0x215E},
};

constexpr OpenTypeFeature::Type c_liga = MakeTag("liga");
constexpr OpenTypeFeature::Type c_clig = MakeTag("clig");
constexpr OpenTypeFeature::Type c_frac = MakeTag("frac");
constexpr OpenTypeFeature::Type c_numr = MakeTag("numr");
constexpr OpenTypeFeature::Type c_dnom = MakeTag("dnom");

// The character's glyph id when the face has that glyph, else 0.
int GlyphOf(const ZKTrueTypeUnicodeCMap& map, WCHAR ch) {
    const UINT glyph = map.GetGlyphIndex(ch);
    // An id at or past the glyph count is treated like 0, so a map entry pointing outside the face
    // never reaches a rule.
    return glyph > 0 && glyph < map.GetGlyphCount() ? int(glyph) : 0;
}

} // namespace

CVantriGsrLookups::CVantriGsrLookups(HDC dc, const LOGFONTW&) { LoadLookups(dc); }

CVantriGsrLookups::~CVantriGsrLookups() = default;

void CVantriGsrLookups::LoadLookups(HDC dc) {
    const ZKTrueTypeUnicodeCMap map(dc);
    // Without a character map both members stay null, and GetLookups then adds nothing.
    if (!map.HasTable())
        return;
    CGsrBase::InitSharedDeltas();
    m_ligatures = MakeLigatureLookup(c_ligatures, c_ligatureIndex, OpenTypeFeature::VantriLigatures, map);
    if (GlyphOf(map, CGsrFraction::c_fractionSlash) != 0) {
        const Kernel::CPtr<CGsrFraction> fraction = new CGsrFraction(&map);
        m_fractions = new CGsrLookup(c_fractionIndex, OpenTypeFeature::VantriFractions, fraction.get());
    } else {
        m_fractions = MakeLigatureLookup(c_fractions, c_fractionIndex, OpenTypeFeature::VantriFractions, map);
    }
}

Kernel::CPtr<CGsrLookup> CVantriGsrLookups::MakeLigatureLookup(std::span<const CLigature> table, ULONG index,
                                                               OpenTypeFeature::Type feature,
                                                               const ZKTrueTypeUnicodeCMap& map) {
    const Kernel::CPtr<CGsrLigature> ligatures = new CGsrLigature();
    bool added = false;
    std::vector<WORD> components;
    for (const CLigature& entry : table) {
        if (GlyphOf(map, entry.result) == 0)
            continue;
        components.clear();
        for (const WCHAR* ch = entry.components; *ch != 0; ++ch) {
            const int glyph = GlyphOf(map, *ch);
            if (glyph == 0)
                break;
            components.push_back(WORD(glyph));
        }
        // The size is the index of the first character without a glyph, or of the terminator when
        // all were found. With "ffi" and no glyph for i, two components are held and index 2 is
        // 'i', so the entry is skipped; with all three, index 3 is the closing zero.
        if (entry.components[components.size()] != 0)
            continue;
        ligatures->AddLigature(components, CGlyphFactory::GetInstance()->GetChar(entry.result));
        added = true;
    }
    // Comes after the last AddLigature, so that the coverage is prepared from the full set.
    ligatures->PrepareCoverage(map);
    return added ? Kernel::CPtr<CGsrLookup>(new CGsrLookup(index, feature, ligatures.get())) : nullptr;
}

void CVantriGsrLookups::GetLookups(CGsrLookups& lookups, const CGlyphAttsFlat& values) const {
    // Either of the font's features, liga or clig, is enough to keep the engine's ligatures out;
    // for fractions any of frac, numr and dnom does the same.
    if (m_ligatures && values.Get(GlyphBool::IsLigatures) && !lookups.Contains(c_liga) && !lookups.Contains(c_clig))
        lookups.AddLookup(m_ligatures.get());
    if (m_fractions && values.Get(GlyphBool::IsFractions) && !lookups.Contains(c_frac) && !lookups.Contains(c_numr) &&
        !lookups.Contains(c_dnom))
        lookups.AddLookup(m_fractions.get());
}

// Looks at the values alone, so it can be true for a font to which GetLookups adds nothing.
bool CVantriGsrLookups::NeedsLookups(const CGlyphAttsFlat& values) {
    return values.Get(GlyphBool::IsLigatures) || values.Get(GlyphBool::IsFractions);
}

bool CVantriGsrLookups::GetProperties(IClassProperty* node) const { return Kernel::CRefCount::GetProperties(node); }

bool CVantriGsrLookups::SetProperties(IClassProperty* node) { return Kernel::CRefCount::SetProperties(node); }

} // namespace Vantri
