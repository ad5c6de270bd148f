// CGsrFraction: the engine's own built-up fraction, for fonts that have the fraction slash U+2044
// but no fraction feature of their own. At a slash ("/", U+2044 or U+2215) it shrinks the glyphs
// between it and the spaces or slashes on either side, makes them bold and raises the numerator (a
// smaller Advance is higher), then puts the fraction slash in place of any other slash.
//
// Numerator and denominator get absolute values taken from the slash's own set, which the
// fraction never changes: applying it again to a line re-expanded from its own display states
// gives the same heights, not smaller ones.
#pragma once

#include "base/Report.h"
#include "opentype/GsrBase.h"

namespace Vantri {

inline constexpr CReport c_gsrFractionNoGlyphIds{"GsrFraction", 134};

class CGsrFraction : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    static constexpr WCHAR c_fractionSlash = 0x2044;
    static constexpr WCHAR c_divisionSlash = 0x2215;
    // Weights below this are raised to it in both parts.
    static constexpr int c_minWeight = 700;

    // With a map, the coverage is prepared at once.
    explicit CGsrFraction(const ZKTrueTypeUnicodeCMap* map = nullptr);

    static bool IsSlash(WCHAR ch) { return ch == u'/' || ch == c_fractionSlash || ch == c_divisionSlash; }

    // The glyph of each slash the font maps.
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    // At a slash state; leaves the iterator on the denominator's last state.
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end,
               OpenTypeFeature::Type feature) const override;
    // The fraction is never counted in samples: reports and answers false.
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

protected:
    ~CGsrFraction() override;

private:
    // A state that bounds a numerator or a denominator: a space-like glyph or a slash, not replaced.
    static bool Bounds(const CLayGlyphState& state);
    static iterator NumeratorStart(iterator begin, iterator slash);
    static bool AllSubstituted(iterator first, iterator last);

    Kernel::CPtr<CGsrCoverage> m_coverage;
    Kernel::CPtr<CGlyph> m_fractionSlashGlyph;
};

} // namespace Vantri
