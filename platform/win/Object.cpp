/*
 * Implements run-time type checks and a process-wide registry that maps class names to their
 * CRuntimeClass. Type checks follow the base pointers and need no registration, while creation by
 * name finds only what RegisterRuntimeClass has entered. One mutex guards the map, and the
 * registry stores addresses, so a registered class object must stay alive as long as lookups can
 * happen.
 */
#include "win/Object.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Platform {

constinit const CRuntimeClass CObject::s_runtimeClass{"CObject", NO_SCHEMA, nullptr, nullptr};

namespace {

struct Registry {
    std::mutex lock;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

Registry& TheRegistry() {
    // Built on first use, so registration works even from another file's static initialization.
    static Registry registry;
    return registry;
}

} // namespace

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The chain ends at CObject, whose base is null. A null argument therefore matches nothing and
    // gives false.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    // A string_view must not be built from a null pointer, so null is answered here.
    return name != nullptr ? FromName(std::string_view(name)) : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto it = registry.byName.find(name);
    return it != registry.byName.end() ? it->second : nullptr;
}

void CRuntimeClass::Register() const {
    RegisterRuntimeClass(*this);
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

bool IsStorableClassName(std::string_view name) {
    // The length limit is exclusive: 63 characters pass, 64 do not.
    return !name.empty() && name.size() < MAX_CLASS_NAME_LENGTH &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void RegisterRuntimeClass(const CRuntimeClass& runtimeClass) {
    const std::string_view name = runtimeClass.m_lpszClassName != nullptr ? runtimeClass.m_lpszClassName : "";
    // A class that is never stored only needs a name that is not empty.
    if (name.empty() || (runtimeClass.IsSerializable() && !IsStorableClassName(name)))
        throw std::logic_error("run-time class name cannot be stored: \"" + std::string(name) + "\"");
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto [it, inserted] = registry.byName.try_emplace(std::string(name), &runtimeClass);
    // try_emplace keeps an existing entry, so comparing addresses tells a harmless repeat from a
    // name clash.
    if (!inserted && it->second != &runtimeClass)
        throw std::logic_error("another run-time class is registered as \"" + std::string(name) + "\"");
}

void RegisterPlatformClasses() {
    RegisterRuntimeClass(CObject::s_runtimeClass);
}

CObject* CreateObjectByName(std::string_view name) {
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    // FromName has released the lock by now, so a creator may itself use the registry.
    return runtimeClass != nullptr ? runtimeClass->CreateObject() : nullptr;
}

std::vector<const CRuntimeClass*> GetRegisteredClasses() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    std::vector<const CRuntimeClass*> classes;
    classes.reserve(registry.byName.size());
    for (const auto& entry : registry.byName)
        classes.push_back(entry.second);
    return classes;
}

} // namespace Platform
