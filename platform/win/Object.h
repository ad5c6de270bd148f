// CObject and its run-time classes: the class name that archives persist, the schema, the base
// and the creator, declared by each persistent class itself.
//
// A persistent class declares
//     static const CRuntimeClass s_runtimeClass;
//     const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
// and defines, in its source file,
//     constinit const CRuntimeClass CStyle::s_runtimeClass =
//         MakeRuntimeClass<CStyle, CObject>("Vantri::CStyle", 10 | VERSIONABLE_SCHEMA);
// Reading by name finds only registered classes: the module's start-up function calls
// RegisterPlatformClasses() and then RegisterRuntimeClass for each of its own.
#pragma once

#include "win/WinTypes.h"

#include <cassert>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {

class CArchive;
class CObject;

// Schema flag: objects stored under another schema may still be loaded; the class asks
// CArchive::GetObjectSchema which one it is reading.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of a class that is not serializable (known at run time, never stored).
inline constexpr UINT NO_SCHEMA = 0xFFFFu;
// Archives refuse class names of this length or longer.
inline constexpr std::size_t MAX_CLASS_NAME_LENGTH = 64;

struct CRuntimeClass {
    const char* m_lpszClassName;
    UINT m_wSchema;
    const CRuntimeClass* m_pBaseClass;  // null for CObject
    CObject* (*m_pfnCreateObject)();    // null for classes that cannot be created by name

    // A new object, or null when the class is not creatable.
    CObject* CreateObject() const;
    // True for this class and every class it derives from.
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return m_wSchema != NO_SCHEMA; }
    // The schema as archives store it, without the versionable flag.
    UINT GetStoredSchema() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }

    // Registered classes only; null when none has the name.
    static const CRuntimeClass* FromName(const char* name);
    static const CRuntimeClass* FromName(std::string_view name);

    void Register() const;
};

class CObject {
public:
    static const CRuntimeClass s_runtimeClass;

    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const { return &s_runtimeClass; }
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* runtimeClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

template <class T>
CObject* CreateInstanceOf() {
    return new T();
}

// The run-time class of T, whose base is Base; creatable when T is concrete and publicly
// default-constructible.
template <class T, class Base>
constexpr CRuntimeClass MakeRuntimeClass(const char* name, UINT schema = NO_SCHEMA) {
    static_assert(std::is_base_of_v<CObject, Base> && std::is_base_of_v<Base, T> && !std::is_same_v<T, Base>);
    CObject* (*creator)() = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        creator = &CreateInstanceOf<T>;
    return CRuntimeClass{name, schema, &Base::s_runtimeClass, creator};
}

// The same with an explicit creator (null for a class that must not be created by name).
template <class T, class Base>
constexpr CRuntimeClass MakeRuntimeClass(const char* name, UINT schema, CObject* (*creator)()) {
    static_assert(std::is_base_of_v<CObject, Base> && std::is_base_of_v<Base, T> && !std::is_same_v<T, Base>);
    return CRuntimeClass{name, schema, &Base::s_runtimeClass, creator};
}

template <class T>
constexpr const CRuntimeClass* RuntimeClassOf() {
    return &T::s_runtimeClass;
}

// Null when p is null or not a kind of T.
template <class T>
T* DynamicDownCast(CObject* p) {
    return p != nullptr && p->IsKindOf(RuntimeClassOf<T>()) ? static_cast<T*>(p) : nullptr;
}
template <class T>
const T* DynamicDownCast(const CObject* p) {
    return p != nullptr && p->IsKindOf(RuntimeClassOf<T>()) ? static_cast<const T*>(p) : nullptr;
}

// For casts that cannot fail; checked in debug builds.
template <class T>
T* StaticDownCast(CObject* p) {
    assert(p == nullptr || p->IsKindOf(RuntimeClassOf<T>()));
    return static_cast<T*>(p);
}
template <class T>
const T* StaticDownCast(const CObject* p) {
    assert(p == nullptr || p->IsKindOf(RuntimeClassOf<T>()));
    return static_cast<const T*>(p);
}

// A name an archive can hold: printable ASCII, not empty, shorter than MAX_CLASS_NAME_LENGTH.
bool IsStorableClassName(std::string_view name);

// Makes the class findable by name. Registering the same class again does nothing; another class
// under a registered name, or a serializable class whose name an archive could not hold (empty,
// not printable ASCII, MAX_CLASS_NAME_LENGTH or longer), throws std::logic_error.
void RegisterRuntimeClass(const CRuntimeClass& runtimeClass);
// Registers CObject and the platform's persistent classes.
void RegisterPlatformClasses();
// A new object of the registered class of that name; null when unknown or not creatable.
CObject* CreateObjectByName(std::string_view name);
// Every registered class, in the ordinal order of their names.
std::vector<const CRuntimeClass*> GetRegisteredClasses();

} // namespace Platform
