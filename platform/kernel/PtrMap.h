// Persist::CPtrMap: the pointer map of one archive, through which objects that several owners
// share are stored once and mapped back on loading.
//
// Storing: an object gets a store id the first time it is stored; later records refer to it by
// that id. Ids are positive and increase by one from 1; GetStoreID answers -1 for an object not
// stored yet. Loading: ids map back to objects, and the load list keeps, as MFC's own object
// format counts them, the classes (as factories) and objects met in records of that format;
// entry 0 is the null entry.
//
// Counted objects that the map records are held by one reference each until the map goes: a
// stored one so that its address cannot be taken by another object meanwhile (only objects that
// someone holds are held), a loaded one so that a later reference cannot reach a freed object.
// Objects loaded and not adopted by then are destroyed with the map.
#pragma once

#include "kernel/FactoryMap.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "win/Object.h"
#include "win/WinTypes.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Persist {

class CPtrMap {
public:
    CPtrMap() = default;
    CPtrMap(const CPtrMap&) = delete;
    CPtrMap& operator=(const CPtrMap&) = delete;
    ~CPtrMap();

    // Storing.
    Platform::LONG GetStoreID(const Platform::CObject* object) const;
    // The id the next new object gets; taking it advances the counter.
    Platform::LONG TakeNextStoreID() { return m_nextStoreId++; }
    void AddStoreID(const Platform::CObject* object, Platform::LONG id);
    // Takes the next id for the object and answers it.
    Platform::LONG AddStoreID(const Platform::CObject* object);

    // Loading: ids to objects. Null for an id that names nothing.
    Platform::CObject* GetPtr(Platform::LONG id) const;
    void AddPtr(Platform::LONG id, Platform::CObject* object);
    // Lets go of the object under id without destroying it, for a reader that failed to load an
    // uncounted object and deletes it itself.
    void ForgetPtr(Platform::LONG id) { m_loaded.erase(id); }

    // The load list, entry 0 (null) included.
    int GetLoadMapPtrCount() const { return int(m_loadList.size()); }
    // The object at index; null for the null entry, a class entry or an index out of range.
    Platform::CObject* GetLoadMapPtr(int index) const;
    // The factory at index; null for anything but a class entry.
    Dynamic::IFactory* GetLoadMapFactory(int index) const;
    void AppendLoadMapPtr(Platform::CObject* object);
    // Factories stay owned by the factory map.
    void AppendLoadMapPtr(Dynamic::IFactory* factory);
    // A factory that lives as long as this map, for a class that only this archive names.
    void AppendLoadMapPtr(std::unique_ptr<Dynamic::IFactory> factory);
    // The entry at index reads as null from now on (an uncounted object a failed read deleted).
    void ForgetLoadMapPtr(int index);

private:
    struct LoadEntry {
        Platform::CObject* object = nullptr;
        Dynamic::IFactory* factory = nullptr;
    };

    void Hold(const Platform::CObject* object, bool onlyHeld);

    Platform::LONG m_nextStoreId = 1;
    std::unordered_map<const Platform::CObject*, Platform::LONG> m_storeIds;
    std::unordered_map<Platform::LONG, Platform::CObject*> m_loaded;
    std::vector<LoadEntry> m_loadList{LoadEntry{}};
    std::vector<std::unique_ptr<Dynamic::IFactory>> m_ownFactories;
    std::vector<Kernel::CPtr<const Kernel::CRefCount>> m_held;
};

} // namespace Persist
