// CGsrContextualGlyphIndex: context and chaining context subtables of format 1, whose rules name
// glyph ids. Rules are kept per coverage index of their first input glyph and tried in order.
#pragma once

#include "opentype/GsrBase.h"
#include "opentype/GsrContextRule.h"

namespace Vantri {

class CGsrContextualGlyphIndex : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrContextualGlyphIndex() = default;
    // One empty rule list per coverage index.
    explicit CGsrContextualGlyphIndex(CGsrCoverage* coverage);

    // To the list of its first input glyph's coverage index; dropped when that glyph is not covered.
    void AddRule(std::vector<WORD> backtrack, std::vector<WORD> input, std::vector<WORD> lookahead,
                 std::vector<CGsrSubstitution> records);

    double GetCost() const override;
    CString Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const override;
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }
    const std::vector<std::vector<CGsrContextRule>>& GetRules() const { return m_rules; }

protected:
    ~CGsrContextualGlyphIndex() override;

private:
    const std::vector<CGsrContextRule>* RulesOf(int glyph) const;

    Kernel::CPtr<CGsrCoverage> m_coverage;
    std::vector<std::vector<CGsrContextRule>> m_rules;
};

} // namespace Vantri
