// SelectionUtils::CVGetGlyphAtts: gathers into a character attribute range the formatting of the
// text a selection covers, one AddDifferences per run of one attribute set. Paragraph ends are
// passed over unless only paragraph ends are selected. Lives for one call.
#pragma once

#include "attributes/GlyphAttsRange.h"
#include "model/VisitorLogical.h"

namespace Vantri {

class CSelection;

namespace SelectionUtils {

class CVGetGlyphAtts : CVisitorLogical {
public:
    CVGetGlyphAtts(const CSelection* selection, const Kernel::CPtr<CGlyphAttsRange>& range, bool skipEops)
        : m_selection(selection), m_range(range), m_skipEops(skipEops) {}
    ~CVGetGlyphAtts() override;

    // The selection's ranges up to their smart ends.
    void Walk() { VisitSelectionSmart(m_selection); }

private:
    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;
    using CVisitorLogical::VisitParagraph;

    const CSelection* m_selection;
    Kernel::CPtr<CGlyphAttsRange> m_range;
    bool m_skipEops;
};

} // namespace SelectionUtils
} // namespace Vantri
