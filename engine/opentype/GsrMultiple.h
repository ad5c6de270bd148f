// CGsrMultiple: multiple substitution (GSUB type 2): a covered glyph becomes a sequence of glyphs,
// by coverage index.
#pragma once

#include "opentype/GsrBase.h"

namespace Vantri {

class CGsrMultiple : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrMultiple() = default;
    CGsrMultiple(CGsrCoverage* coverage, std::vector<CGlyphList> sequences);

    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ActsOnlyAhead(OpenTypeFeature::Type) const override { return true; }
    // The longest sequence's length.
    int GetMostInsertions() const override { return m_mostInsertions; }
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }
    const std::vector<CGlyphList>& GetSequences() const { return m_sequences; }

    // One "glyph =>" text with the sequence per coverage index.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrMultiple() override;

private:
    const CGlyphList* SequenceOf(int glyph) const;

    Kernel::CPtr<CGsrCoverage> m_coverage;
    std::vector<CGlyphList> m_sequences;
    int m_mostInsertions = 0;
};

} // namespace Vantri
