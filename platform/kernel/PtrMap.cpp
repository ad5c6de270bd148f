/*
 * Maps objects to store ids while an archive is written, and ids or load-list positions back to
 * objects while it is read. Counted objects are held as they are entered; uncounted ones are
 * merely pointed at, so a reader that deletes one must first have its entry forgotten. The held
 * references are kept apart from the maps, so forgetting an entry does not release a counted
 * object.
 */
#include "kernel/PtrMap.h"

namespace Persist {

using Platform::CObject;
using Platform::LONG;

CPtrMap::~CPtrMap() {
    m_storeIds.clear();
    m_loaded.clear();
    m_loadList.clear();
    // The maps hold plain pointers, so they are emptied before the references that may be keeping
    // those objects alive are dropped.
    m_held.clear();
    m_ownFactories.clear();
}

void CPtrMap::Hold(const CObject* object, bool onlyHeld) {
    const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object);
    if (counted != nullptr && (!onlyHeld || counted->GetRefCount() > 0))
        m_held.emplace_back(counted);
}

LONG CPtrMap::GetStoreID(const CObject* object) const {
    const auto found = m_storeIds.find(object);
    return found != m_storeIds.end() ? found->second : -1;
}

void CPtrMap::AddStoreID(const CObject* object, LONG id) {
    // An existing entry is left alone, so an object keeps its first id and is held once.
    if (object == nullptr || !m_storeIds.emplace(object, id).second)
        return;
    Hold(object, true);
}

LONG CPtrMap::AddStoreID(const CObject* object) {
    const LONG id = TakeNextStoreID();
    AddStoreID(object, id);
    return id;
}

CObject* CPtrMap::GetPtr(LONG id) const {
    const auto found = m_loaded.find(id);
    return found != m_loaded.end() ? found->second : nullptr;
}

void CPtrMap::AddPtr(LONG id, CObject* object) {
    if (object == nullptr)
        return;
    m_loaded[id] = object;
    Hold(object, false);
}

CObject* CPtrMap::GetLoadMapPtr(int index) const {
    return index >= 0 && std::size_t(index) < m_loadList.size() ? m_loadList[std::size_t(index)].object : nullptr;
}

Dynamic::IFactory* CPtrMap::GetLoadMapFactory(int index) const {
    return index >= 0 && std::size_t(index) < m_loadList.size() ? m_loadList[std::size_t(index)].factory : nullptr;
}

void CPtrMap::AppendLoadMapPtr(CObject* object) {
    m_loadList.push_back(LoadEntry{object, nullptr});
    Hold(object, false);
}

void CPtrMap::AppendLoadMapPtr(Dynamic::IFactory* factory) {
    m_loadList.push_back(LoadEntry{nullptr, factory});
}

void CPtrMap::AppendLoadMapPtr(std::unique_ptr<Dynamic::IFactory> factory) {
    // Growth of this vector moves the owning pointers but not the factories, so the plain pointer
    // put in the load list stays valid.
    m_ownFactories.push_back(std::move(factory));
    AppendLoadMapPtr(m_ownFactories.back().get());
}

void CPtrMap::ForgetLoadMapPtr(int index) {
    if (index >= 0 && std::size_t(index) < m_loadList.size())
        m_loadList[std::size_t(index)] = LoadEntry{};
}

} // namespace Persist
