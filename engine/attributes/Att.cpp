/*
 * Gives attribute objects the behaviour of plain values: the difference protocol answers with the
 * object itself without looking at the other value, and storage is passed on to the counted base.
 * A class whose objects are changes has to override these answers.
 */
#include "attributes/Att.h"

#include "attributes/Persistence.h"

namespace Vantri {

constexpr int c_attSchema = 10;

constinit const CRuntimeClass CAtt::s_runtimeClass =
    MakeRuntimeClass<CAtt, ZKObject>("CAtt", c_attSchema | VERSIONABLE_SCHEMA, nullptr);

CAtt::~CAtt() = default;

void CAtt::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_attSchema);
    CRefCount::Serialize(ar);
}

bool CAtt::GetProperties(IClassProperty* node) const {
    return CRefCount::GetProperties(node);
}

bool CAtt::SetProperties(IClassProperty* node) {
    return CRefCount::SetProperties(node);
}

bool CAtt::IsScalable(double, double) const {
    return false;
}

CAtt* CAtt::MakeScaled(double, double) const {
    return GetMutable();
}

bool CAtt::IsDelta() const {
    return false;
}

const CAtt* CAtt::GetDifferences(const CAtt*) const {
    return this;
}

const CAtt* CAtt::GetAllDelta() const {
    return this;
}

// One even for an equal object or a maximum of 0: neither argument is looked at.
int CAtt::CountSpanDifferences(const CAtt*, int) const {
    return 1;
}

const CAtt* CAtt::GetSpanDifferences(const CAtt*) const {
    return this;
}

const CAtt* CAtt::ApplyDifferences(const CAtt*) const {
    return this;
}

const CAtt* CAtt::AddTo(const CAtt*) const {
    return this;
}

// A null current value counts as changed; otherwise the operator== of current's own class decides.
bool CAtt::WouldChange(const CAtt* current) const {
    return current == nullptr || !(*current == *this);
}

CAtt* CAtt::GetMutable() const {
    return dynamic_cast<CAtt*>(BaseGetMutable());
}

const CAtt* CAtt::GetImmutable() const {
    return dynamic_cast<const CAtt*>(BaseGetImmutable());
}

} // namespace Vantri
