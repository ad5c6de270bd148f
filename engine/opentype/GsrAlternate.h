// CGsrAlternate: alternate substitution (GSUB type 3): a covered glyph may be replaced by one of a
// set of alternates. The run's OpenType settings give the feature's value, which chooses
// alternate n (from 1; 0 keeps the glyph); for `rand` the choice is a hash of where the glyph
// stands, so the same glyph at the same place always gets the same alternate.
#pragma once

#include "opentype/GsrBase.h"

namespace Vantri {

class CGsrAlternate : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrAlternate() = default;
    CGsrAlternate(CGsrCoverage* coverage, std::vector<CGlyphList> sets);

    // The largest set.
    int GetMaxAlternates() const override;
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    // Not for `rand`, whose choice depends on where the state stands.
    bool ActsOnlyAhead(OpenTypeFeature::Type feature) const override;
    int GetMostInsertions() const override { return 1; }
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    // The choice for a set of `size` alternates at the state: the feature's value capped at the
    // size (an unsigned comparison), or for `rand` the hash of the state's index, the part's place
    // in its column and the column's index, modulo size + 1.
    static UINT Choose(const CLinePart& line, const_iterator at, OpenTypeFeature::Type feature, UINT size);

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }
    const std::vector<CGlyphList>& GetSets() const { return m_sets; }

    // One "glyph => alternates" text per coverage index.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrAlternate() override;

private:
    const CGlyphList* SetOf(int glyph) const;

    Kernel::CPtr<CGsrCoverage> m_coverage;
    std::vector<CGlyphList> m_sets;
};

} // namespace Vantri
