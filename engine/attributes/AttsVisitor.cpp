/*
 * Reports a paragraph's attributes, then walks the glyph range comparing set pointers, so that
 * neighbours sharing one set cause a single VisitGlyphAtts call; an empty range causes none.
 */
#include "attributes/AttsVisitor.h"

#include "attributes/ParaAtts.h"

namespace Vantri {

CAttsVisitor::~CAttsVisitor() = default;

void CAttsVisitor::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    if (const CParaAtts* atts = paragraph->GetAtts())
        VisitParaAtts(atts);
    while (from != to) {
        const CGlyphAtts* atts = from->GetAtts();
        VisitGlyphAtts(atts);
        while (from != to && from->GetAtts() == atts)
            ++from;
    }
}

void CAttsVisitor::VisitParaAtts(const CParaAtts* atts) { atts->Accept(this); }

} // namespace Vantri
