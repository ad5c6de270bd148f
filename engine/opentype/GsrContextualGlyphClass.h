// CGsrContextualGlyphClass: context and chaining context subtables of format 2, whose rules name
// glyph classes: the input class definition's class of the first glyph chooses the rule list (a
// glyph no range holds is class 0). Backtrack and lookahead have class definitions of their own,
// empty for a context of type 5.
#pragma once

#include "opentype/GsrBase.h"
#include "opentype/GsrClassDef.h"
#include "opentype/GsrContextRule.h"

namespace Vantri {

class CGsrContextualGlyphClass : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrContextualGlyphClass() = default;
    // Type 5: only the input classes. Both make (largest input class + 1) empty rule lists.
    CGsrContextualGlyphClass(CGsrCoverage* coverage, CGsrClassDef input);
    CGsrContextualGlyphClass(CGsrCoverage* coverage, CGsrClassDef backtrack, CGsrClassDef input, CGsrClassDef lookahead);

    // To the list of its first input class; dropped when there is no such list.
    void AddRule(std::vector<WORD> backtrack, std::vector<WORD> input, std::vector<WORD> lookahead,
                 std::vector<CGsrSubstitution> records);

    double GetCost() const override;
    CString Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const override;
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }
    const CGsrClassDef& GetInputClasses() const { return m_input; }
    const std::vector<std::vector<CGsrContextRule>>& GetRules() const { return m_rules; }

protected:
    ~CGsrContextualGlyphClass() override;

private:
    // The rule list of a covered glyph's input class; null when it has none.
    const std::vector<CGsrContextRule>* RulesOf(int glyph) const;
    auto ClassTest(const CGsrContextRule& rule) const;

    Kernel::CPtr<CGsrCoverage> m_coverage;
    CGsrClassDef m_backtrack;
    CGsrClassDef m_input;
    CGsrClassDef m_lookahead;
    std::vector<std::vector<CGsrContextRule>> m_rules;
};

} // namespace Vantri
