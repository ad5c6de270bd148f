// CPropertyPackage: what carries the property-tree format in a file or on the clipboard: a
// compressed archive, a property session whose fork "MorvekVantri" holds the text, and the
// marshaller of the session's binary parts.
#pragma once

#include "base/PersistFwd.h"
#include "kernel/Ptr.h"

#include <memory>

namespace Platform {
class ZKBinaryMarshall;
class ZKClassPropertySession;
class ZKCompressionArchive;
} // namespace Platform

namespace Vantri {
using Platform::ZKBinaryMarshall;
using Platform::ZKClassPropertySession;
using Platform::ZKCompressionArchive;

class CPropertyPackage {
public:
    CPropertyPackage();
    CPropertyPackage(const CPropertyPackage&) = delete;
    CPropertyPackage& operator=(const CPropertyPackage&) = delete;
    // Discards an archive that was not saved.
    ~CPropertyPackage();

    // Starts a new archive in the file; the generic archive exception when it cannot be started.
    void Create(CFile* file);
    // Reads the archive in the file and loads its forks; the generic archive exception when the
    // file holds no archive.
    void Open(CFile* file);
    // Writes the forks into the archive and finishes it; the generic archive exception when that
    // fails. The package is closed either way.
    void Save();
    // Lets go of everything, discarding an archive being written.
    void Close();

    bool IsOpen() const;
    ZKClassPropertySession* GetSession() const { return m_session.get(); }
    // The text's fork; made only when asked to.
    IClassProperty* GetFork(bool create) const;

private:
    std::unique_ptr<ZKCompressionArchive> m_archive;
    Kernel::CPtr<ZKClassPropertySession> m_session;
    std::unique_ptr<ZKBinaryMarshall> m_marshall;
};

} // namespace Vantri
