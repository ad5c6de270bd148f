// CCmdAutoFit: makes the text of a layout fit its client columns by changing the formatting
// itself. Point sizes are scaled first, then leading, then the space around paragraphs, each by a
// factor searched by composing and measuring until the composed height lies just below the
// columns' height. With the best-fit flag the layout computes its own best-fit scale instead and
// that scale is written into the text's attributes.
//
// Gathering, undo and redo are the whole-text base's. Each trial composes the whole layout; the
// scalers (CmdAutoFitScaler.h) live for one Apply. A gathered object without a layout is skipped.
#pragma once

#include "editing/CmdFormatAll.h"

namespace Vantri {

class CCmdAutoFit : public CCmdFormatAll {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    class CScaler;
    class CPointSizeScaler;
    class CLeadingScaler;
    class CParaSpaceScaler;
    class CPlainScaler;

    explicit CCmdAutoFit(bool bestFit = false) : m_bestFit(bestFit) {}

    CString GetDescription(int maxLen) const override;
    // The flag; a copy has gathered nothing.
    CCmdAutoFit* BaseClone() const override { return new CCmdAutoFit(*this); }

    bool IsBestFit() const { return m_bestFit; }

protected:
    CCmdAutoFit(const CCmdAutoFit& other) = default;

    void Apply(CLayoutUndo& layout, const Vantris& vantris) override;

private:
    void ApplyBestFit(CLayout* layout, const Vantris& vantris);

    bool m_bestFit;
};

} // namespace Vantri
