#include "attributes/LineAtt.h"

#include "attributes/ColorAtt.h"
#include "attributes/Persistence.h"

namespace Vantri {

constexpr int c_lineAttClassSchema = 10;
// From 11 the rule no longer stores its width and colour.
constexpr int c_schemaNoLineColor = 11;

constinit const CRuntimeClass CLineAtt::s_runtimeClass =
    MakeRuntimeClass<CLineAtt, CAtt>("CLineAtt", c_lineAttClassSchema | VERSIONABLE_SCHEMA, nullptr);

CLineAtt::~CLineAtt() = default;

void CLineAtt::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, 0, c_schemaNoLineColor);
    CAtt::Serialize(ar);
    if (ar.IsStoring() || schema >= c_schemaNoLineColor)
        return;
    LONG droppedWidth = 0;
    ar >> droppedWidth;
    // The colour is adopted, so that it goes as soon as nothing else holds it.
    Kernel::CValuePtr<CColorAtt> droppedColor =
        static_cast<const CColorAtt*>(ar.ReadObject(RuntimeClassOf<CColorAtt>()));
    if (droppedColor)
        droppedColor->GetImmutable();
}

} // namespace Vantri
