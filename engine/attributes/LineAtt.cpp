#include "attributes/LineAtt.h"

#include "attributes/ColorAtt.h"
#include "attributes/Persistence.h"

namespace Vantri {

constinit const CRuntimeClass CLineAtt::s_runtimeClass =
    MakeRuntimeClass<CLineAtt, CAtt>("CLineAtt", 10 | VERSIONABLE_SCHEMA, nullptr);

CLineAtt::~CLineAtt() = default;

void CLineAtt::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, 0, 11);
    CAtt::Serialize(ar);
    if (ar.IsStoring() || schema >= 11)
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
