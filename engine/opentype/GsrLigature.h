// CGsrLigature: ligature substitution (GSUB type 4): per covered first glyph, ligatures tried in
// the order added; the first whose further components follow wins, and one ligature glyph
// replaces them all. Replaced glyphs between components are passed over.
#pragma once

#include "opentype/GsrBase.h"

#include <cstdint>

namespace Vantri {

// The components (the first included) and the glyph that replaces them.
struct CGsrLigatureEntry {
    std::vector<WORD> components;
    Kernel::CPtr<CGlyph> result;
};

class CGsrLigature : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrLigature() = default;
    // One empty set per covered glyph.
    explicit CGsrLigature(CGsrCoverage* coverage);

    // Appended to the set of the first component. A first component not yet covered is added to
    // the coverage with a set of its own; a coverage other holders share is copied first, never
    // grown. Components of fewer than one glyph, or without a result, are dropped.
    void AddLigature(const std::vector<WORD>& components, CGlyph* result);

    // The number of ligatures.
    double GetCost() const override;
    // Each ligature's components as text, " " between them, within maxLength.
    CString Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const override;
    // Builds its own coverage's bitmap (ligatures added later may have grown it) and takes it.
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ActsOnlyAhead(OpenTypeFeature::Type) const override { return true; }
    int GetMostInsertions() const override { return 1; }
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }

    // One "component,...=>result; " text per ligature.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrLigature() override;

private:
    // The coverage index of the glyph where it has a set, else -1.
    int SetIndexOf(int glyph) const;
    // The last state of the ligature's components from `it` within the run, or end.
    static iterator Match(const CGsrLigatureEntry& ligature, iterator it, iterator end);

    // Where a set's ligatures lie among all of them.
    struct CSetRange {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    Kernel::CPtr<CGsrCoverage> m_coverage;
    // The ligatures of every set, each set's side by side: one look-up gives a glyph's. A set
    // takes its place at the end when it gets its first, and the reader adds a set's ligatures
    // before the next set's, so that an addition mostly only appends.
    std::vector<CGsrLigatureEntry> m_ligatures;
    // Beside each ligature, its second component (-1 for a ligature of one): most ligatures of a
    // set fail on it, and a scan of these finds those that do not.
    std::vector<int> m_seconds;
    // By coverage index.
    std::vector<CSetRange> m_sets;
};

} // namespace Vantri
