// CFactory: the overridable creator of engine objects. The engine never builds these with a fixed
// class: it asks the root's factory, so a host that derives from CFactory changes what the whole
// engine builds. The parameterless operations go through the virtual ones, so overriding
// NewGlyphAttsDelta changes every character delta the factory hands out.
#pragma once

#include "attributes/Platform.h"

namespace Vantri {

class CColorAtt;
class CGlyphAttsDelta;
class CParaAttsDelta;

class CFactory : public CObject {
public:
    CFactory() = default;
    ~CFactory() override;

    // An empty delta from the delta's Make.
    virtual CGlyphAttsDelta* NewGlyphAttsDelta();
    virtual CParaAttsDelta* NewParaAttsDelta();
    // A new colour attribute (count 0) holding the COLORREF; without one, no colour.
    virtual CColorAtt* NewColorAtt(COLORREF rgb);
    CColorAtt* NewColorAtt();
    // The host's own defaults for RTF import; the base adds nothing.
    virtual void AddUserRtfDefaults(CGlyphAttsDelta* delta);

    // The process-wide default instance, made on first use.
    static CFactory* GetDefault();
};

} // namespace Vantri
