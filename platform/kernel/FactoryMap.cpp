/*
 * Keeps a process-wide registry that makes objects by class name. One map owns the factories,
 * keyed by address, and the other leads from names to raw pointers into it. Neither map is ever
 * erased from, so a pointer stays usable after the lock is released.
 */
#include "kernel/FactoryMap.h"

namespace Dynamic {

IFactory::~IFactory() = default;

Platform::CObject* CMFCFactory::CreateObject() const {
    return Platform::CreateObjectByName(m_className);
}

CFactoryMap& CFactoryMap::Instance() {
    static CFactoryMap instance;
    return instance;
}

IFactory* CFactoryMap::AddFactory(std::string_view name, std::shared_ptr<IFactory> factory) {
    if (factory == nullptr)
        return nullptr;
    std::lock_guard lock(m_lock);
    IFactory* raw = factory.get();
    m_owned.try_emplace(raw, std::move(factory));
    return NameLocked(name, raw);
}

IFactory* CFactoryMap::AddFactory(std::string_view name, IFactory* factory) {
    if (factory == nullptr)
        return nullptr;
    std::lock_guard lock(m_lock);
    // Look up first: a second shared_ptr made from an owned raw pointer would delete the factory
    // when dropped.
    if (m_owned.find(factory) == m_owned.end())
        m_owned.emplace(factory, std::shared_ptr<IFactory>(factory));
    return NameLocked(name, factory);
}

// The caller must hold m_lock. A taken name answers its earlier factory.
IFactory* CFactoryMap::NameLocked(std::string_view name, IFactory* factory) {
    if (name.empty())
        return nullptr;
    return m_factories.try_emplace(std::string(name), factory).first->second;
}

IFactory* CFactoryMap::GetFactory(std::string_view name) const {
    std::lock_guard lock(m_lock);
    const auto found = m_factories.find(std::string(name));
    return found != m_factories.end() ? found->second : nullptr;
}

Platform::CObject* CFactoryMap::CreateObject(std::string_view name) const {
    // GetFactory has released the lock on return, so a constructor run by the factory may use this
    // map without deadlock.
    IFactory* factory = GetFactory(name);
    return factory != nullptr ? factory->CreateObject() : nullptr;
}

} // namespace Dynamic
