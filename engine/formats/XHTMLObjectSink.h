// CXHTMLObjectSink: how the host writes into an XHTML export the glyphs that are not text (the
// anchor of an embedded object, a field, a break). The host owns the sink; the exporter only
// borrows it.
#pragma once

#include "base/PersistFwd.h"

namespace Vantri {

class CGlyph;

class CXHTMLObjectSink {
public:
    virtual ~CXHTMLObjectSink() = default;

    // Writes the glyph into the element, at its end; true when something was written.
    virtual bool ExportObject(const CGlyph* glyph, IClassProperty* element) = 0;

protected:
    CXHTMLObjectSink() = default;
    CXHTMLObjectSink(const CXHTMLObjectSink&) = default;
    CXHTMLObjectSink& operator=(const CXHTMLObjectSink&) = default;
};

} // namespace Vantri
