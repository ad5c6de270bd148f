// ZKFF: the common library's field formats in archives: a schema number and character fields.
#pragma once

#include "win/Archive.h"
#include "win/WinTypes.h"

namespace Platform::ZKFF {

// The schema as one byte: storing writes current; loading reads the byte and throws
// CArchiveException badSchema "Unknown schema" unless it lies in lowest..current, before the
// caller reads anything else. Answers the schema written or read. current is 0..255.
int SerializeSchema(CArchive& ar, int lowest, int current);

// One byte.
void Serialize(CArchive& ar, char& value);
// Two bytes, the UTF-16 code unit.
void Serialize(CArchive& ar, WCHAR& value);

} // namespace Platform::ZKFF
