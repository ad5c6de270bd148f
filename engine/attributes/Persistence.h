// Schema numbers and one-byte values in archives. Every Serialize of the engine starts with its
// schema check, so a stored schema out of range stops the load before any field is read.
#pragma once

#include "attributes/Platform.h"

#include <type_traits>

namespace Vantri {

// Storing writes the low 8 bits; loading reads one byte, zero-extended (0..255).
void SerializeAsByte(CArchive& ar, int& value);
// Four bytes, both ways.
inline void SerializeInt(CArchive& ar, int& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}
// 1 or 0; any non-zero byte loads as true.
void SerializeAsByte(CArchive& ar, bool& value);
// An enumerator by its low 8 bits. The enumeration has a fixed underlying type, so every byte
// read is a value of it.
template <class E>
    requires std::is_enum_v<E>
void SerializeAsByte(CArchive& ar, E& value) {
    int number = int(value);
    SerializeAsByte(ar, number);
    if (ar.IsLoading())
        value = static_cast<E>(number);
}

// Storing writes current; loading accepts lowest..current. Answers the schema written or read.
int SerializeSchema(CArchive& ar, int lowest, int current);
// schema holds the current number on entry; loading accepts 0..that number and leaves the
// schema read in it.
void SerializeSchema(CArchive& ar, int& schema);
// Storing writes current; loading accepts lowest..highest. Answers the schema written or read.
int SerializeSchema(CArchive& ar, int lowest, int current, int highest);

// CArchiveException badSchema with string 38 ("Unknown schema") as its file name.
[[noreturn]] void ThrowUnknownSchema();

// An uncounted object that the reader copies from: a new object of the class (a reference to one
// read before throws badClass), kept alive until the archive closes, so that nothing the archive
// still maps points at freed memory. Null for the null object.
template <class T>
    requires(!std::is_base_of_v<Kernel::CRefCount, T>)
const T* ReadObjectToCopy(CArchive& ar) {
    CObject* read = ar.ReadNewObject(RuntimeClassOf<T>());
    if (read != nullptr)
        ar.AtClose([read] { delete read; });
    return static_cast<const T*>(read);
}

} // namespace Vantri
