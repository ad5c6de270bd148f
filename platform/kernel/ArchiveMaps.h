// Persist::CArchiveMaps: the registry of the pointer maps of open archives, and the load hold of
// archives.
//
// Maps are opened and closed around a store or load (CPtrMapsSession, or Open and Close in
// pairs); nested opens share one map, which goes with the last Close. GetMap on an archive without
// open maps makes one that lasts until the archive closes, so records written outside a session
// still share their objects. Every map goes when its archive closes, is aborted or is destroyed.
#pragma once

#include "kernel/PtrMap.h"
#include "win/Archive.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Persist {

class CArchiveMaps {
public:
    static CArchiveMaps& Instance();

    // Answers a token for CloseOpened.
    std::uint64_t Open(Platform::CArchive& ar);
    // Closes one open of the archive's maps; nothing when none is open.
    void Close(Platform::CArchive& ar);
    // Closes the open that answered token, when those maps still exist; the archive, given by
    // its Key, may be gone already.
    void CloseOpened(std::uintptr_t archiveKey, std::uint64_t token);
    static std::uintptr_t Key(const Platform::CArchive& ar) { return reinterpret_cast<std::uintptr_t>(&ar); }
    // The archive's map (see above); valid until its maps go. Null for a closed archive.
    CPtrMap* GetMap(Platform::CArchive& ar);
    bool HasMap(const Platform::CArchive& ar) const;

private:
    struct Entry {
        std::unique_ptr<CPtrMap> map;
        int opens = 0;
        bool untilClose = false;  // made by GetMap without an open
        std::uint64_t token = 0;
    };

    CArchiveMaps() = default;
    // A new map for the archive, opened once or kept until the archive closes; answers its token.
    std::uint64_t MakeEntry(Platform::CArchive& ar, bool untilClose);
    void Drop(std::uintptr_t key, std::uint64_t token);
    // Takes the map out of the registry when nothing keeps it; the caller destroys it unlocked.
    std::unique_ptr<CPtrMap> ReleaseOpen(std::uintptr_t key, std::uint64_t token, bool anyToken);

    mutable std::mutex m_lock;
    // By address: an archive's address is only a key here, valid until its maps go.
    std::unordered_map<std::uintptr_t, Entry> m_entries;
    std::uint64_t m_nextToken = 1;
};

// Installs the archive load hook: every counted object that CArchive::ReadObject creates is held
// by one reference until its archive closes, so that a back-reference can never reach a freed
// object. An object that nobody adopted by then is destroyed at the close. A hook installed
// earlier still sees the objects that are not counted. Run once at module start; more calls do
// nothing.
void InstallArchiveLoadHold();

} // namespace Persist
