// CAttsFilter: rewrites formatting. Each operation answers its argument itself when nothing in it
// changes, or a new immutable copy with the changed parts; the base changes nothing, and a
// subclass overrides the finest operations to drop or replace what a target cannot hold.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "model/Paragraph.h"

namespace Vantri {

class CAtt;
class CDropCapAtts;
class CGlyphAtts;
class CGlyphAttsDelta;
class CInitialWordsAtt;
class CListAtt;
class CListAtts;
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
    // Lists, drop caps and first words through their own filters; every other object, and an
    // object of another class in those slots, stays.
    virtual Kernel::CPtr<const CAtt> FilterParaAtt(const CAtt* att, ParaAtt::Type type);
    // Level by level; an empty entry stands for the shared default level and stays empty while
    // that level is unchanged.
    virtual Kernel::CPtr<const CListAtts> FilterListAtts(const CListAtts* atts);
    // These three through their character deltas.
    virtual Kernel::CPtr<const CListAtt> FilterListAtt(const CListAtt* att);
    virtual Kernel::CPtr<const CDropCapAtts> FilterDropCapAtts(const CDropCapAtts* atts);
    virtual Kernel::CPtr<const CInitialWordsAtt> FilterInitialWordsAtt(const CInitialWordsAtt* att);
};

} // namespace Vantri
