// CBoundArchive: the archive a native-format reader or writer works on: its own, opened on a file
// with its pointer maps, or the host's, borrowed and never closed.
#pragma once

#include "base/PersistFwd.h"
#include "base/Types.h"

namespace Vantri {

class CBoundArchive {
public:
    CBoundArchive() = default;
    explicit CBoundArchive(CArchive& borrowed) : m_archive(&borrowed) {}
    CBoundArchive(const CBoundArchive&) = delete;
    CBoundArchive& operator=(const CBoundArchive&) = delete;
    // An own archive goes without flushing errors.
    ~CBoundArchive();

    // Closes what is bound, then opens an own archive on the file (4096-byte buffer) with its
    // pointer maps; the archive names the file's path in its exceptions.
    void Open(CFile* file, UINT mode);
    // Closes an own archive (flushing a storing one, which may throw) and lets go of a borrowed
    // one.
    void Close();

    CArchive* get() const { return m_archive; }

private:
    CArchive* m_archive = nullptr;
    bool m_owned = false;
};

} // namespace Vantri
