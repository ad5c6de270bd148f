/*
 * Saves and loads an object as the property tree of the fork c_fork in a compressed archive. The
 * member calls find the object's IPropHandler by a cast on this and hand it to the static
 * SaveObject and LoadObject, which need no ZKConfigurableFile themselves. Both directions tie a
 * session to an open archive through CSession, and move it from c_beforeForks to c_afterForks once
 * the forks are loaded or the object is written. A CException thrown while an archive is read
 * comes back as false.
 */
#include "common/ConfigurableFile.h"

#include "common/BinaryMarshall.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "common/XmlForks.h"
#include "kernel/PropHandler.h"
#include "kernel/Ptr.h"
#include "win/Exception.h"
#include "win/File.h"
#include "win/Object.h"

#include <functional>
#include <memory>

namespace Platform {

namespace {

constexpr int c_beforeForks = 1;
constexpr int c_afterForks = 2;

// The archive's session with its marshaller, let go of in the order they were made.
class CSession {
public:
    explicit CSession(ZKCompressionArchive& archive) : m_marshall(&archive) {
        m_session.Attach(ZKClassPropertySession::Create(nullptr));
        m_session->SetBinaryMarshall(&m_marshall);
        m_session->SetPhase(c_beforeForks);
    }
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;
    // Unhooks the marshaller while both members still live; m_session is then destroyed before
    // m_marshall, the reverse of their declaration.
    ~CSession() { m_session->SetBinaryMarshall(nullptr); }

    ZKClassPropertySession* operator->() const { return m_session.get(); }
    ZKClassPropertySession* get() const { return m_session.get(); }

private:
    ZKBinaryMarshall m_marshall;
    Kernel::CPtr<ZKClassPropertySession> m_session;
};

// Reads the fork "document" of an open archive into the object.
bool ReadDocument(ZKCompressionArchive& archive, IPropHandler& object) {
    CSession session(archive);
    XMLLoadAllForksFromArchive(session.get(), &archive);
    session->SetPhase(c_afterForks);
    session->FinishLoad();
    IClassProperty* root = session->GetFork(ZKConfigurableFile::c_fork, false);
    return root != nullptr && root->ReadObjectInto(&object, object.GetRuntimeClassName());
}

// A damaged file may make the reader throw; what was read before stays read.
bool Guarded(const std::function<bool()>& read) {
    try {
        return read();
    } catch (const CException&) {
        // Other exception types pass through. The archive is a local of the callable, so it is
        // already destroyed when control gets here.
        return false;
    }
}

} // namespace

ZKConfigurableFile::~ZKConfigurableFile() = default;

// Casts across to a sibling base of the derived object: null when its class is no IPropHandler,
// which callers test first.
IPropHandler* ZKConfigurableFile::GetHandler() { return dynamic_cast<IPropHandler*>(this); }

const IPropHandler* ZKConfigurableFile::GetHandler() const { return dynamic_cast<const IPropHandler*>(this); }

CString ZKConfigurableFile::GetDefaultKey() const { return c_directoriesKey; }

bool ZKConfigurableFile::SaveConfiguration(const WCHAR* path) {
    const IPropHandler* handler = GetHandler();
    return handler != nullptr && path != nullptr && SaveObject(ZKFileName(path), *handler);
}

bool ZKConfigurableFile::LoadConfiguration(const WCHAR* path) {
    IPropHandler* handler = GetHandler();
    // The last cast gives null for an object that is no CObject; LoadObject uses it just for files
    // that are no archive.
    return handler != nullptr && path != nullptr && LoadObject(ZKFileName(path), *handler, dynamic_cast<CObject*>(this));
}

bool ZKConfigurableFile::SaveDefaultConfiguration() {
    const IPropHandler* handler = GetHandler();
    return handler != nullptr && SaveObject(GetDefaultFileName(), *handler);
}

bool ZKConfigurableFile::LoadDefaultConfiguration() {
    IPropHandler* handler = GetHandler();
    const ZKFileName name = GetDefaultFileName();
    return handler != nullptr && name.Exists() && LoadObject(name, *handler, dynamic_cast<CObject*>(this));
}

bool ZKConfigurableFile::IsValid() const { return GetHandler() != nullptr; }

ZKFileName ZKConfigurableFile::GetDefaultFileName() const { return {}; }

void ZKConfigurableFile::LoadDefaults() {}

bool ZKConfigurableFile::SaveObject(const ZKFileName& name, const IPropHandler& object) {
    if (!ZKFileName::CreateFolder(name))
        return false;
    ZKCompressionArchive archive;
    if (!archive.CreateArchive(name.GetPath()))
        return false;
    bool saved = false;
    {
        // The inner block ends the session, whose marshaller was given this archive, before
        // CloseArchive runs.
        CSession session(archive);
        IClassProperty* root = session->GetFork(c_fork, true);
        if (root->WriteObject(object.GetOutputRuntimeClassName(), &object)) {
            session->SetPhase(c_afterForks);
            // A negative answer is failure; 0 still counts as saved.
            saved = XMLSaveAllUsedForksToArchive(session.get(), &archive, true, false) >= 0;
        }
    }
    saved = saved && archive.CloseArchive(false);
    // Covers a failed step above as well as a failed CloseArchive(false): the build is discarded.
    if (!saved)
        archive.CloseArchive(true);
    return saved;
}

bool ZKConfigurableFile::LoadObject(const ZKFileName& name, IPropHandler& object, CObject* legacy) {
    if (!ZKFileName::IsCompressionArchiveFile(name))
        return ZKFileName::LoadLegacy(name, legacy);
    return Guarded([&] {
        ZKCompressionArchive archive;
        // Parts are not verified on opening, so damage can surface in ReadDocument, after some
        // values have already reached the object.
        return archive.OpenArchive(name.GetReadPath(), false, false) && ReadDocument(archive, object);
    });
}

bool ZKConfigurableFile::LoadObject(CFile& file, IPropHandler& object) {
    return Guarded([&] {
        ZKCompressionArchive archive;
        return archive.OpenArchive(&file) && ReadDocument(archive, object);
    });
}

} // namespace Platform
