// Composed lines made by hand, so that the Parts that read composed text can be tested before a
// compositor fills columns: real line parts with the states, advances, flow boxes and baselines a
// test gives, in real columns, chained and registered with their paragraphs as composition leaves
// them, and the compositor told how far it got.
#pragma once

#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"

#include <string_view>
#include <vector>

namespace TestSupport {

class CComposedLines {
public:
    explicit CComposedLines(Vantri::CLayout* layout) : m_layout(layout) {}

    // One part holding the paragraph's glyph states with their own sets, each advancing by its
    // width, registered as the paragraph's first line. As in composition, the sentinel paragraph
    // gets none: the end of the last part is the end of the composed text.
    Vantri::CLinePart* Expand(int paragraph) const;
    // The part cut after `count` states; answers the rest.
    static Vantri::CLinePart* Break(Vantri::CLinePart* line, int count);
    // The paragraph expanded and cut into parts of at most `length` states.
    std::vector<Vantri::CLinePart*> BreakParagraph(int paragraph, int length) const;
    // Layout-only states of the text before the state at `index`, in that state's set made
    // layout-only, each advancing by its width.
    static void InsertLayoutOnly(Vantri::CLinePart* line, int index, std::u16string_view text);
    // Appends the part to the column with its flow box (its whole line's start unless told) and
    // the baseline at `ascent` below the box's top; composed.
    void Place(Vantri::CLinePart* line, int column, const Vantri::CRect& box, int ascent,
               bool wholeLineStart = true) const;
    // The parts one below the other across the column, from `top`, 20 apart, the baseline 16 below
    // each top.
    void PlaceLines(const std::vector<Vantri::CLinePart*>& lines, int column, int top = 0) const;
    // The compositor composed the paragraphs before `paragraph` and fills the column of that index
    // (the column count once past the last).
    void ComposedTo(int paragraph, int column) const;

    // Every paragraph in lines of at most `length` states, one below the other `lineHeight` apart
    // with the baseline `ascent` below each top, `perColumn` lines to a client column from its
    // flow box's top and the rest in an overflow column; composed to the end. Answers the parts.
    std::vector<Vantri::CLinePart*> ComposeAll(int length, int perColumn, int lineHeight = 20, int ascent = 16) const;

private:
    Vantri::CLayout* m_layout;
};

} // namespace TestSupport
