#include "composition/ParagraphCompositorTest.h"

#include "attributes/ParaAtts.h"
#include "base/Limits.h"
#include "composition/LogToLayMap.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphEop.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

namespace {

constexpr WCHAR c_softHyphen = 0x00AD;

// Each run of the other direction than the paragraph's reversed in place.
void ReverseOtherRuns(CLinePart* line) {
    for (const auto& [begin, end] : CLogToLayMapTest::GetOtherDirectionRuns(line))
        std::reverse(line->begin() + begin, line->begin() + end);
}

void ReverseAllButLast(CLinePart* line) {
    if (line->size() > 1 && CLogToLayMapTest::IsRightToLeft(line))
        std::reverse(line->begin(), line->end() - 1);
}

// The exact inverse of ReorderLine: its two steps undone in the other order.
void UndoReorder(CLinePart* line) {
    ReverseOtherRuns(line);
    ReverseAllButLast(line);
}

// A paragraph end that shows although hidden: one without a paragraph, or the last one before
// the end of text.
bool IsVisibleEop(const CGlyph* glyph) {
    const auto* eop = DynamicDownCast<CGlyphEop>(glyph);
    return eop != nullptr && (eop->GetParagraph() == nullptr || eop->GetParagraph()->IsLastNonSentinal());
}

void Flush(CLinePart* line, CLinePart::ComposeState state) { line->SetComposed(state); }

} // namespace

CParagraphCompositorTest::~CParagraphCompositorTest() = default;

IParagraphCompositor* CParagraphCompositorTest::Clone() const { return new CParagraphCompositorTest(); }

void CParagraphCompositorTest::ReorderLine(CLinePart* line) {
    ReverseAllButLast(line);
    ReverseOtherRuns(line);
}

void CParagraphCompositorTest::PrepareExpandedLine() {
    CLinePart* line = GetCurrentLine();
    line->SetLogToLayMap(CLogToLayMapTest::GetInstance());
    MeasureAdvances(line);
}

// Re-expansion adds states in logical order: a line broken before goes back to that order first.
void CParagraphCompositorTest::ReexpandCurrentLine() {
    if (GetCurrentLine() != nullptr && GetCurrentLine()->IsBroken())
        UnbreakLine(GetCurrentLine());
    CParagraphCompositorBase::ReexpandCurrentLine();
    for (CLinePart* at = GetCurrentLine(); at != nullptr; at = at->IsParagraphEnd() ? nullptr : at->GetNextLine())
        MeasureAdvances(at);
}

void CParagraphCompositorTest::MeasureAdvances(CLinePart* line) const {
    const CLayout* layout = GetLayout();
    for (auto it = line->begin(); it != line->end(); ++it) {
        const CGlyph* glyph = it->GetGlyph();
        int advance = 0;
        if (it->Get(GlyphBool::IsLaySubstituted))
            advance = 0;
        else if (it->Get(GlyphBool::IsHidden) && !layout->IsShowHiddenText() && !IsVisibleEop(glyph))
            advance = 0;
        else if (glyph->GetUnicode() == c_softHyphen && !layout->IsShowOptionalHyphens())
            advance = 0;
        else
            advance = std::max(0, glyph->GetABCWidth(it->GetAtts()) + glyph->GetKern(line, it));
        it->SetAdvance(advance);
    }
}

// Greedy: the line ends at the last break opportunity before the glyph that overflows, or right
// after a paragraph end or break glyph. A word wider than the whole line breaks before the glyph
// that overflows (after the first one at least), so every line takes text and composition
// always moves on.
bool CParagraphCompositorTest::BreakGreedily(CLinePart* line) {
    const std::int64_t width = GetLayout()->IsWrapping() ? line->GetFlowBox().Width() : c_unbounded;
    if (width <= 0)
        return false;
    const int size = line->size();
    int at = size;
    int candidate = 0;
    std::int64_t sum = 0;
    for (int i = 0; i < size; ++i) {
        const CLayGlyphState& state = line->GetState(i);
        sum += state.GetAdvance();
        if (sum > width) {
            at = candidate > 0 ? candidate : std::max(i, 1);
            break;
        }
        if (state.GetGlyph()->IsParagraphEnd() || state.GetGlyph()->GetBreakType() != Break::None) {
            at = i + 1;
            break;
        }
        if (i > 0 && !state.GetGlyph()->Get(GlyphMask::WordPart) && !state.GetGlyph()->Get(GlyphMask::FixedSpace))
            candidate = i;
    }
    if (at < size)
        Flush(line->Split(line->begin() + at), CLinePart::Clean);
    ReorderLine(line);
    Flush(line, CLinePart::Broken);
    return true;
}

bool CParagraphCompositorTest::BreakLine(CLinePart* line) { return BreakGreedily(line); }

void CParagraphCompositorTest::Unbreak(CLinePart* line) { UnbreakLine(line); }

// Lines broken here hold their states in visual order, which goes before they are joined.
void CParagraphCompositorTest::UnbreakLine(CLinePart* line) {
    for (CLinePart* at = line; at != nullptr; at = at->IsParagraphEnd() ? nullptr : at->GetNextLine()) {
        if (at->IsBroken())
            UndoReorder(at);
    }
    while (!line->IsParagraphEnd() && line->GetNextLine() != nullptr)
        line->Merge(line->GetNextLine());
    line->SetAlignIndent(0);
    Flush(line, CLinePart::Positioned);
}

} // namespace Vantri
