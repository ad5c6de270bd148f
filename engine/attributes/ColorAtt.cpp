/*
 * Supplies colour attributes: a base class that is asked for its colour through GetRGB, and a
 * concrete class that stores one value, archives it and exposes it as the property Colour. Code
 * holding an arbitrary attribute uses the static GetRGB, which puts a default in place of a
 * missing colour.
 */
#include "attributes/ColorAtt.h"

#include "attributes/PropertyHelpers.h"

namespace Vantri {

constexpr int c_colorAttClassSchema = 10;
constexpr int c_colorRGBAttClassSchema = 10;

// No creation function is given, unlike for CColorRGBAtt below.
constinit const CRuntimeClass CColorAtt::s_runtimeClass =
    MakeRuntimeClass<CColorAtt, CAtt>("CColorAtt", c_colorAttClassSchema | VERSIONABLE_SCHEMA, nullptr);

constinit const CRuntimeClass CColorRGBAtt::s_runtimeClass =
    MakeRuntimeClass<CColorRGBAtt, CColorAtt>("Vantri::CColorRGBAtt", c_colorRGBAttClassSchema | VERSIONABLE_SCHEMA,
                                              &CreateAtt<CColorRGBAtt>);

CColorAtt::~CColorAtt() = default;

COLORREF CColorAtt::GetRGB(const CAtt* att, COLORREF defaultColor) {
    const auto* color = DynamicDownCast<CColorAtt>(att);
    // An attribute of another class and a colour set to c_noColor both yield the caller's default.
    if (color == nullptr || color->GetRGB() == CColorRGBAtt::c_noColor)
        return defaultColor;
    return color->GetRGB();
}

CColorRGBAtt::~CColorRGBAtt() = default;

Kernel::CValuePtr<CColorRGBAtt> CColorRGBAtt::GetDefault() {
    // Built once, at the first call, and made immutable before it is shared.
    static const Kernel::CValuePtr<CColorRGBAtt> s_default = [] {
        Kernel::CPtr<CColorRGBAtt> made = new CColorRGBAtt();
        made->MakeImmutable();
        return Kernel::CValuePtr<CColorRGBAtt>(made);
    }();
    return s_default;
}

bool CColorRGBAtt::operator==(const CAtt& other) const {
    const auto* color = DynamicDownCast<CColorRGBAtt>(&other);
    return color != nullptr && *this == *color;
}

void CColorRGBAtt::Serialize(CArchive& ar) {
    CAtt::Serialize(ar);
    if (ar.IsStoring())
        ar << DWORD(m_color);
    else
        ar >> m_color;
}

bool CColorRGBAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    WriteVariantProperty(node, u"Colour", CVariant(ULONG(m_color)));
    return true;
}

bool CColorRGBAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    // Without a readable Colour the present value stays, unless the node wants missing properties
    // reset; then it becomes 0, black.
    ULONG color = 0;
    if (ReadUIntProperty(node, u"Colour", color))
        m_color = color;
    else if (node != nullptr && node->WantsResetMissing())
        m_color = 0;
    return true;
}

} // namespace Vantri
