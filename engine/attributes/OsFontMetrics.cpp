/*
 * Measures one font through GDI and keeps the answers. Construction reads the font-wide metrics
 * and the default glyphs that MeasureChar later compares against, so ReadMetrics has to finish
 * before any record is made. Kerning pairs, records and substitution tables are filled on first
 * request under the object's lock, each in a short-lived device context. Character lookups pass
 * through two process-wide caches that hold one font's data at a time and are reloaded when an
 * object with another serial asks.
 */
#include "attributes/OsFontMetrics.h"
#include "base/Fonts.h"

#include "attributes/Reports.h"
#include "base/Locks.h"
#include "common/FontUnicodeRanges.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/VantriGsrLookups.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "kernel/Conversion.h"
#include "win/Arithmetic.h"
#include "win/CharClass.h"
#include "win/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Vantri {
using Platform::UNICODERANGE;
using Platform::ZKGetFontUnicodeRanges;

namespace {

constexpr int kSymbolCodePage = 42;
constexpr WCHAR kSymbolBase = 0xF000;
constexpr BYTE kAnsiSpace = 0x20;

// Numbers start at 1, so the initial serial 0 of the two caches matches no object and the first
// request loads them.
ULONGLONG NextSerial() {
    static std::atomic<ULONGLONG> serial{0};
    return ++serial;
}

// The second character fills the high word, so it dominates the order: first 65 and second 86 give
// 65 + 65536 * 86 = 5636161.
DWORD KernKey(const KERNINGPAIR& pair) { return DWORD(pair.wFirst) + 65536u * DWORD(pair.wSecond); }

// The character map of the metrics object that asked last: runs of text in one font load it once.
struct CMapCache {
    ZKCriticalSection lock;
    ZKTrueTypeUnicodeCMap map;
    ULONGLONG serial = 0;

    static CMapCache& Instance() {
        static CMapCache cache;
        return cache;
    }
};

// The Unicode ranges of the metrics object that asked last.
struct CoverageCache {
    ZKCriticalSection lock;
    std::vector<UNICODERANGE> ranges;
    ULONGLONG serial = 0;

    static CoverageCache& Instance() {
        static CoverageCache cache;
        return cache;
    }

    // The first call asks for the count, the second fills the ranges. A failure of either leaves
    // the list empty, and Covers then answers false for every character.
    void Fill(HDC dc) {
        ranges.clear();
        UINT count = 0;
        if (!ZKGetFontUnicodeRanges(nullptr, dc, &count, nullptr) || count == 0)
            return;
        ranges.resize(count);
        if (!ZKGetFontUnicodeRanges(nullptr, dc, &count, ranges.data()))
            count = 0;
        ranges.resize(std::min<std::size_t>(count, ranges.size()));
    }

    bool Covers(WCHAR ch) const {
        for (const UNICODERANGE& range : ranges) {
            // Stopping here relies on ranges in ascending order; an unsorted list would hide later
            // matches.
            if (range.wcFrom > ch)
                return false;
            if (ch <= range.wcTo)
                return true;
        }
        return false;
    }
};

} // namespace

constinit const CRuntimeClass COsFontMetrics::s_runtimeClass =
    MakeRuntimeClass<COsFontMetrics, CObject>("Vantri::COsFontMetrics", NO_SCHEMA, nullptr);

COsFontMetrics::COsFontMetrics(const LOGFONTW& lf) : m_logFont(lf), m_serial(NextSerial()) {
    {
        ZKRecursiveLock lock(&m_lock, true);
        WithDcDo([this](HDC dc) { ReadMetrics(dc); });
    }
    // Sealing comes last, after the plain members are written; what is filled later is mutable and
    // guarded by the lock or atomic.
    MakeImmutable();
}

COsFontMetrics::~COsFontMetrics() {
    if (const CGlyphSubstitutionRules* rules = m_openTypeRules.load(std::memory_order_acquire))
        rules->Release();
    if (const CVantriGsrLookups* lookups = m_vantriGsrLookups.load(std::memory_order_acquire))
        lookups->Release();
}

// The order matters: the default glyph is looked up from tmDefaultChar, and the ANSI default glyph
// from the byte that GetTextMetricsA gives.
void COsFontMetrics::ReadMetrics(HDC dc) {
    const UINT needed = Platform::GetOutlineTextMetricsW(dc, 0, nullptr);
    // Cleared, so tmLastChar and otmAscent read 0 unless the call filled them.
    m_otmBuffer.assign(std::max<std::size_t>(needed, sizeof(OUTLINETEXTMETRICW)), 0);
    const UINT got = Platform::GetOutlineTextMetricsW(dc, UINT(m_otmBuffer.size()),
                                                      reinterpret_cast<OUTLINETEXTMETRICW*>(m_otmBuffer.data()));
    std::memcpy(&m_otm, m_otmBuffer.data(), sizeof(m_otm));
    // A call that succeeds is still rejected when the ascent is negative or the last character is
    // 0; the plain text metrics then replace that part of the structure.
    m_gotOtm = got != 0 && m_otm.otmAscent >= 0 && m_otm.otmTextMetrics.tmLastChar != 0;
    if (!m_gotOtm) {
        m_otm.otmTextMetrics = TEXTMETRICW{};
        Platform::GetTextMetricsW(dc, &m_otm.otmTextMetrics);
    }
    const TEXTMETRICW& tm = m_otm.otmTextMetrics;
    m_codePage = ZKFont::CharsetToCodePage(tm.tmCharSet);
    m_defaultGlyph = WORD(GlyphIndexOf(dc, tm.tmDefaultChar));
    TEXTMETRICA narrow{};
    if (Platform::GetTextMetricsA(dc, &narrow)) {
        m_ansiDefaultChar = narrow.tmDefaultChar;
        m_ansiBreakChar = narrow.tmBreakChar;
    }
    m_ansiDefaultGlyph = WORD(AnsiGlyphIndexOf(dc, m_ansiDefaultChar));
}

bool COsFontMetrics::IsSameFont(const LOGFONTW& lf) const {
    return std::memcmp(&m_logFont, &lf, sizeof(LOGFONTW)) == 0;
}

const COsFontMetrics* COsFontMetrics::GetImmutable() const {
    return static_cast<const COsFontMetrics*>(BaseGetImmutable());
}

int COsFontMetrics::GetCharHeight() const {
    return GetTextMetricsW().tmHeight - GetTextMetricsW().tmInternalLeading;
}

// ---- Kerning ----

void COsFontMetrics::GetKernPairs() const {
    ZKRecursiveLock lock(&m_lock, true);
    if (m_kernFetched)
        return;
    // Set before fetching, so a font without pairs is not asked again.
    m_kernFetched = true;
    WithDcDo([this](HDC dc) {
        const DWORD count = GetKerningPairsW(dc, 0, nullptr);
        if (count == 0)
            return;
        m_kernPairs.resize(count);
        const DWORD got = GetKerningPairsW(dc, count, m_kernPairs.data());
        // The second call may deliver fewer pairs than were announced; the unfilled tail is cut
        // off before sorting.
        m_kernPairs.resize(std::min<std::size_t>(got, m_kernPairs.size()));
    });
    // Stable, so entries for the same two characters keep the order in which the font listed them.
    std::stable_sort(m_kernPairs.begin(), m_kernPairs.end(),
                     [](const KERNINGPAIR& a, const KERNINGPAIR& b) { return KernKey(a) < KernKey(b); });
}

void COsFontMetrics::GetKernPairs(std::vector<KERNINGPAIR>* pairs, double scale) const {
    ZKRecursiveLock lock(&m_lock, true);
    if (!(scale == m_kernScale)) {
        m_kernScale = scale;
        GetKernPairs();
        m_scaledKernPairs.clear();
        for (const KERNINGPAIR& raw : m_kernPairs) {
            // A raw amount of 1 at scale 0.25 gives 0.25, which rounds to 0, so that pair is left
            // out.
            const INT amount = RoundHalfUpToInt(double(raw.iKernAmount) * scale);
            if (amount != 0)
                m_scaledKernPairs.push_back(KERNINGPAIR{raw.wFirst, raw.wSecond, amount});
        }
    }
    if (pairs != nullptr)
        *pairs = m_scaledKernPairs;
}

// ---- Records ----

const CCharAtts* COsFontMetrics::GetCharAtts(WCHAR ch) const {
    ZKRecursiveLock lock(&m_lock, true);
    if (ch < 256) {
        if (!m_lowChars) {
            // All 256 records are measured in one context and the table is installed only when
            // complete, so a pointer handed out never refers to a half-filled table.
            auto records = std::make_unique<std::array<CCharAtts, 256>>();
            WithDcDo([&](HDC dc) {
                for (int i = 0; i < 256; ++i) {
                    CCharAtts& record = (*records)[std::size_t(i)];
                    record = CCharAtts{};
                    record.character = WCHAR(i);
                    MeasureChar(dc, record);
                }
            });
            m_lowChars = std::move(records);
        }
        return &(*m_lowChars)[ch];
    }
    const auto known = m_highChars.find(ch);
    if (known != m_highChars.end())
        return &known->second;
    CCharAtts record;
    record.character = ch;
    WithDcDo([&](HDC dc) { MeasureChar(dc, record); });
    return &m_highChars.emplace(ch, record).first->second;
}

const CCharAtts* COsFontMetrics::GetCharAttsByIndex(int glyphIndex) const {
    ZKRecursiveLock lock(&m_lock, true);
    const auto known = m_glyphRecords.find(glyphIndex);
    if (known != m_glyphRecords.end())
        return &known->second;
    CCharAtts record;
    record.glyphIndex = UINT(glyphIndex);
    record.source = CCharAtts::c_unicode;
    // Character 0 is passed because only the glyph is known. It is not white space, so a blank
    // glyph asked for by index keeps its measured ascent and descent, unlike a space asked for by
    // character.
    WithDcDo([&](HDC dc) { MeasureUnicode(dc, record, UINT(glyphIndex), 0); });
    return &m_glyphRecords.emplace(glyphIndex, record).first->second;
}

// Tries three sources in turn: the font's own glyph by Unicode, the ANSI byte of a symbol font,
// and last the character code itself. The record's source field tells which one was used.
void COsFontMetrics::MeasureChar(HDC dc, CCharAtts& record) const {
    ZKRecursiveLock lock(&m_lock, true);
    const WCHAR ch = record.character;
    const UINT glyph = GlyphIndexOf(dc, ch);
    const auto byUnicode = [&] {
        record.glyphIndex = glyph;
        record.source = CCharAtts::c_unicode;
        MeasureUnicode(dc, record, glyph, ch);
    };
    // Without a character map the coverage ranges decide. With one, glyph 0 and the default glyph
    // both count as missing.
    const bool hasOwnGlyph = glyph == CCharAtts::c_noGlyph ? Covers(dc, ch) : glyph != 0 && glyph != m_defaultGlyph;
    // The default character maps to the default glyph by definition, so the test above would call
    // it missing; it is let through here.
    if (hasOwnGlyph || ch == GetTextMetricsW().tmDefaultChar) {
        byUnicode();
        return;
    }
    BYTE ansi = 0;
    if (GetAnsiByte(dc, ch, ansi)) {
        const UINT ansiGlyph = AnsiGlyphIndexOf(dc, ansi);
        // An ANSI default glyph means the byte is missing too, unless the byte is itself the
        // default or break character.
        if (ansiGlyph != m_ansiDefaultGlyph || ansi == m_ansiDefaultChar || ansi == m_ansiBreakChar) {
            record.glyphIndex = ansiGlyph;
            record.source = CCharAtts::c_ansi;
            MeasureAnsi(dc, record, ansi);
            return;
        }
    }
    record.glyphIndex = glyph;
    record.source = CCharAtts::c_fallback;
    // Passing c_noGlyph makes GDI measure by character code, while the record still keeps the
    // glyph found by the map.
    MeasureUnicode(dc, record, CCharAtts::c_noGlyph, ch);
}

bool COsFontMetrics::GetAnsiByte(HDC dc, WCHAR ch, BYTE& ansi) const {
    // Symbol fonts place their characters from 0xF000 up: 0x41 is accepted only if the font covers
    // 0xF041.
    if (m_codePage != kSymbolCodePage || ch >= 0xFF || !Covers(dc, WCHAR(kSymbolBase + ch)))
        return false;
    char bytes[3] = {};
    const int count = Kernel::FragileWideCharToMultiByte(UINT(m_codePage), &ch, 1, bytes, int(sizeof(bytes)));
    if (count > 1)
        return false;
    // When the conversion yields nothing, the character serves as its own byte; it fits because
    // values from 0xFF up were refused above.
    ansi = count == 1 ? BYTE(bytes[0]) : BYTE(ch);
    return true;
}

void COsFontMetrics::MeasureUnicode(HDC dc, CCharAtts& record, UINT glyphIndex, WCHAR ch) const {
    GLYPHMETRICS gm{};
    const MAT2 identity = IdentityMat2();
    const bool byIndex = glyphIndex < CCharAtts::c_noGlyph;
    const UINT code = byIndex ? glyphIndex : UINT(ch);
    const UINT format = byIndex ? GGO_METRICS | GGO_GLYPH_INDEX : GGO_METRICS;
    const DWORD result = GetGlyphOutlineW(dc, code, format, &gm, 0, nullptr, &identity);
    const TEXTMETRICW& tm = GetTextMetricsW();
    if (result != GDI_ERROR) {
        // The three widths add up to the advance: origin x 1, box width 8 and cell 10 give a = 1,
        // b = 8, c = 1. With origin y 12 and box height 15, ascent is 13 and descent 3.
        record.a = gm.gmptGlyphOrigin.x;
        record.b = gm.gmBlackBoxX;
        record.c = INT(gm.gmCellIncX) - INT(gm.gmBlackBoxX) - gm.gmptGlyphOrigin.x;
        record.ascent = gm.gmptGlyphOrigin.y + 1;
        record.descent = INT(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y;
    } else {
        INT width = 0;
        record.a = 0;
        record.c = 0;
        // Without an outline the whole advance goes into b, with the average character width as
        // the last resort.
        record.b = UINT(GetCharWidthW(dc, ch, ch, &width) ? width : tm.tmAveCharWidth);
        record.ascent = tm.tmAscent;
        record.descent = tm.tmDescent;
    }
    // White space keeps its widths but adds nothing to the line's height, even when the branch
    // above took the font's full ascent and descent.
    if (Platform::iswspace(ch)) {
        record.ascent = 0;
        record.descent = 0;
    }
}

void COsFontMetrics::MeasureAnsi(HDC dc, CCharAtts& record, BYTE ansi) const {
    ABC abc{};
    INT width = 0;
    const bool gotAbc = GetCharABCWidthsA(dc, ansi, ansi, &abc) != FALSE;
    const bool gotWidth = GetCharWidthA(dc, ansi, ansi, &width) != FALSE;
    // A width that disagrees with the ABC widths wins over them.
    record.a = 0;
    record.c = 0;
    // With ABC widths 1, 8 and 1 a plain width of 10 agrees and all three are kept; a plain width
    // of 12 gives b = 12 with a and c at 0.
    if (gotAbc && (!gotWidth || width == abc.abcA + INT(abc.abcB) + abc.abcC)) {
        record.a = abc.abcA;
        record.b = abc.abcB;
        record.c = abc.abcC;
    } else {
        record.b = UINT(gotWidth ? width : GetTextMetricsW().tmAveCharWidth);
    }
    record.ascent = 0;
    record.descent = 0;
    // A space needs no outline; its ascent and descent stay 0, as they also do when the outline
    // call below fails.
    if (ansi == kAnsiSpace)
        return;
    GLYPHMETRICS gm{};
    const MAT2 identity = IdentityMat2();
    if (GetGlyphOutlineA(dc, ansi, GGO_METRICS, &gm, 0, nullptr, &identity) != GDI_ERROR) {
        record.ascent = gm.gmptGlyphOrigin.y + 1;
        record.descent = INT(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y;
    }
}

// ---- Process-wide lookups ----

UINT COsFontMetrics::GlyphIndexOf(HDC dc, WCHAR ch) const {
    CMapCache& cache = CMapCache::Instance();
    // Held through the lookup as well as the load, since another metrics object could otherwise
    // replace the map in between.
    ZKRecursiveLock lock(&cache.lock, true);
    if (cache.serial != m_serial) {
        // Recorded before loading, so a font without a usable table is not reloaded for every
        // character; HasTable then turns each lookup into c_noGlyph.
        cache.serial = m_serial;
        cache.map.Load(dc);
    }
    return cache.map.HasTable() ? cache.map.GetGlyphIndex(ch) : CCharAtts::c_noGlyph;
}

// Lets GDI place a one-byte string and reads the glyph it chose from the single result slot.
UINT COsFontMetrics::AnsiGlyphIndexOf(HDC dc, BYTE ansi) const {
    const char text = char(ansi);
    WCHAR glyph = WCHAR(CCharAtts::c_noGlyph);
    GCP_RESULTSA results{};
    results.lStructSize = sizeof(results);
    results.lpGlyphs = &glyph;
    results.nGlyphs = 1;
    if (GetCharacterPlacementA(dc, &text, 1, 0, &results, 0) == 0)
        return CCharAtts::c_noGlyph;
    return glyph;
}

bool COsFontMetrics::Covers(HDC dc, WCHAR ch) const {
    CoverageCache& cache = CoverageCache::Instance();
    // The ranges belong to whichever object asked last, so the refill and the search share one
    // hold of the lock.
    ZKRecursiveLock lock(&cache.lock, true);
    if (cache.serial != m_serial) {
        cache.serial = m_serial;
        cache.Fill(dc);
    }
    return cache.Covers(ch);
}

// ---- Substitution seams ----

const CGlyphSubstitutionRules* COsFontMetrics::GetOpenTypeRules() const {
    // The acquire load pairs with the release store in MakeOpenTypeRules, so a thread that sees
    // the pointer also sees the finished rules without locking.
    if (const CGlyphSubstitutionRules* rules = m_openTypeRules.load(std::memory_order_acquire))
        return rules;
    return MakeOpenTypeRules();
}

// Tested again under the lock: another thread may have made them meanwhile.
const CGlyphSubstitutionRules* COsFontMetrics::MakeOpenTypeRules() const {
    ZKRecursiveLock lock(&m_lock, true);
    if (const CGlyphSubstitutionRules* rules = m_openTypeRules.load(std::memory_order_relaxed))
        return rules;
    const CGlyphSubstitutionRules* rules = WithDcDo([&](HDC dc) { return new CGlyphSubstitutionRules(dc, m_logFont); });
    // The object's own reference is taken before publishing; the destructor gives it back. Callers
    // get a plain pointer that is good while this object lives.
    rules->AddRef();
    m_openTypeRules.store(rules, std::memory_order_release);
    return rules;
}

const CVantriGsrLookups* COsFontMetrics::GetVantriGsrLookups() const {
    if (const CVantriGsrLookups* lookups = m_vantriGsrLookups.load(std::memory_order_acquire))
        return lookups;
    return MakeVantriGsrLookups();
}

const CVantriGsrLookups* COsFontMetrics::MakeVantriGsrLookups() const {
    ZKRecursiveLock lock(&m_lock, true);
    if (const CVantriGsrLookups* lookups = m_vantriGsrLookups.load(std::memory_order_relaxed))
        return lookups;
    // Built, referenced and published in the same order as the OpenType rules, under the same
    // lock.
    const CVantriGsrLookups* lookups = WithDcDo([&](HDC dc) { return new CVantriGsrLookups(dc, m_logFont); });
    lookups->AddRef();
    m_vantriGsrLookups.store(lookups, std::memory_order_release);
    return lookups;
}

// ---- Immutable value ----

std::size_t COsFontMetrics::Measure() const {
    ZKRecursiveLock lock(&m_lock, true);
    // An estimate of a map node: the record plus four pointers' worth of links and bookkeeping.
    // The substitution tables are not counted.
    constexpr std::size_t node = sizeof(CCharAtts) + 4 * sizeof(void*);
    return m_otmBuffer.capacity() + (m_kernPairs.capacity() + m_scaledKernPairs.capacity()) * sizeof(KERNINGPAIR) +
           (m_lowChars ? sizeof(*m_lowChars) : 0) + (m_highChars.size() + m_glyphRecords.size()) * node;
}

Kernel::CIsImmutable* COsFontMetrics::BaseGetMutable() const {
    Verify(false, c_osFontMetricsNotMutable);
    return nullptr;
}

void COsFontMetrics::Serialize(CArchive&) {}

} // namespace Vantri
