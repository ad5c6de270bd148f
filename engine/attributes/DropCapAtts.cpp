/*
 * Holds an optional shared character delta as a paragraph attribute object. Changing, scaling,
 * comparing and storing it all go through the glyph-delta helpers, which receive the pointer even
 * when it is null.
 */
#include "attributes/DropCapAtts.h"

#include "attributes/AttGlyphDelta.h"
#include "attributes/Persistence.h"

namespace Vantri {

constexpr int c_dropCapAttsSchema = 10;

constinit const CRuntimeClass CDropCapAtts::s_runtimeClass =
    MakeRuntimeClass<CDropCapAtts, CAtt>("Vantri::CDropCapAtts", c_dropCapAttsSchema | VERSIONABLE_SCHEMA,
                                         &CreateAtt<CDropCapAtts>);

CDropCapAtts::~CDropCapAtts() = default;

void CDropCapAtts::Set(const CGlyphAttsDelta* delta) { m_delta = SharedGlyphDelta(delta); }

// Without a delta the hash is 0, which agrees with operator== treating two objects without a delta
// as equal.
DWORD CDropCapAtts::GetHash() const { return m_delta ? m_delta->GetHash() : 0; }

// An object of another class, or a null cast, compares unequal; otherwise the typed overload
// decides.
bool CDropCapAtts::operator==(const CAtt& other) const {
    const auto* dropCap = DynamicDownCast<CDropCapAtts>(&other);
    return dropCap != nullptr && *this == *dropCap;
}

bool CDropCapAtts::operator==(const CDropCapAtts& other) const { return SameGlyphDelta(m_delta, other.m_delta); }

CAtt* CDropCapAtts::MakeScaled(double x, double y) const {
    // The copy at first shares the delta with this object. Only the copy's pointer is then
    // replaced, so the original keeps its unscaled delta.
    auto* scaled = new CDropCapAtts(*this);
    scaled->m_delta = ScaledGlyphDelta(m_delta, x, y);
    return scaled;
}

void CDropCapAtts::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_dropCapAttsSchema);
    CAtt::Serialize(ar);
    SerializeGlyphDelta(ar, m_delta);
}

bool CDropCapAtts::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    WriteGlyphDeltaProperty(node, m_delta);
    return true;
}

bool CDropCapAtts::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    m_delta = ReadGlyphDeltaProperty(node);
    return true;
}

} // namespace Vantri
