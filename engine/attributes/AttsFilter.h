// CAttsFilter: rewrites formatting. Each operation answers its argument itself when nothing in it
// changes, or a new immutable copy with the changed parts; the base changes nothing, and a
// subclass overrides the finest operations to drop or replace what a target cannot hold.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "model/Paragraph.h"

namespace Vantri {

class CAtt;
class CGlyphAtts;
class CGlyphAttsDelta;
class CParaAtts;
class CParaAttsDelta;

class CAttsFilter {
public:
    using iterator = CParagraph::iterator;

    virtual ~CAttsFilter();

    // Filters the paragraph's own attributes and each run of [from, to); whatever changes is
    // uncomposed first.
    virtual void VisitParagraph(CParagraph* paragraph, iterator from, iterator to);
    virtual Kernel::CPtr<const CParaAtts> FilterParaAtts(const CParaAtts* atts);
    virtual Kernel::CPtr<const CGlyphAtts> FilterGlyphAtts(const CGlyphAtts* atts);
    virtual Kernel::CPtr<const CParaAttsDelta> FilterParaAttsDelta(const CParaAttsDelta* delta);
    virtual Kernel::CPtr<const CGlyphAttsDelta> FilterGlyphAttsDelta(const CGlyphAttsDelta* delta);

protected:
    virtual Kernel::CPtr<const CAtt> FilterGlyphAtt(const CAtt* att, GlyphAtt::Type type);
    // The list, drop-cap and initial-words attributes are filtered through their glyph deltas once
    // their classes exist; every other object, and a foreign one in those slots, stays.
    virtual Kernel::CPtr<const CAtt> FilterParaAtt(const CAtt* att, ParaAtt::Type type);
};

} // namespace Vantri
