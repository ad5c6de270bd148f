// CGsrLigature: ligature substitution (GSUB type 4): per covered first glyph, ligatures tried in
// the order added; the first whose further components follow wins, and one ligature glyph
// replaces them all. Replaced glyphs between components are passed over.
#pragma once

#include "opentype/GsrBase.h"

namespace Vantri {

// The components (the first included) and the glyph that replaces them. The second component
// is kept beside them (-1 for a ligature of one): most ligatures of a set fail on it, and it is
// then told without a look at the components.
struct CGsrLigatureEntry {
    std::vector<WORD> components;
    Kernel::CPtr<CGlyph> result;
    int second = -1;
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
    const std::vector<std::vector<CGsrLigatureEntry>>& GetSets() const { return m_sets; }

    // One "component,...=>result; " text per ligature.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrLigature() override;

private:
    const std::vector<CGsrLigatureEntry>* SetOf(int glyph) const;
    // The last state of the ligature's components from `it` within the run, or end.
    static iterator Match(const CGsrLigatureEntry& ligature, iterator it, iterator end);

    Kernel::CPtr<CGsrCoverage> m_coverage;
    std::vector<std::vector<CGsrLigatureEntry>> m_sets;
};

} // namespace Vantri
