/*
 * Breaks lines through the line breaker and lets the glyphs of each placed line answer back.
 * BreakLine serves the base class while a line is being fitted; ProcessPlacedGlyphs runs once the
 * line is in the column. A true result lets PlaceLine finish the line, while false makes it move
 * down, change column or stop.
 */
#include "composition/ParagraphCompositorOriginal.h"

#include "composition/Compositor.h"
#include "composition/Reports.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>

namespace Vantri {

namespace {
}

CParagraphCompositorOriginal::CParagraphCompositorOriginal()
    : CParagraphCompositorOriginal(std::make_unique<CLineBreaker>()) {}

CParagraphCompositorOriginal::CParagraphCompositorOriginal(std::unique_ptr<ILineBreaker> breaker)
    : m_lineBreaker(std::move(breaker)) {}

CParagraphCompositorOriginal::~CParagraphCompositorOriginal() = default;

IParagraphCompositor* CParagraphCompositorOriginal::Clone() const {
    // Only the breaker is cloned; the new object has no compositor or pending line until
    // SetCompositor and a compose call supply them.
    return new CParagraphCompositorOriginal(std::unique_ptr<ILineBreaker>(m_lineBreaker->Clone()));
}

void CParagraphCompositorOriginal::Unbreak(CLinePart* line) { m_lineBreaker->Unbreak(line); }

// From the second overflow column on, or once the text is repeated to fit, a line may break
// anywhere as a last resort.
bool CParagraphCompositorOriginal::BreakLine(CLinePart* line) {
    const bool force = GetCompositor()->GetRepeatCounter() >= 1 ||
                       GetCompositor()->GetCurrentColumnIndex() > GetLayout()->client_size();
    return m_lineBreaker->BreakLine(line, force);
}

bool CParagraphCompositorOriginal::ProcessPlacedGlyphs() {
    CColumn* column = GetCurrentColumn();
    const auto first = column->GetLastWholeLineStart();
    bool changed = false;
    const auto isActive = [](const CLayGlyphState& state) { return !state.IsInert(); };
    for (auto it = first; it != column->end(); ++it) {
        CLinePart* line = *it;
        // A glyph told may change the part, so the next is looked for afresh after each.
        for (int i = 0;; ++i) {
            // The part may have shrunk below i since the last call, so the start is clamped to its
            // size.
            const auto active = std::find_if(line->begin() + std::min(i, line->size()), line->end(), isActive);
            if (active == line->end())
                break;
            i = int(active - line->begin());
            switch (active->GetGlyph()->OnPlaced(CLayPos(line, i))) {
            case OnPlacedEffect::Nothing:
                break;
            case OnPlacedEffect::ColumnChanged:
                if (IsRestartPending()) {
                    // Only the unplaced rest is deleted; with no current line left, PlaceLine
                    // returns.
                    DiscardCurrentLine();
                    return false;
                }
                changed = true;
                break;
            case OnPlacedEffect::MoveToNextColumn: {
                // Unplace makes the line pending again. Using up the area's height then makes
                // ShouldMoveDown false, so PlaceLine takes the next column.
                Unplace();
                // The column counts as full.
                MoveLineAreaDown(GetLineArea().Height());
                return false;
            }
            default:
                Verify(false, c_paragraphCompositorOriginalUnknownEffect);
                break;
            }
        }
    }
    if (!changed)
        return true;
    Unplace();
    // The line is fitted once more against the changed column, without telling its glyphs again.
    return PlaceAndFit();
}

} // namespace Vantri
