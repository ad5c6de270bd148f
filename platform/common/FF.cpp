/*
 * Moves single fields through an archive, the archive's direction deciding between write and read,
 * so one call serves saving and loading.
 */
#include "common/FF.h"

#include "win/Exception.h"

namespace Platform::ZKFF {

int SerializeSchema(CArchive& ar, int lowest, int current) {
    if (ar.IsStoring()) {
        ar << BYTE(current);
        return current;
    }
    BYTE stored = 0;
    ar >> stored;
    // With lowest 1 and current 3, a stored 0 or 4 throws and 2 is returned.
    if (stored < lowest || stored > current)
        AfxThrowArchiveException(CArchiveException::badSchema, CString(u"Unknown schema"));
    return stored;
}

void Serialize(CArchive& ar, char& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

void Serialize(CArchive& ar, WCHAR& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

} // namespace Platform::ZKFF
