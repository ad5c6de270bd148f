/*
 * Supplies the run-time class record of the persistent base, the name lookup through it, and
 * reading an object from its property node.
 */
#include "common/Object.h"
#include "kernel/ClassProperty.h"

namespace Platform {

constinit const CRuntimeClass ZKObject::s_runtimeClass =
    MakeRuntimeClass<ZKObject, CObject>("ZKObject", NO_SCHEMA, nullptr);

const char* ZKObject::GetRuntimeClassName() const {
    // GetRuntimeClass is virtual, so a derived object gives its own class's name.
    return GetRuntimeClass()->m_lpszClassName;
}

bool ZKObject::ReadObject(IClassProperty* node, IPropHandler*& object) {
    object = nullptr;
    if (node == nullptr)
        return false;
    IPropHandler* read = nullptr;
    bool owned = false;
    if (!node->ReadObject(read, owned) || read == nullptr)
        return false;
    object = read;
    return true;
}

void RegisterCommonClasses() {
    RegisterRuntimeClass(ZKObject::s_runtimeClass);
}

} // namespace Platform
