// COsFontMetrics: what the measuring layer (win/Gdi.h) says about one font description: its
// outline or text metrics, the code page of its character set, its kerning pairs and the
// records of the characters and glyph indexes asked for. Everything is measured once, in a fresh
// measuring context, and kept; the object is shared through COsFontMetricsManager.
//
// Locks: each object has its own (recursive), taken by construction, by both GetKernPairs and
// by every record it measures. Under it the object takes the process-wide character-map and
// coverage caches' locks, one at a time, and those take nothing but the font services' own
// last lock. The caches know the object by its serial number, never by its address.
#pragma once

#include "attributes/CharAtts.h"
#include "base/Fonts.h"
#include "base/Locks.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/Types.h"
#include "kernel/IsImmutable.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Vantri {

// Made from a font's GSUB table and by the engine itself.
class CGlyphSubstitutionRules;
class CVantriGsrLookups;

class COsFontMetrics : public CObject, public Kernel::CIsImmutable {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Copies the description, measures the outline or text metrics at once and seals itself.
    explicit COsFontMetrics(const LOGFONTW& lf);
    COsFontMetrics(const COsFontMetrics&) = delete;
    COsFontMetrics& operator=(const COsFontMetrics&) = delete;

    // All 92 bytes equal, the bytes after the face name's terminator included.
    bool IsSameFont(const LOGFONTW& lf) const;
    bool operator==(const COsFontMetrics& other) const { return IsSameFont(other.m_logFont); }
    bool operator!=(const COsFontMetrics& other) const { return !(*this == other); }
    const COsFontMetrics* GetImmutable() const;

    const LOGFONTW& GetLogFont() const { return m_logFont; }
    bool GotOtm() const { return m_gotOtm; }
    // Meaningful beyond its text metrics only when GotOtm.
    const OUTLINETEXTMETRICW& GetOutlineTextMetricsW() const { return m_otm; }
    const TEXTMETRICW& GetTextMetricsW() const { return m_otm.otmTextMetrics; }
    // tmHeight - tmInternalLeading.
    int GetCharHeight() const;
    int GetCodePage() const { return m_codePage; }

    // The raw kerning pairs, sorted by second and then first character; valid after
    // GetKernPairs().
    using KernIterator = std::vector<KERNINGPAIR>::const_iterator;
    KernIterator kern_begin() const { return m_kernPairs.begin(); }
    KernIterator kern_end() const { return m_kernPairs.end(); }
    std::size_t kern_size() const { return m_kernPairs.size(); }
    bool kern_empty() const { return m_kernPairs.empty(); }
    // Fetches the raw pairs, once.
    void GetKernPairs() const;
    // The pairs with their amounts times the scale, rounded half up, those that become 0 left
    // out; rebuilt only when another scale is asked for (a NaN scale always is another).
    void GetKernPairs(std::vector<KERNINGPAIR>* pairs, double scale) const;

    // The record of a character or a glyph index, measured on first use. Records never move or
    // change once made, so the answer stays valid while the object lives; the object's lock is
    // taken inside, and callers that read several records hold it around them.
    const CCharAtts* GetCharAtts(WCHAR ch) const;
    const CCharAtts* GetCharAttsByIndex(int glyphIndex) const;
    ZKCriticalSection* GetCriticalSection() const { return &m_lock; }

    // The font's GSUB rules, made once on first use under the object's lock from WithDcDo's
    // context and held by one reference; read-only afterwards, so other threads read them
    // without the lock. The engine's own ligature and fraction lookups: the same.
    const CGlyphSubstitutionRules* GetOpenTypeRules() const;
    const CVantriGsrLookups* GetVantriGsrLookups() const;

    // Runs f(HDC) in a new memory context with the font selected; the context and the font are
    // gone afterwards, so nothing is kept between measurements.
    template <class F>
    decltype(auto) WithDcDo(F&& f) const {
        const ZKFontDC context(m_logFont);
        return f(context.GetDC());
    }

    // Never reused within the process; names the object in process-wide caches.
    ULONGLONG GetSerial() const { return m_serial; }

    std::size_t Measure() const override;
    // Metrics objects are never copied: the check fails and the answer is null.
    CIsImmutable* BaseGetMutable() const override;
    void Serialize(CArchive& ar) override;

protected:
    ~COsFontMetrics() override;

private:
    void ReadMetrics(HDC dc);
    void MeasureChar(HDC dc, CCharAtts& record) const;
    void MeasureUnicode(HDC dc, CCharAtts& record, UINT glyphIndex, WCHAR ch) const;
    void MeasureAnsi(HDC dc, CCharAtts& record, BYTE ansi) const;
    // The byte a symbol font's character is measured under; none to fall back.
    bool GetAnsiByte(HDC dc, WCHAR ch, BYTE& ansi) const;
    UINT GlyphIndexOf(HDC dc, WCHAR ch) const;
    UINT AnsiGlyphIndexOf(HDC dc, BYTE ansi) const;
    bool Covers(HDC dc, WCHAR ch) const;
    const CGlyphSubstitutionRules* MakeOpenTypeRules() const;
    const CVantriGsrLookups* MakeVantriGsrLookups() const;

    const LOGFONTW m_logFont;
    const ULONGLONG m_serial;
    mutable ZKCriticalSection m_lock;
    bool m_gotOtm = false;
    mutable bool m_kernFetched = false;
    // As GDI filled it (at least 216 bytes: the structure, then the names); m_otm is its head.
    std::vector<BYTE> m_otmBuffer;
    OUTLINETEXTMETRICW m_otm{};
    mutable std::vector<KERNINGPAIR> m_kernPairs;
    mutable std::vector<KERNINGPAIR> m_scaledKernPairs;
    mutable double m_kernScale = -1.0;
    mutable std::unique_ptr<std::array<CCharAtts, 256>> m_lowChars;
    // Node-based, so records keep their place as others are added.
    mutable std::map<WCHAR, CCharAtts> m_highChars;
    mutable std::map<int, CCharAtts> m_glyphRecords;
    WORD m_defaultGlyph = WORD(CCharAtts::c_noGlyph);
    WORD m_ansiDefaultGlyph = WORD(CCharAtts::c_noGlyph);
    BYTE m_ansiDefaultChar = 0;
    BYTE m_ansiBreakChar = 0;
    int m_codePage = -1;
    // Published with release once complete; the object holds one reference.
    mutable std::atomic<const CGlyphSubstitutionRules*> m_openTypeRules{nullptr};
    mutable std::atomic<const CVantriGsrLookups*> m_vantriGsrLookups{nullptr};
};

} // namespace Vantri
