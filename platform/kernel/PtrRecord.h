// Pointer records: objects that several owners share, written in full the first time an archive
// meets them and referred to by id afterwards, through the archive's pointer map (CPtrMap).
//
// Written always in the kernel form: the tag 0x8000, then a 32-bit id; 0 for null, a positive id
// for an object stored before, or a negative one followed by the class's display name (a narrow
// MFC string), the new id and the object's own record. Reading also takes MFC's own
// object-reference form, so that objects once written as plain MFC objects still load.
//
// A record carries a class by its display name, a fixed name that each class registers at
// start-up (RegisterDisplayName); objects are made by that name through the factory map. Names
// read from a file are only looked up, never registered.
#pragma once

#include "kernel/PtrMap.h"
#include "win/Archive.h"
#include "win/Object.h"

#include <string_view>

namespace Persist {

// The display name of the class's records. The first name a class is given stays; an empty name
// or one a record could not hold (see Platform::IsStorableClassName) throws std::logic_error.
void RegisterDisplayName(const Platform::CRuntimeClass& runtimeClass, std::string_view name);
// Empty when the class has none.
std::string_view GetDisplayName(const Platform::CRuntimeClass* runtimeClass);

// Throws CArchiveException: readOnly when the archive is loading, badClass for an object whose
// class has no display name.
void WritePtrRecord(CPtrMap& map, Platform::CArchive& ar, const Platform::CObject* object);

// The object the record names, a kind of required: null for a null record. Objects made here are
// held by the map until it goes; the caller adopts what it keeps. Damage throws CArchiveException:
// writeOnly when the archive is storing; genericException for an id that names nothing, a name
// the factory map cannot make, a new id that is not positive or is in use already, and nesting
// deeper than CArchive::c_maxObjectDepth; badClass for a name of MAX_CLASS_NAME_LENGTH or more,
// an object where a class belongs or the reverse, and an object not of the required class;
// badIndex for a load-list index past the list; endOfFile for a record cut short.
Platform::CObject* ReadPtrRecord(Platform::CArchive& ar, CPtrMap& map, const Platform::CRuntimeClass* required);

template <class T>
T* ReadPtrRecord(Platform::CArchive& ar, CPtrMap& map) {
    return static_cast<T*>(ReadPtrRecord(ar, map, Platform::RuntimeClassOf<T>()));
}

} // namespace Persist
