// CGsrSingle: single substitution (GSUB type 1): each covered glyph has one substitute, by
// coverage index; an empty entry means the glyph is covered but left as it is.
#pragma once

#include "opentype/GsrBase.h"

namespace Vantri {

class CGsrSingle : public CGsrBase {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrSingle() = default;
    CGsrSingle(CGsrCoverage* coverage, CGlyphList substitutes);

    void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) override;
    bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end, OpenTypeFeature::Type feature) const override;
    bool ActsOnlyAhead(OpenTypeFeature::Type) const override { return true; }
    int GetMostInsertions() const override { return 1; }
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const override;

    CGsrCoverage* GetCoverage() const { return m_coverage.get(); }
    const CGlyphList& GetSubstitutes() const { return m_substitutes; }

    // One "glyph=>substitute; " text per coverage index.
    bool GetProperties(IClassProperty* node) const override;

protected:
    ~CGsrSingle() override;

private:
    // The entry of the glyph; null when it is not covered or beyond the list.
    const Kernel::CPtr<CGlyph>* EntryOf(int glyph) const;

    Kernel::CPtr<CGsrCoverage> m_coverage;
    CGlyphList m_substitutes;
};

} // namespace Vantri
