// CAttsVisitor: a logical visitor that reports the formatting of the text it walks: for every part
// of a paragraph, the paragraph attributes (and through them the character deltas of list levels
// and drop caps), then each run of one character attribute set.
#pragma once

#include "model/VisitorLogical.h"

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;
class CParaAtts;

class CAttsVisitor : public CVisitorLogical {
public:
    ~CAttsVisitor() override;

    // The paragraph's attributes once per call, whole paragraph or part; then one call per run.
    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;
    using CVisitorLogical::VisitParagraph;

    virtual void VisitParaAtts(const CParaAtts* atts);
    virtual void VisitGlyphAtts(const CGlyphAtts* atts) = 0;
    // Null for a paragraph whose drop cap has no attributes.
    virtual void VisitGlyphAttsDelta(const CGlyphAttsDelta* delta) = 0;
};

} // namespace Vantri
