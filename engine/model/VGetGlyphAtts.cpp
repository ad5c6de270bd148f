/*
 * Adds the differences of each run of equal sets to the range.
 */
#include "model/VGetGlyphAtts.h"

#include "model/glyphs/Glyph.h"

namespace Vantri::SelectionUtils {

CVGetGlyphAtts::~CVGetGlyphAtts() = default;

void CVGetGlyphAtts::VisitParagraph(CParagraph*, iterator from, iterator to) {
    while (from != to) {
        if (m_skipEops && from->GetGlyph()->IsParagraphEnd()) {
            ++from;
            continue;
        }
        const CGlyphAtts* atts = from->GetAtts();
        m_range->AddDifferences(*atts);
        // Runs are told by set identity; a paragraph end sharing the run's set is passed with it.
        while (from != to && from->GetAtts() == atts)
            ++from;
    }
}

} // namespace Vantri::SelectionUtils
