// CGsrContextualCoverage: context and chaining context subtables of format 3: one rule whose
// every position is a coverage (backtrack, the first for the glyph just before the input; input;
// lookahead) and its substitution records.
#pragma once

#include "opentype/GsrBase.h"
#include "opentype/GsrContextRule.h"

namespace Vantri {

class CGsrContextualCoverage : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using CCoverageList = std::vector<Kernel::CPtr<CGsrCoverage>>;

    CGsrContextualCoverage() = default;
    // Type 5.
    CGsrContextualCoverage(CCoverageList input, std::vector<CGsrSubstitution> records);
    // Type 6.
    CGsrContextualCoverage(CCoverageList backtrack, CCoverageList input, CCoverageList lookahead,
                           std::vector<CGsrSubstitution> records);

    // 0 without records, else the product of every coverage's glyph count.
    double GetCost() const override;
    CString Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const override;
    // The first input coverage; without one, every glyph.
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    const CCoverageList& GetBacktrack() const { return m_backtrack; }
    const CCoverageList& GetInput() const { return m_input; }
    const CCoverageList& GetLookahead() const { return m_lookahead; }
    const std::vector<CGsrSubstitution>& GetRecords() const { return m_records; }

    // "Backtracks", "Inputs" and "Lookaheads" with each coverage's ranges, and "Substitutions"
    // with each record's lookup as an object.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrContextualCoverage() override;

private:
    bool Covers(GsrContext::Segment segment, int k, int glyph) const;

    CCoverageList m_backtrack;
    CCoverageList m_input;
    CCoverageList m_lookahead;
    std::vector<CGsrSubstitution> m_records;
};

} // namespace Vantri
