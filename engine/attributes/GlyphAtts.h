// CGlyphAtts: the shared, immutable character formatting of a run of glyphs. Its value is a style
// sheet (by address), the paragraph style name and a character delta naming the character style;
// from it the set resolves the complete character values once, when it is made immutable.
//
// Equal sets are one instance in the character-attributes pool, so most comparisons are pointer
// comparisons; every change of formatting goes through ApplyToCopy and friends.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "attributes/CharAtts.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/OsFontMetrics.h"
#include "base/Fonts.h"
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"
#include "kernel/ValuePtr.h"
#include "model/ClientData.h"

#include <boost/operators.hpp>

#include <array>
#include <memory>
#include <vector>

namespace Vantri {

class CGlyph;
class CGlyphSubstitutionRules;
class CGsrLookups;
class CStyleSheet;
}
namespace Platform {
class ZKFontMap;
}
namespace Vantri {
using Platform::ZKFontMap;

class CGlyphAtts : public ZKObject,
                   public Kernel::CIsImmutable,
                   public CClientData,
                   public Kernel::CCachedHash,
                   private boost::equality_comparable<CGlyphAtts> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // Mutable; holds the given delta itself.
    explicit CGlyphAtts(CGlyphAttsDelta* delta = nullptr);

    // Mutable, count 0, with the source's value; recycled from the pool when it can be.
    static CGlyphAtts* Make(const CGlyphAtts& source);
    static void Free(Kernel::CPtr<CGlyphAtts>* atts);
    static void FlushCacheAll(const CStyleSheet* sheet);
    static void OnDeleteStyleSheet(const CStyleSheet* sheet);

    CGlyphAtts* GetMutable() const { return static_cast<CGlyphAtts*>(BaseGetMutable()); }
    Kernel::CValuePtr<CGlyphAtts> GetShared() const { return BaseGetShared(); }
    const CGlyphAtts* GetImmutable() const { return static_cast<const CGlyphAtts*>(BaseGetImmutable()); }

    void MakeImmutable() override;
    CIsImmutable* BaseGetMutable() const override;
    void RecycleToMutable() override;

    // ---- changing a mutable set --------------------------------------------------------------
    virtual void SetStyleSheet(const CStyleSheet* sheet);
    // Keeps the hash and the resolved values: used on shared sets whose style sheet goes away.
    virtual void ClearStyleSheet() const { m_styleSheet = nullptr; }
    virtual void SetParaStyleName(const CString& name);
    virtual void SetDelta(const CGlyphAttsDelta* delta);
    virtual void ApplyDelta(const CGlyphAttsDelta* delta, bool keepHeight);
    virtual void RemoveDelta(const CGlyphAttsDelta* delta);
    // Keeps only what differs from the styles.
    virtual void RemoveRedundantDeltas();
    virtual void RemoveRedundantDeltas(const CGlyphAttsFlat* flat);
    void Set(GlyphBool::Type type, bool value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }
    void Set(GlyphInt::Type type, int value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }
    void Set(GlyphFloat::Type type, double value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }
    void Set(GlyphString::Type type, const CString& value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }
    void Set(GlyphAtt::Type type, const CAtt* value) {
        OwnDelta()->Add(type, value);
        ResetHash();
    }
    void ScaleBy(double horizontal, double vertical);
    // Sizes rounded to even; relative widths and offsets only when the factors differ.
    virtual Kernel::CPtr<CGlyphAttsDelta> MakeScaleDelta(double horizontal, double vertical) const;

    // ---- deriving shared sets -----------------------------------------------------------------
    Kernel::CValuePtr<CGlyphAtts> ApplyToCopy(const CGlyphAttsDelta* delta, bool keepHeight = false,
                                              bool removeRedundant = false) const;
    Kernel::CValuePtr<CGlyphAtts> RemoveFromCopy(const CGlyphAttsDelta* delta) const;
    Kernel::CValuePtr<CGlyphAtts> GetWithStyleSheet(const CStyleSheet* sheet) const;
    Kernel::CValuePtr<CGlyphAtts> GetWithParaStyle(const CString& name, bool removeRedundant) const;
    // What text typed after this run gets: after a placeholder, the character style it is based on.
    Kernel::CValuePtr<CGlyphAtts> GetFollowingAtts() const;
    // Whether GetFollowingAtts answers this very set: it is no placeholder's.
    bool FollowsItself() const;

    // ---- value ------------------------------------------------------------------------------
    bool operator==(const CGlyphAtts& other) const;
    bool IsStyleOnly() const;
    const CStyleSheet* GetStyleSheet() const { return m_styleSheet; }
    const CGlyphAttsDelta* GetDelta() const { return m_delta.get(); }
    const CString& GetParaStyleName() const { return m_paraStyleName; }
    ZKFontMap* GetFontMap() const;

    // ---- resolved values (valid once immutable) -------------------------------------------------
    const CGlyphAttsFlat& GetCache() const { return m_cache; }
    bool Get(GlyphBool::Type type) const { return m_cache.Get(type); }
    int Get(GlyphInt::Type type) const { return m_cache.Get(type); }
    double Get(GlyphFloat::Type type) const { return m_cache.Get(type); }
    const CString& Get(GlyphString::Type type) const { return m_cache.Get(type); }
    const CAtt* Get(GlyphAtt::Type type) const { return m_cache.Get(type); }
    Width::Type GetWidthType() const { return m_cache.GetWidthType(); }
    Underline::Type GetUnderlineType() const { return m_cache.GetUnderlineType(); }
    SuperSub::Type GetSuperSubType() const { return m_cache.GetSuperSubType(); }
    LanguageCode::Type GetLanguageCode() const { return m_cache.GetLanguageCode(); }
    SpellStatus::Type GetSpellStatus() const { return m_cache.GetSpellStatus(); }
    const CHyperLinkAtt* GetHyperLinkAtt() const { return m_cache.GetHyperLinkAtt(); }
    const CColorAtt* GetForeColorAtt() const { return m_cache.GetForeColorAtt(); }
    const CColorAtt* GetBackColorAtt() const { return m_cache.GetBackColorAtt(); }
    COLORREF GetForeColorValue() const { return m_cache.GetForeColorValue(); }
    COLORREF GetBackColorValue() const { return m_cache.GetBackColorValue(); }
    int GetLetterSpace() const { return m_cache.GetLetterSpace(); }
    double GetRelLetterSpace() const { return m_cache.GetRelLetterSpace(); }
    int GetAbsWidth() const { return m_cache.GetAbsWidth(); }
    CSize GetAbsOffset() const { return m_cache.GetAbsOffset(); }
    double GetRelWidth() const;

    // ---- persistence: the style sheet and the paragraph style name are context -----------------
    // Schema 11 (10 has no PANOSE).
    void Serialize(CArchive& ar) override;
    static void SerializeWithContext(CArchive& ar, Kernel::CValuePtr<CGlyphAtts>& atts);
    // The set read, bound to its context on first delivery, as its shared instance.
    static Kernel::CValuePtr<CGlyphAtts> Load(CArchive& ar, const CStyleSheet* sheet, const CString& paraStyleName);
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    // The set under "atts" with its style sheet and paragraph style name beside it. Reading answers
    // false, leaving the pointer, when the node holds no set; otherwise the shared instance.
    static bool GetPropertiesWithContext(IClassProperty* node, const Kernel::CValuePtr<CGlyphAtts>& atts);
    static bool SetPropertiesWithContext(IClassProperty* node, Kernel::CValuePtr<CGlyphAtts>& atts);

    // Resolves again in place, measurements included; value and hash stay.
    virtual void FlushCache() const;
    void UpdateCache() const;

    // ---- measurements (valid once immutable), in the units of Height -------------------------
    int GetAscent() const { return m_metrics.ascent; }
    int GetDescent() const { return m_metrics.descent; }
    int GetInternalLeading() const { return m_metrics.internalLeading; }
    int GetExternalLeading() const { return m_metrics.externalLeading; }
    int GetAverageWidth() const { return m_metrics.averageWidth; }
    int GetUnderscoreSize() const { return m_metrics.underlineSize; }
    int GetUnderscorePosition() const { return m_metrics.underlinePosition; }
    int GetStrikeoutSize() const { return m_metrics.strikeoutSize; }
    int GetStrikeoutPosition() const { return m_metrics.strikeoutPosition; }
    int GetCodePage() const { return m_metrics.codePage; }
    WCHAR GetDefaultChar() const { return m_metrics.defaultChar; }
    double GetTotalSlope() const { return m_metrics.totalSlope; }
    bool HasBBoxLogic() const { return m_metrics.hasBBoxLogic; }
    bool CanKern() const { return m_metrics.canKern; }
    const PANOSE& GetPanose() const { return m_panose; }
    int GetEffectiveWidth() const { return m_metrics.effectiveWidth; }
    int GetEffectiveHeight() const { return m_metrics.effectiveHeight; }
    int GetTotalExternalLeading() const { return m_metrics.externalLeading + Get(GlyphInt::Advance); }
    int GetIdealLeading() const { return m_metrics.externalLeading + m_metrics.descent + m_metrics.ascent; }
    int GetTotalAdvance() const { return m_metrics.baselineOffset + Get(GlyphInt::Advance); }
    int GetTotalNegativeAdvance() const { return GetTotalAdvance() < 1 ? GetTotalAdvance() : 0; }
    int GetTotalPositiveAdvance() const { return GetTotalAdvance() >= 0 ? GetTotalAdvance() : 0; }

    // Records are handed out by value: the vectors behind them grow on first use.
    // Latin-1 from the set's own table, inline: composition asks it of every glyph.
    CCharAtts GetCharAtts(WCHAR c) const { return CharRecord(c); }
    CCharAtts GetCharAttsByIndex(int glyphIndex) const;
    // The set's ascent and descent, or the glyph's own when its metrics count for the line.
    int GetAscent(const CGlyph* glyph) const;
    int GetDescent(const CGlyph* glyph) const;
    int GetAscent(WCHAR c) const { return CharRecord(c).ascent; }
    int GetDescent(WCHAR c) const { return CharRecord(c).descent; }
    ABC GetABCWidths(WCHAR c) const { return CharRecord(c).GetABC(); }
    bool CanKern(WCHAR c) const { return m_metrics.canKern && (c >= 256 || (m_kernTable && (*m_kernTable)[c] != 0)); }
    int GetKern(WCHAR c, const CGlyphAtts* next, WCHAR nextChar) const;
    int GetOpticalOutdent(WCHAR c, int extra) const;

    double GetSmallCapsScale() const;
    bool IsCaps(bool allCapsOnly) const;
    // Whether the font's substitution lookups hold the feature (tag in memory order, 'smcp'
    // as 0x706D6373).
    virtual bool LookupsContain(DWORD featureTag) const;
    // The substitution lookups the set switches on; complete once the set is measured.
    const CGsrLookups* GetGsrLookups() const { return m_gsrLookups.get(); }
    // The substitution rules of the font this set is measured in; they belong to its metrics
    // object, which the metrics manager keeps.
    const CGlyphSubstitutionRules* GetOpenTypeRules() const;

    virtual void AddBBox(CRect* box, const CPoint& origin, const CRect& line, WCHAR c, const CGlyphAtts* other,
                         WCHAR otherChar) const;
    void AddBBox(CRect* box, const CPoint& origin, const CRect& line, CRect glyphBox) const;

    virtual void FillLogFont(LOGFONTW* lf, bool smallCaps) const;
    virtual void FillLogFontMapped(LOGFONTW* lf) const;
    bool IsSameFont(const CGlyphAtts* other) const;

protected:
    CGlyphAtts(const CGlyphAtts& other);
    ~CGlyphAtts() override;

    virtual Kernel::CValuePtr<CGlyphAtts> BaseGetShared() const;
    virtual CGlyphAtts& operator=(const CGlyphAtts& source);
    virtual void UpdateCache(CGlyphAttsFlat* flat) const;
    virtual void ApplyTargetPrecision(CGlyphAttsFlat* flat) const;

    DWORD GetUncachedHash() const override;

    virtual void FillLogFont(LOGFONTW* lf, int height, int width) const;
    virtual void FillLogFont(LOGFONTW* lf, double scale) const;
    virtual void FillLogFontMapped(LOGFONTW* lf, double scale) const;
    Kernel::CValuePtr<COsFontMetrics> GetFontMetrics(double scale) const;
    virtual double GetScale() const;
    virtual void UpdatePanose() const;
    virtual void UpdateMetrics() const;
    virtual void UpdateSquareWidth() const;
    virtual void UpdateSuperSubMetrics() const;
    virtual void UpdateFinalMetrics() const;
    virtual void UpdateTextMetrics(const COsFontMetrics& metrics, double scale) const;
    virtual void UpdateCodePage(const COsFontMetrics& metrics) const;
    virtual void UpdateCharAtts(const COsFontMetrics& metrics, double scale) const;
    virtual void UpdateKernPairs(const COsFontMetrics& metrics, double scale) const;
    virtual void UpdateGsrLookups(const COsFontMetrics& metrics) const;
    virtual void UpdateBBoxLogic() const;
    virtual void GetCharAttsUncached(const COsFontMetrics& metrics, WCHAR first, WCHAR end, CCharAtts* out,
                                     double scale) const;
    virtual void GetCharAttsUncached(CCharAtts* out, WCHAR c) const;
    virtual void GetCharAttsUncached(CCharAtts* out, const CCharAtts* source, double scale) const;
    virtual bool GetSpecialCharAttsUncached(CCharAtts* out, const CCharAtts* source) const;
    bool IsApplyCaps() const;
    int GetAppliedSuperSubType() const;
    bool CanKernWith(const CGlyphAtts* other) const;
    int GetEmWidth() const { return GetAbsWidth(); }
    void SetHasBBoxLogic(bool has) const { m_metrics.hasBBoxLogic = has; }
    static void AddTransformedPoint(CRect* box, const double matrix[2][3], int x, int y);

private:
    struct Metrics {
        int effectiveWidth = 0;
        int effectiveHeight = 0;
        int averageWidth = 0;
        int ascent = 0;
        int descent = 0;
        int internalLeading = 0;
        int externalLeading = 0;
        int underlineSize = 0;
        int underlinePosition = 0;
        int strikeoutSize = 0;
        int strikeoutPosition = 0;
        int baselineOffset = 0;
        int codePage = 0;
        WCHAR defaultChar = 0;
        bool canKern = false;
        bool hasBBoxLogic = false;
        double totalSlope = 0.0;
    };

    void ClearMeasurements() const;
    WCHAR ToUpper(WCHAR c) const;

    CGlyphAttsDelta* OwnDelta();
    // A set just read: its context and the default character style when its delta names none;
    // BindToContext makes it immutable too.
    void BindContext(const CStyleSheet* sheet, const CString& paraStyleName);
    void BindToContext(const CStyleSheet* sheet, const CString& paraStyleName);
    const CString& GetStyleName() const;

    // The record itself, valid until the next character beyond Latin-1 is measured: the callers
    // read it at once, and a pointer chosen between the two tables keeps the values in registers.
    const CCharAtts& CharRecord(WCHAR c) const { return c < 256 ? m_charAtts[c] : WideCharRecord(c); }
    const CCharAtts& WideCharRecord(WCHAR c) const;

    mutable const CStyleSheet* m_styleSheet = nullptr;
    Kernel::CPtr<CGlyphAttsDelta> m_delta;
    CString m_paraStyleName;
    mutable CGlyphAttsFlat m_cache;
    mutable bool m_gotCache = false;
    mutable Metrics m_metrics;
    mutable std::array<CCharAtts, 256> m_charAtts{};
    mutable std::vector<CCharAtts> m_wideCharAtts;
    mutable std::vector<CCharAtts> m_indexCharAtts;
    mutable PANOSE m_panose{};
    mutable std::vector<KERNINGPAIR> m_kernPairs;
    mutable std::unique_ptr<std::array<BYTE, 256>> m_kernTable;
    // Held so that what the set reads from it cannot be evicted under it.
    mutable Kernel::CValuePtr<COsFontMetrics> m_fontMetrics;
    mutable Kernel::CPtr<CGsrLookups> m_gsrLookups;
};

// Folds an address into 32 bits for the hashes of the sets.
DWORD HashOfAddress(const void* address);

} // namespace Vantri
