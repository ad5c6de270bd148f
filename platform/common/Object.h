// ZKObject: the base of persistent objects. An MFC CObject (archives, run-time classes) with the
// property-tree interface IPropHandler as a virtual base; the name an object is written and
// created under in property trees is its run-time class's persisted name.
//
// Counted classes derive from ZKObject and Kernel::CRefCount. Both bases have a Serialize, a
// GetProperties and a SetProperties (the kernel's write and read nothing), so such a class
// declares all three itself, which settles every call on it, and calls the kernel's part at the
// place its record gives:
//     class CStyle : public ZKObject, public Kernel::CRefCount {
//     public:
//         void Serialize(CArchive& ar) override;                     // ... CRefCount::Serialize(ar) ...
//         bool GetProperties(IClassProperty* node) const override;  // ... CRefCount::GetProperties(node) ...
//         bool SetProperties(IClassProperty* node) override;
//     };
// A counted class that stores nothing in archives takes CObject's Serialize with
// `using ZKObject::Serialize;` instead of declaring one.
//
// Inside a class derived from ZKObject the static ZKObject::ReadObject hides the engine's
// free ReadObject helpers: members call those qualified (Vantri::ReadObject).
#pragma once

// IPropHandler is a base and must be whole; IClassProperty is only named by pointer (declared
// there), so the property tree itself stays out of every persistent class's header.
#include "kernel/PropHandler.h"
#include "win/Object.h"

namespace Platform {

class ZKObject : public CObject, public virtual IPropHandler {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    // The base link of the run-time classes derived from this one.
    static const CRuntimeClass* GetThisClass() { return &s_runtimeClass; }

    // The persisted name of the object's run-time class.
    const char* GetRuntimeClassName() const override;

    // Makes the object the node names and lets it read itself. False, with object null, when
    // nothing was read: no node, no class, or the object refused to read. A counted object may
    // still be held by the node's session; any other object read belongs to the caller. A class
    // that cannot be made throws the node's CArchiveException (badClass).
    static bool ReadObject(IClassProperty* node, IPropHandler*& object);

protected:
    ZKObject() = default;
    ZKObject(const ZKObject&) = default;
    ZKObject& operator=(const ZKObject&) = default;
    ~ZKObject() override = default;
};

// Makes the common library's object base known by name ("ZKObject"); it is never created by
// name. Run once at module start, like RegisterPlatformClasses.
void RegisterCommonClasses();

} // namespace Platform
