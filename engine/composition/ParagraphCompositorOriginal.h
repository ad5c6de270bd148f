// CParagraphCompositorOriginal: the default paragraph compositor. Lines are broken by the line
// breaker (tabs, hyphenation, break candidates), and the glyphs of each placed line react to
// their placement: a note placed in the column, or a line that must go to the next column.
#pragma once

#include "composition/LineBreaker.h"
#include "composition/ParagraphCompositor.h"

#include <memory>

namespace Vantri {

class CParagraphCompositorOriginal : public CParagraphCompositorBase {
public:
    CParagraphCompositorOriginal();
    ~CParagraphCompositorOriginal() override;

    IParagraphCompositor* Clone() const override;
    void SetLayout(CLayout* layout) override { m_lineBreaker->SetLayout(layout); }

    ILineBreaker* GetLineBreaker() const { return m_lineBreaker.get(); }

protected:
    explicit CParagraphCompositorOriginal(std::unique_ptr<ILineBreaker> breaker);

    void Unbreak(CLinePart* line) override;
    bool BreakLine(CLinePart* line) override;
    // Each glyph of the column's last whole line is told it was placed.
    bool ProcessPlacedGlyphs() override;

private:
    std::unique_ptr<ILineBreaker> m_lineBreaker;
};

} // namespace Vantri
