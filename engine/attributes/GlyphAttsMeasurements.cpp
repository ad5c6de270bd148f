// The measurements of a character attribute set: taken from the font-metrics objects once, when
// the set is made immutable or refreshed, and kept in the units of Height.
#include "attributes/GlyphAtts.h"

#include "attributes/OpticalJustifyAtt.h"
#include "attributes/OsFontMetricsManager.h"
#include "attributes/PanoseAtt.h"
#include "base/Locale.h"
#include "base/Locks.h"
#include "common/FontMap.h"
#include "common/PanoseMapper.h"
#include "model/glyphs/Glyph.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/GsrLookups.h"
#include "opentype/VantriGsrLookups.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Vantri {
using Platform::ZKPanoseMapper;

namespace {

// The first character lands in the lowest byte, so c_smcp is 0x70636D73. The BYTE casts keep a
// negative char from spreading its sign into the higher bytes.
constexpr DWORD Tag(char a, char b, char c, char d) {
    return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}
constexpr DWORD c_smcp = Tag('s', 'm', 'c', 'p');
constexpr DWORD c_c2sc = Tag('c', '2', 's', 'c');
constexpr DWORD c_subs = Tag('s', 'u', 'b', 's');
constexpr DWORD c_sups = Tag('s', 'u', 'p', 's');

// The second character takes the high half, so pairs order by second character first: 'A' with 'V'
// gives 65 + 65536 * 86 = 5636161. UpdateKernPairs sorts by this key and GetKern searches by it,
// so the two must change together.
constexpr DWORD KernKey(WCHAR first, WCHAR second) { return DWORD(first) + 65536u * DWORD(second); }

// A measurement stays within 2^29 units either way, so that the sums of a glyph's widths and the
// boxes built from them fit an int whatever size or precision a document asks for.
constexpr int c_maxMeasure = 1 << 29;

// Divides because scale is font pixels per unit of Height: 10 pixels at a scale of 0.5 are 20
// units. The scale must not be zero.
int Scaled(double value, double scale) {
    return std::clamp(RoundHalfUpToInt(value / scale), -c_maxMeasure, c_maxMeasure);
}

// Widths of the typographic spaces as parts of an em: numerator, denominator.
struct SpaceWidth {
    WCHAR c;
    int times;
    int per;
};
// GetSpecialCharAttsUncached multiplies before it divides, in whole numbers: with an em of 1000,
// 0x2004 is 333 wide and 0x205F is 4000 / 18 = 222.
constexpr SpaceWidth c_spaceWidths[] = {
    {0x2002, 1, 2}, {0x2003, 1, 1}, {0x2004, 1, 3}, {0x2005, 1, 4},  {0x2006, 1, 6},
    {0x2009, 1, 5}, {0x200A, 1, 10}, {0x200B, 0, 1}, {0x205F, 4, 18},
};

} // namespace

// ---- decisions that depend on the font's features ------------------------------------------

bool CGlyphAtts::LookupsContain(DWORD featureTag) const {
    // Without lookups every feature counts as absent. That is the state from ClearMeasurements
    // until UpdateGsrLookups, so the decisions below hold only once the lookups are built.
    return m_gsrLookups && m_gsrLookups->Contains(OpenTypeFeature::Type(int(featureTag)));
}

double CGlyphAtts::GetSmallCapsScale() const {
    if (!Get(GlyphBool::IsSmallCaps))
        return 1.0;
    // Real small capitals need smcp for the small letters and, when all letters are to be
    // capitals, c2sc for the large ones too. If one is lacking, capitals at 0.8 of the size stand
    // in for them.
    if (!LookupsContain(c_smcp) || (Get(GlyphBool::IsAllCaps) && !LookupsContain(c_c2sc)))
        return 0.8;
    return 1.0;
}

bool CGlyphAtts::IsCaps(bool allCapsOnly) const {
    return Get(GlyphBool::IsAllCaps) || (!allCapsOnly && Get(GlyphBool::IsSmallCaps));
}

// Tells whether characters are raised to upper case before they are measured. Whenever
// GetSmallCapsScale gives 0.8 this is true, and with a font that has the features small letters
// stay as they are so that the lookups can replace them. Keep the two conditions in step.
bool CGlyphAtts::IsApplyCaps() const {
    const bool allCaps = Get(GlyphBool::IsAllCaps);
    if (!Get(GlyphBool::IsSmallCaps))
        return allCaps;
    if (allCaps)
        return !(LookupsContain(c_smcp) && LookupsContain(c_c2sc));
    return !LookupsContain(c_smcp);
}

// Returns 0 when the font's own subs or sups feature serves the position, since shrinking and
// shifting those glyphs as well would apply the effect twice.
int CGlyphAtts::GetAppliedSuperSubType() const {
    switch (Get(GlyphInt::SuperSubType)) {
    case 1:
        return LookupsContain(c_subs) ? 0 : 1;
    case 2:
        return LookupsContain(c_sups) ? 0 : 2;
    default:
        return 0;
    }
}

// ---- font descriptions ------------------------------------------------------------------------

double CGlyphAtts::GetScale() const {
    // The larger dimension decides, so that neither passes the limit. The result follows
    // effectiveWidth and effectiveHeight, so it can change between the steps of UpdateMetrics and
    // each step asks for it again.
    const double size = std::max(m_metrics.effectiveWidth, m_metrics.effectiveHeight);
    const double precision = std::max(1.0, Get(GlyphFloat::TargetPrecision));
    // Normally one pixel stands for TargetPrecision units: size 1200 at precision 20 gives 0.05, a
    // font 60 high. Past the limit the scale drops so that the larger dimension is exactly
    // c_maxHeight. A size of zero does not get to this division.
    if (size / precision >= COsFontMetricsManager::c_maxHeight)
        return COsFontMetricsManager::c_maxHeight / size;
    return 1.0 / precision;
}

// The height is passed as a positive number and stored negated, which Windows reads as the
// character height without internal leading, not as the cell height.
void CGlyphAtts::FillLogFont(LOGFONTW* lf, int height, int width) const {
    *lf = m_cache.GetLogFont();
    // The lowest height has no negation; it saturates, as in the flat set's font.
    lf->lfHeight = SaturateToInt(-std::int64_t(height));
    lf->lfWidth = width;
}

void CGlyphAtts::FillLogFont(LOGFONTW* lf, double scale) const {
    const int height = RoundHalfUpToInt(m_metrics.effectiveHeight * scale);
    // RelWidth is compared to a thousandth: 1.0004 still counts as natural, 1.0006 does not. A
    // natural width is passed as 0, which lets Windows choose the width from the font's own
    // proportions.
    const bool natural = GetWidthType() == 0 && RoundHalfUpToInt(Get(GlyphFloat::RelWidth) * 1000) == 1000;
    FillLogFont(lf, height, natural ? 0 : RoundHalfUpToInt(m_metrics.effectiveWidth * scale));
}

// A bool argument picks this overload and a double the one above, so write 1.0 and not 1 when a
// scale is meant. The result is in units of Height, not in pixels.
void CGlyphAtts::FillLogFont(LOGFONTW* lf, bool smallCaps) const {
    FillLogFont(lf, smallCaps ? GetSmallCapsScale() : 1.0);
}

void CGlyphAtts::FillLogFontMapped(LOGFONTW* lf, double scale) const {
    FillLogFont(lf, scale);
    if (const ZKFontMap* map = GetFontMap()) {
        // The wish is copied first because the call writes its answer into the same description
        // that holds it.
        const LOGFONTW wanted = *lf;
        map->GetClosestInstalled(*lf, wanted, m_panose);
    }
}

void CGlyphAtts::FillLogFontMapped(LOGFONTW* lf) const { FillLogFontMapped(lf, GetSmallCapsScale()); }

// The font is the mapped one, so m_panose and the effective sizes must be set before the call. The
// result can be null, and the callers here test for that.
Kernel::CValuePtr<COsFontMetrics> CGlyphAtts::GetFontMetrics(double scale) const {
    LOGFONTW lf;
    FillLogFontMapped(&lf, scale);
    return COsFontMetricsManager::Instance().Get(lf);
}

bool CGlyphAtts::IsSameFont(const CGlyphAtts* other) const {
    LOGFONTW mine;
    LOGFONTW theirs;
    FillLogFont(&mine, true);
    other->FillLogFont(&theirs, true);
    // Compares whole structures, including the bytes after the end of the face name, so both
    // descriptions must be filled the same way. The fonts are compared before mapping, at the
    // small capitals size.
    return std::memcmp(&mine, &theirs, sizeof(LOGFONTW)) == 0;
}

// ---- measuring --------------------------------------------------------------------------------

void CGlyphAtts::ClearMeasurements() const {
    // m_panose is left alone here, because UpdatePanose keeps a value that is already set.
    m_metrics = Metrics{};
    m_charAtts.fill(CCharAtts{});
    m_wideCharAtts.clear();
    m_indexCharAtts.clear();
    m_kernPairs.clear();
    m_kernTable.reset();
    m_fontMetrics = nullptr;
    m_gsrLookups = nullptr;
}

// The order matters. The PANOSE steers the font mapping; UpdateSquareWidth sets the effective
// sizes and the lookups; UpdateSuperSubMetrics needs those lookups and may shrink the sizes;
// UpdateFinalMetrics measures with the sizes that result.
void CGlyphAtts::UpdateMetrics() const {
    ClearMeasurements();
    UpdatePanose();
    // A set of no height measures nothing, and no font is made for it.
    if (Get(GlyphInt::Height) == 0)
        return;
    UpdateSquareWidth();
    UpdateSuperSubMetrics();
    UpdateFinalMetrics();
    UpdateBBoxLogic();
}

// A PANOSE already set (read from an archive, say) stays unless the slot overrides it.
void CGlyphAtts::UpdatePanose() const {
    if (const auto* panose = dynamic_cast<const CPanoseAtt*>(Get(GlyphAtt::Panose)))
        m_panose = panose->Get();
    // A family type of 0 means that no classification is known. Only then, and only with a font
    // map to use it, is the mapper asked.
    if (m_panose.bFamilyType != 0 || GetFontMap() == nullptr)
        return;
    LOGFONTW lf;
    FillLogFont(&lf, COsFontMetricsManager::c_maxHeight, 0);
    if (const std::optional<PANOSE> mapped = ZKPanoseMapper::Instance().GetPanose(lf))
        m_panose = *mapped;
}

void CGlyphAtts::UpdateSquareWidth() const {
    const int width = GetAbsWidth();
    m_metrics.effectiveHeight = Get(GlyphInt::Height);
    // With the width at zero, GetScale goes by the height alone until the real width is known.
    m_metrics.effectiveWidth = 0;
    const double scale = GetScale();
    Kernel::CValuePtr<COsFontMetrics> metrics;
    // Width type 2 gives the average character width directly. It must be stored before
    // GetFontMetrics, which reads it through FillLogFont.
    if (GetWidthType() == 2) {
        m_metrics.effectiveWidth = width;
        metrics = GetFontMetrics(scale);
    } else {
        LOGFONTW lf;
        // For the other types the width acts as the height of a trial font, whose average
        // character width becomes effectiveWidth. With a Height of 1000 and a width of 800, the
        // final font is 1000 high with characters as wide as those of an 800 high one.
        FillLogFont(&lf, RoundHalfUpToInt(width * scale), 0);
        // The rules must come from the face that is drawn.
        if (const ZKFontMap* map = GetFontMap()) {
            const LOGFONTW wanted = lf;
            map->GetClosestInstalled(lf, wanted, m_panose);
        }
        metrics = COsFontMetricsManager::Instance().Get(lf);
        if (metrics)
            m_metrics.effectiveWidth = Scaled(metrics->GetTextMetricsW().tmAveCharWidth, scale);
    }
    if (metrics)
        UpdateGsrLookups(*metrics);
}

// The engine's own lookups come after the font's, so that they only fill what the font lacks.
void CGlyphAtts::UpdateGsrLookups(const COsFontMetrics& metrics) const {
    // A new object is made even if neither source has anything to add. OnComplete comes last,
    // after both sources have put in their lookups.
    m_gsrLookups = Kernel::CPtr<CGsrLookups>(new CGsrLookups());
    const CGlyphAttsFlat& values = m_cache;
    if (CGlyphSubstitutionRules::NeedsLookups(values)) {
        if (const CGlyphSubstitutionRules* rules = metrics.GetOpenTypeRules())
            rules->GetLookups(*m_gsrLookups, values);
    }
    if (CVantriGsrLookups::NeedsLookups(values)) {
        if (const CVantriGsrLookups* own = metrics.GetVantriGsrLookups())
            own->GetLookups(*m_gsrLookups, values);
    }
    m_gsrLookups->OnComplete();
}

const CGlyphSubstitutionRules* CGlyphAtts::GetOpenTypeRules() const {
    const Kernel::CValuePtr<COsFontMetrics> metrics = GetFontMetrics(GetScale());
    return metrics ? metrics->GetOpenTypeRules() : nullptr;
}

void CGlyphAtts::UpdateSuperSubMetrics() const {
    const int type = GetAppliedSuperSubType();
    if (type == 0)
        return;
    const double scale = GetScale();
    const Kernel::CValuePtr<COsFontMetrics> metrics = GetFontMetrics(scale);
    if (metrics && metrics->GotOtm()) {
        const OUTLINETEXTMETRICW& otm = metrics->GetOutlineTextMetricsW();
        const POINT offset = type == 2 ? otm.otmptSuperscriptOffset : otm.otmptSubscriptOffset;
        const POINT size = type == 2 ? otm.otmptSuperscriptSize : otm.otmptSubscriptSize;
        // A vertical offset of zero is taken to mean that the font gives no usable values, and the
        // fixed factors below apply.
        if (offset.y != 0) {
            const int height = Scaled(size.y, scale);
            // The width shrinks in proportion and must be computed while effectiveHeight still
            // holds the old value: 500 wide at 1000 high becomes 350 at a new height of 700.
            m_metrics.effectiveWidth = MulDiv(m_metrics.effectiveWidth, height, m_metrics.effectiveHeight);
            m_metrics.effectiveHeight = height;
            return;
        }
    }
    // Fallback for fonts without such values: 1000 high becomes 650, and the width shrinks alike.
    m_metrics.effectiveWidth = RoundHalfUpToInt(m_metrics.effectiveWidth * 0.65);
    m_metrics.effectiveHeight = RoundHalfUpToInt(m_metrics.effectiveHeight * 0.65);
}

void CGlyphAtts::UpdateFinalMetrics() const {
    // Computed afresh, since UpdateSquareWidth and UpdateSuperSubMetrics may have changed the
    // sizes it depends on.
    const double scale = GetScale();
    m_fontMetrics = GetFontMetrics(scale);
    if (!m_fontMetrics)
        return;
    const COsFontMetrics& metrics = *m_fontMetrics;
    // Held through all the steps below. Measuring 0x00A0 enters the single-character
    // GetCharAttsUncached, which takes the same lock again, so the lock has to be recursive.
    ZKRecursiveLock lock(metrics.GetCriticalSection(), true);
    UpdateTextMetrics(metrics, scale);
    UpdateCodePage(metrics);
    // Scaled divides, so dividing the scale by 0.8 shrinks the result: 50 pixels at 0.05 are 1000
    // units, but 800 at 0.0625.
    UpdateCharAtts(metrics, scale / GetSmallCapsScale());
    UpdateKernPairs(metrics, scale);
}

void CGlyphAtts::UpdateTextMetrics(const COsFontMetrics& metrics, double scale) const {
    const TEXTMETRICW& tm = metrics.GetTextMetricsW();
    Metrics& m = m_metrics;
    m.averageWidth = Scaled(tm.tmAveCharWidth, scale);
    m.ascent = Scaled(tm.tmAscent, scale);
    m.descent = Scaled(tm.tmDescent, scale);
    m.internalLeading = Scaled(tm.tmInternalLeading, scale);
    m.externalLeading = Scaled(tm.tmExternalLeading, scale);
    m.defaultChar = tm.tmDefaultChar;
    m.totalSlope = 0.0;
    const bool outline = metrics.GotOtm();
    const OUTLINETEXTMETRICW& otm = metrics.GetOutlineTextMetricsW();
    if (outline) {
        m.strikeoutSize = Scaled(double(otm.otmsStrikeoutSize), scale);
        // The font counts positions upwards and the set counts them downwards, hence the
        // subtraction. For the underline below, a position of -10 at a scale of 0.5 gives 11 / 0.5
        // = 22.
        m.strikeoutPosition = Scaled(1.0 - otm.otmsStrikeoutPosition, scale);
        m.underlineSize = Scaled(otm.otmsUnderscoreSize, scale);
        m.underlinePosition = Scaled(1.0 - otm.otmsUnderscorePosition, scale);
        if (otm.otmsCharSlopeRise != 0)
            m.totalSlope = double(otm.otmsCharSlopeRun) / double(otm.otmsCharSlopeRise);
    } else {
        m.underlineSize = m.strikeoutSize = std::min(Get(GlyphInt::Height) / 20, 1);
        m.underlinePosition = m.descent - 1;
        // Negative is above the baseline: an ascent of 90 puts the line at -30.
        m.strikeoutPosition = -(m.ascent / 3);
    }
    m.baselineOffset = 0;
    // A positive offset moves down, a negative one up. When the font gives none, the fallback is a
    // part of the already reduced height: 650 gives 163 for a subscript and -325 for a
    // superscript.
    switch (GetAppliedSuperSubType()) {
    case 1:
        if (outline)
            m.baselineOffset = Scaled(otm.otmptSubscriptOffset.y, scale);
        if (m.baselineOffset == 0)
            m.baselineOffset = RoundHalfUpToInt(m.effectiveHeight * 0.25);
        break;
    case 2:
        if (outline)
            m.baselineOffset = -Scaled(otm.otmptSuperscriptOffset.y, scale);
        if (m.baselineOffset == 0)
            m.baselineOffset = -RoundHalfUpToInt(m.effectiveHeight * 0.5);
        break;
    default:
        break;
    }
}

void CGlyphAtts::UpdateCodePage(const COsFontMetrics& metrics) const { m_metrics.codePage = metrics.GetCodePage(); }

void CGlyphAtts::UpdateCharAtts(const COsFontMetrics& metrics, double scale) const {
    // Both caches hold records measured with the previous font and scale, so they go before new
    // ones are made.
    m_wideCharAtts.clear();
    m_indexCharAtts.clear();
    GetCharAttsUncached(metrics, 0, 256, m_charAtts.data(), scale);
    // The whole record is copied, its character and glyphIndex included, so an entry's character
    // need not equal its place in the table.
    m_charAtts[0x09] = m_charAtts[0x20];
    m_charAtts[0xAD] = m_charAtts[0xAC];
    // Some fonts report no average width. The mean over 10 digits and 52 letters replaces it,
    // summed in 64 bits because four advances at the limit of Scaled would already overflow an
    // int.
    if (m_metrics.averageWidth <= 0) {
        std::int64_t sum = 0;
        for (const auto& [first, last] : {std::pair{u'0', u'9'}, std::pair{u'A', u'Z'}, std::pair{u'a', u'z'}})
            for (WCHAR c = first; c <= last; ++c)
                sum += m_charAtts[c].GetAdvance();
        m_metrics.averageWidth = int(sum / 62);
    }
}

void CGlyphAtts::UpdateKernPairs(const COsFontMetrics& metrics, double scale) const {
    m_metrics.canKern = false;
    // A minimum of 0 turns kerning off. The test uses the set's Height, not the height reduced for
    // superscript or subscript.
    const int minimum = Get(GlyphInt::MinKerningHeight);
    if (minimum == 0 || Get(GlyphInt::Height) < minimum)
        return;
    metrics.GetKernPairs(&m_kernPairs, 1.0 / scale);
    // GetKern finds pairs by binary search, which depends on this order.
    std::sort(m_kernPairs.begin(), m_kernPairs.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
        return KernKey(a.wFirst, a.wSecond) < KernKey(b.wFirst, b.wSecond);
    });
    m_metrics.canKern = !m_kernPairs.empty();
    if (!m_metrics.canKern)
        return;
    // A flag per first character below 256 tells whether it starts a pair. First characters from
    // 256 up leave no mark here, though their pairs stay in m_kernPairs.
    m_kernTable = std::make_unique<std::array<BYTE, 256>>();
    m_kernTable->fill(0);
    for (const KERNINGPAIR& pair : m_kernPairs)
        if (pair.wFirst < 256)
            (*m_kernTable)[pair.wFirst] = 1;
    // Small letters shown as capitals kern as the capitals do.
    if (IsApplyCaps())
        std::copy_n(&(*m_kernTable)[u'A'], 26, &(*m_kernTable)[u'a']);
}

void CGlyphAtts::UpdateBBoxLogic() const {
    SetHasBBoxLogic(Get(GlyphInt::Orientation) != 0 || Get(GlyphInt::ShearX) != 0 ||
                    !(Get(GlyphFloat::RelOffsetX) == 0.0) || !(Get(GlyphFloat::RelOffsetY) == 0.0));
}

// ---- per-character records --------------------------------------------------------------------

WCHAR CGlyphAtts::ToUpper(WCHAR c) const {
    // Starts as the character itself, so a failed mapping returns it unchanged. The mapping is one
    // character to one, by the thread's locale.
    WCHAR upper = c;
    LCMapStringW(GetThreadLocale(), LCMAP_UPPERCASE, &c, 1, &upper, 1);
    return upper;
}

// A cache sorted by character and filled on demand. The returned reference lasts only until the
// next insertion or clearing, so copy the record to keep it.
const CCharAtts& CGlyphAtts::WideCharRecord(WCHAR c) const {
    auto it = std::lower_bound(m_wideCharAtts.begin(), m_wideCharAtts.end(), c,
                               [](const CCharAtts& r, WCHAR key) { return r.character < key; });
    if (it != m_wideCharAtts.end() && it->character == c)
        return *it;
    CCharAtts record;
    GetCharAttsUncached(&record, c);
    // Measuring may have left the upper case character in the record. The one asked for must be
    // put back, or the order breaks and later searches miss.
    record.character = c;
    // The position was found before measuring, so measuring must not insert into this vector. The
    // model characters in GetSpecialCharAttsUncached are all below 256; keep that in mind when
    // adding one.
    return *m_wideCharAtts.insert(it, record);
}

CCharAtts CGlyphAtts::GetCharAttsByIndex(int glyphIndex) const {
    const auto key = UINT(glyphIndex);
    auto it = std::lower_bound(m_indexCharAtts.begin(), m_indexCharAtts.end(), key,
                               [](const CCharAtts& r, UINT k) { return r.glyphIndex < k; });
    if (it != m_indexCharAtts.end() && it->glyphIndex == key)
        return *it;
    CCharAtts record;
    if (m_fontMetrics) {
        ZKRecursiveLock lock(m_fontMetrics->GetCriticalSection(), true);
        if (const CCharAtts* source = m_fontMetrics->GetCharAttsByIndex(glyphIndex))
            GetCharAttsUncached(&record, source, GetScale() / GetSmallCapsScale());
    }
    // The key is set even when the font has no such glyph, so an empty record is cached and the
    // font is not asked again.
    record.glyphIndex = key;
    return *m_indexCharAtts.insert(it, record);
}

void CGlyphAtts::GetCharAttsUncached(CCharAtts* out, WCHAR c) const {
    if (IsApplyCaps())
        c = ToUpper(c);
    *out = CCharAtts{};
    out->character = c;
    if (!m_fontMetrics)
        return;
    ZKRecursiveLock lock(m_fontMetrics->GetCriticalSection(), true);
    // For 0xFFFF the end wraps to 0, which the range form reads as 0x10000.
    GetCharAttsUncached(*m_fontMetrics, c, WCHAR(c + 1), out, GetScale() / GetSmallCapsScale());
}

// The caller must hold the lock of the metrics, since the records read here belong to that object.
// A character the font has no record for gets an empty one.
void CGlyphAtts::GetCharAttsUncached(const COsFontMetrics& metrics, WCHAR first, WCHAR end, CCharAtts* out,
                                     double scale) const {
    const bool caps = IsApplyCaps();
    // end is exclusive and may wrap to 0 for the last character.
    for (unsigned c = first; c != (end == 0 ? 0x10000u : unsigned(end)); ++c, ++out) {
        const WCHAR measured = caps ? CharUpperW(WCHAR(c)) : WCHAR(c);
        if (const CCharAtts* source = metrics.GetCharAtts(measured))
            GetCharAttsUncached(out, source, scale);
        else
            *out = CCharAtts{};
    }
}

void CGlyphAtts::GetCharAttsUncached(CCharAtts* out, const CCharAtts* source, double scale) const {
    if (!GetSpecialCharAttsUncached(out, source)) {
        out->a = Scaled(source->a, scale);
        out->b = UINT(Scaled(double(source->b), scale));
        out->c = Scaled(source->c, scale);
        out->ascent = Scaled(source->ascent, scale);
        out->descent = Scaled(source->descent, scale);
        const int advance = out->GetAdvance();
        // Characters without advance, such as combining marks, get no letter space. For the others
        // it goes into c, but the advance stays at least 1: with an advance of 500 and a letter
        // space of -600, max(-600, -499) leaves 1.
        if (advance != 0)
            out->c = SaturateToInt(std::int64_t(out->c) + std::max(GetLetterSpace(), 1 - advance));
    }
    // Set for special characters too, so that a record borrowed from a model names its own
    // character and glyph.
    out->character = source->character;
    out->glyphIndex = source->glyphIndex;
    out->source = source->source;
}

bool CGlyphAtts::GetSpecialCharAttsUncached(CCharAtts* out, const CCharAtts* source) const {
    const WCHAR c = source->character;
    // Builds a record without ink: a and b stay zero and the whole advance sits in c. Letter space
    // is added, and a sum below 1 becomes 0.
    auto widthOnly = [&](int width) {
        const int spaced = SaturateToInt(std::int64_t(width) + GetLetterSpace());
        *out = CCharAtts{};
        out->c = spaced < 1 ? 0 : spaced;
        return true;
    };
    auto advanceOf = [&](WCHAR model) {
        *out = CCharAtts{};
        out->c = GetCharAtts(model).GetAdvance();
        return true;
    };
    switch (c) {
    case 0x00A0:
        // Measured directly, not read from m_charAtts, because this case also runs while
        // UpdateCharAtts is still filling that table.
        GetCharAttsUncached(out, u' ');
        return true;
    case 0x2007:
        return advanceOf(u'0');
    case 0x2008:
        return advanceOf(u',');
    case 0x2011:
        // A font with its own glyph for this hyphen keeps it; only a record from a fallback gives
        // way to the ordinary hyphen.
        if (source->source != CCharAtts::c_fallback)
            return false;
        GetCharAttsUncached(out, u'-');
        return true;
    case 0x202F:
        *out = GetCharAtts(0x00A0);
        out->c /= 2;
        return true;
    default:
        break;
    }
    for (const SpaceWidth& space : c_spaceWidths)
        if (space.c == c)
            return widthOnly(GetEmWidth() * space.times / space.per);
    return false;
}

// ---- kerning ----------------------------------------------------------------------------------

bool CGlyphAtts::CanKernWith(const CGlyphAtts* other) const {
    // The pairs come from this set alone, so the neighbour must match in these values.
    // averageWidth is a measurement, so both sets must have been measured.
    return m_metrics.averageWidth == other->m_metrics.averageWidth &&
           Get(GlyphInt::Height) == other->Get(GlyphInt::Height) &&
           Get(GlyphString::FontFace) == other->Get(GlyphString::FontFace) &&
           Get(GlyphInt::Advance) == other->Get(GlyphInt::Advance) && IsCaps(false) == other->IsCaps(false);
}

int CGlyphAtts::GetKern(WCHAR c, const CGlyphAtts* next, WCHAR nextChar) const {
    // A null next means the same set. CanKern gets the character before it is raised to upper
    // case, which is why UpdateKernPairs copies the flags of the capitals to the small letters.
    if (!CanKern(c) || (next != nullptr && next != this && !CanKernWith(next)))
        return 0;
    if (IsApplyCaps()) {
        c = ToUpper(c);
        nextChar = ToUpper(nextChar);
    }
    const DWORD key = KernKey(c, nextChar);
    const auto it = std::lower_bound(m_kernPairs.begin(), m_kernPairs.end(), key,
                                     [](const KERNINGPAIR& p, DWORD k) { return KernKey(p.wFirst, p.wSecond) < k; });
    return it != m_kernPairs.end() && KernKey(it->wFirst, it->wSecond) == key ? it->iKernAmount : 0;
}

int CGlyphAtts::GetAscent(const CGlyph* glyph) const {
    return glyph != nullptr && glyph->UseGlyphMetrics() ? glyph->GetAscent(this) : GetAscent();
}

int CGlyphAtts::GetDescent(const CGlyph* glyph) const {
    return glyph != nullptr && glyph->UseGlyphMetrics() ? glyph->GetDescent(this) : GetDescent();
}

int CGlyphAtts::GetOpticalOutdent(WCHAR c, int extra) const {
    if (!Get(GlyphBool::OpticalJustify))
        return 0;
    const auto* att = dynamic_cast<const COpticalJustifyAtt*>(Get(GlyphAtt::OpticalJustify));
    const COpticalJustify* entry = att != nullptr ? att->Get(c) : nullptr;
    if (entry == nullptr)
        return 0;
    // The outdent is a percentage of the advance plus extra: 50 percent of 400 + 20 is 210. The
    // sum is made in 64 bits, and a negative width gives no outdent.
    const std::int64_t width = std::int64_t(GetCharAtts(c).GetAdvance()) + extra;
    return width < 0 ? 0 : SaturateToInt(entry->outdent * width / 100);
}

// ---- bounding boxes ---------------------------------------------------------------------------

void CGlyphAtts::AddBBox(CRect* box, const CPoint& origin, const CRect& line, WCHAR c, const CGlyphAtts* other,
                         WCHAR otherChar) const {
    auto glyphBox = [](const CCharAtts& r) { return CRect(r.a, -r.ascent, r.a + int(r.b), r.descent); };
    CRect ink = glyphBox(GetCharAtts(c));
    if (other != nullptr) {
        const CRect otherInk = glyphBox(other->GetCharAtts(otherChar));
        // UnionRect passes over an empty rectangle, so a character without ink does not stretch
        // the box.
        UnionRect(&ink, &ink, &otherInk);
    }
    AddBBox(box, origin, line, ink);
}

void CGlyphAtts::AddBBox(CRect* box, const CPoint& origin, const CRect& line, CRect glyphBox) const {
    if (GetUnderlineType() == 1)
        glyphBox.bottom = std::max(glyphBox.bottom, LONG(m_metrics.underlinePosition + m_metrics.underlineSize));
    if (Get(GlyphAtt::BackColor) != nullptr) {
        // The line is in the same coordinates as origin while glyphBox is relative to it, so
        // origin.y is taken off. The background fills the full height of the line.
        glyphBox.top = std::min(glyphBox.top, LONG(SaturateToInt(std::int64_t(line.top) - origin.y)));
        glyphBox.bottom = std::max(glyphBox.bottom, LONG(SaturateToInt(std::int64_t(line.bottom) - origin.y)));
    }
    if (glyphBox.IsRectEmpty())
        return;
    // Orientation is in tenths of a degree, so 900 is a right angle. As y grows downwards, the
    // matrix turns counterclockwise: the point (10, 0) then lands 10 above the origin.
    const double angle = Get(GlyphInt::Orientation) * std::numbers::pi / 1800.0;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const CSize offset = GetAbsOffset();
    const double ox = origin.x + offset.cx;
    const double oy = origin.y + offset.cy;
    double matrix[2][3] = {{cosA, sinA, ox}, {-sinA, cosA, oy}};
    if (const int shear = Get(GlyphInt::ShearX); shear != 0) {
        // The shear acts after the rotation and adds k times the rotated y to x, so only the first
        // row changes. At 450, k is 1 and an upright point (0, -10) moves to (-10, -10).
        const double k = std::tan(shear * std::numbers::pi / 1800.0);
        matrix[0][0] = cosA - k * sinA;
        matrix[0][1] = sinA + k * cosA;
    }
    // Once turned or sheared, any corner can be the outermost, so all four are added.
    for (const auto& [x, y] : {std::pair{glyphBox.left, glyphBox.top}, std::pair{glyphBox.left, glyphBox.bottom},
                               std::pair{glyphBox.right, glyphBox.top}, std::pair{glyphBox.right, glyphBox.bottom}})
        AddTransformedPoint(box, matrix, int(x), int(y));
}

void CGlyphAtts::AddTransformedPoint(CRect* box, const double matrix[2][3], int x, int y) {
    const double tx = matrix[0][0] * x + matrix[0][1] * y + matrix[0][2];
    const double ty = matrix[1][0] * x + matrix[1][1] * y + matrix[1][2];
    // The box only grows, with fractions rounded outwards: x = 10.2 pulls left to 10 or less and
    // right to 11 or more. The caller's starting box therefore remains part of the result.
    box->left = std::min(box->left, LONG(SaturateToInt(std::floor(tx))));
    box->right = std::max(box->right, LONG(SaturateToInt(std::ceil(tx))));
    box->top = std::min(box->top, LONG(SaturateToInt(std::floor(ty))));
    box->bottom = std::max(box->bottom, LONG(SaturateToInt(std::ceil(ty))));
}

} // namespace Vantri
