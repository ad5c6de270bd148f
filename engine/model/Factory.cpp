#include "model/Factory.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"

namespace Vantri {

CFactory::~CFactory() = default;

CGlyphAttsDelta* CFactory::NewGlyphAttsDelta() {
    return CGlyphAttsDelta::Make();
}

CParaAttsDelta* CFactory::NewParaAttsDelta() {
    return CParaAttsDelta::Make();
}

CColorAtt* CFactory::NewColorAtt(COLORREF rgb) {
    return new CColorRGBAtt(rgb);
}

CColorAtt* CFactory::NewColorAtt() {
    return NewColorAtt(CColorRGBAtt::c_noColor);
}

void CFactory::AddUserRtfDefaults(CGlyphAttsDelta*) {}

CFactory* CFactory::GetDefault() {
    static CFactory s_default;
    return &s_default;
}

} // namespace Vantri
