// CParagraphCompositorTest: the type-2 paragraph compositor. It measures the glyphs itself,
// breaks greedily at simple break opportunities, stores the right-to-left runs of each line in
// visual order and gives its lines the map of that order. Glyphs do not react to placement.
#pragma once

#include "composition/ParagraphCompositor.h"

namespace Vantri {

class CParagraphCompositorTest : public CParagraphCompositorBase {
public:
    CParagraphCompositorTest() = default;
    ~CParagraphCompositorTest() override;

    IParagraphCompositor* Clone() const override;
    void SetLayout(CLayout*) override {}
    // Re-expanded text is measured again: the new field text has no advances yet.
    void ReexpandCurrentLine() override;

    // The visual order of the line: a right-to-left paragraph reversed but for its last state,
    // then every run of the other direction reversed back in place. Applying it twice restores
    // the logical order.
    static void ReorderLine(CLinePart* line);

protected:
    // The type-2 map, and every glyph's advance.
    void PrepareExpandedLine() override;
    void Unbreak(CLinePart* line) override;
    bool BreakLine(CLinePart* line) override;

private:
    void MeasureAdvances(CLinePart* line) const;
    bool BreakGreedily(CLinePart* line);
    void UnbreakLine(CLinePart* line);
};

} // namespace Vantri
