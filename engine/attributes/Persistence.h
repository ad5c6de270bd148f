// Schema numbers and one-byte values in archives. Every Serialize of the engine starts with its
// schema check, so a stored schema out of range stops the load before any field is read.
#pragma once

#include "base/Checks.h"
#include "base/Objects.h"
#include "base/Persist.h"
#include "base/Report.h"
#include "base/Types.h"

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

// An enumerator of lowest..highest by its low 8 bits. A byte read outside that range gives
// defaultValue, reported.
template <class E>
    requires std::is_enum_v<E>
void SerializeKnownByte(CArchive& ar, E& value, int lowest, int highest, E defaultValue, const CReport& report) {
    int number = int(value);
    SerializeAsByte(ar, number);
    if (ar.IsStoring())
        return;
    value = Verify(number >= lowest && number <= highest, report) ? static_cast<E>(number) : defaultValue;
}

// Storing writes the low 16 bits; loading reads a WORD, zero-extended.
template <class E>
    requires std::is_enum_v<E> || std::is_integral_v<E>
void SerializeAsWord(CArchive& ar, E& value) {
    if (ar.IsStoring()) {
        ar << WORD(unsigned(value) & 0xFFFFu);
        return;
    }
    WORD word = 0;
    ar >> word;
    value = static_cast<E>(word);
}

// A value in the archive's own form for its type, both ways.
template <class T>
void SerializeValue(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// A fixed array of count bools under a header: the writer's named count, the end of its spare
// values (total) and the number of values, then one byte (0 or 1) each. Loading clears the array
// first and moves spare values written by a version with another named count to their places
// above today's named values; values placed at count or beyond are read and dropped. A header
// that does not hold together throws the generic archive exception. Answers the stored total.
int SerializeFixedArray(CArchive& ar, bool* values, int count, int named, int total);

// Storing writes current; loading accepts lowest..current. Answers the schema written or read.
int SerializeSchema(CArchive& ar, int lowest, int current);
// schema holds the current number on entry; loading accepts 0..that number and leaves the
// schema read in it.
void SerializeSchema(CArchive& ar, int& schema);
// Storing writes current; loading accepts lowest..highest. Answers the schema written or read.
int SerializeSchema(CArchive& ar, int lowest, int current, int highest);

// CArchiveException badSchema with string 38 ("Unknown schema") as its file name.
[[noreturn]] void ThrowUnknownSchema();
// The generic CArchiveException, naming the archive's file: damage that has no cause of its own.
[[noreturn]] void ThrowDamaged(const CArchive& ar);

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
