/*
 * Keeps one pointer map for each archive in a locked table keyed by the archive's address, and
 * separately holds counted objects while an archive loads them. Open and GetMap look for an entry
 * and let MakeEntry create a missing one, which also registers a close action on the archive.
 * Close, CloseOpened and that action take entries out again. A token from a running counter tells
 * an entry from a later one at the same address, so a late close action cannot remove the wrong
 * map.
 */
#include "kernel/ArchiveMaps.h"

#include "kernel/RefCount.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <typeinfo>

namespace Persist {

using Platform::CArchive;

CArchiveMaps& CArchiveMaps::Instance() {
    static CArchiveMaps instance;
    return instance;
}

std::uint64_t CArchiveMaps::MakeEntry(CArchive& ar, bool untilClose) {
    std::uint64_t token = 0;
    {
        std::lock_guard lock(m_lock);
        Entry& entry = m_entries[Key(ar)];
        entry.map = std::make_unique<CPtrMap>();
        entry.token = token = m_nextToken++;
        entry.untilClose = untilClose;
        entry.opens = untilClose ? 0 : 1;
    }
    // Outside the lock: on an archive that is closed already the action runs at once.
    const std::uintptr_t key = Key(ar);
    // Without a registered close action nothing would remove the entry when the archive goes, so a
    // failure drops it before the exception travels on.
    try {
        ar.AtClose([key, token] { Instance().Drop(key, token); });
    } catch (...) {
        Drop(key, token);
        throw;
    }
    return token;
}

std::uint64_t CArchiveMaps::Open(CArchive& ar) {
    {
        std::lock_guard lock(m_lock);
        const auto found = m_entries.find(Key(ar));
        if (found != m_entries.end()) {
            // Nested opens get the same token: after two opens the first close leaves opens at 1
            // and the second removes the map.
            ++found->second.opens;
            return found->second.token;
        }
    }
    return MakeEntry(ar, false);
}

void CArchiveMaps::Close(CArchive& ar) {
    std::unique_ptr<CPtrMap> gone = ReleaseOpen(Key(ar), 0, true);
}

void CArchiveMaps::CloseOpened(std::uintptr_t archiveKey, std::uint64_t token) {
    std::unique_ptr<CPtrMap> gone = ReleaseOpen(archiveKey, token, false);
}

std::unique_ptr<CPtrMap> CArchiveMaps::ReleaseOpen(std::uintptr_t key, std::uint64_t token, bool anyToken) {
    std::lock_guard lock(m_lock);
    const auto found = m_entries.find(key);
    // The test for zero opens keeps a surplus Close from driving the count to -1 on a map that
    // GetMap made.
    if (found == m_entries.end() || (!anyToken && found->second.token != token) || found->second.opens == 0)
        return nullptr;
    Entry& entry = found->second;
    // A map from GetMap goes from 0 to 1 and back to 0 when a session runs over it, and untilClose
    // keeps it registered even then.
    if (--entry.opens > 0 || entry.untilClose)
        return nullptr;
    std::unique_ptr<CPtrMap> map = std::move(entry.map);
    m_entries.erase(found);
    return map;
}

void CArchiveMaps::Drop(std::uintptr_t key, std::uint64_t token) {
    // Declared outside the block so that the map is destroyed after the lock is released.
    std::unique_ptr<CPtrMap> gone;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_entries.find(key);
        if (found == m_entries.end() || found->second.token != token)
            return;
        gone = std::move(found->second.map);
        m_entries.erase(found);
    }
}

CPtrMap* CArchiveMaps::GetMap(CArchive& ar) {
    {
        std::lock_guard lock(m_lock);
        const auto found = m_entries.find(Key(ar));
        if (found != m_entries.end())
            return found->second.map.get();
    }
    const std::uint64_t token = MakeEntry(ar, true);
    // Looked up again because on a closed archive the action has already dropped the entry; the
    // answer is then null.
    std::lock_guard lock(m_lock);
    const auto found = m_entries.find(Key(ar));
    return found != m_entries.end() && found->second.token == token ? found->second.map.get() : nullptr;
}

bool CArchiveMaps::HasMap(const CArchive& ar) const {
    std::lock_guard lock(m_lock);
    return m_entries.count(Key(ar)) != 0;
}

namespace {

std::atomic<Platform::ArchiveLoadHook> s_previousHook{nullptr};

// The count of an object, by a cross cast that is remembered for the last few classes: the
// load hold asks it of every object read, and within one class the count lies at one offset.
const Kernel::CRefCount* CountOf(Platform::CObject* object) {
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool counted = false;
    };
    thread_local std::array<Known, 4> known;
    thread_local std::size_t next = 0;
    const std::type_info* type = &typeid(*object);
    // Comparing addresses is enough: a second type_info for the same class only costs another
    // cast.
    auto found = std::find_if(known.begin(), known.end(), [type](const Known& k) { return k.type == type; });
    if (found == known.end()) {
        const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object);
        // The slots are refilled in turn, so a fifth class replaces the first; classes without a
        // count are remembered too.
        found = known.begin() + std::ptrdiff_t(next);
        next = (next + 1) % known.size();
        *found = Known{type,
                       counted != nullptr ? reinterpret_cast<const char*>(counted) - reinterpret_cast<const char*>(object) : 0,
                       counted != nullptr};
    }
    return found->counted ? reinterpret_cast<const Kernel::CRefCount*>(reinterpret_cast<const char*>(object) + found->offset)
                          : nullptr;
}

bool HoldLoadedObject(CArchive& ar, Platform::CObject* object) {
    const Kernel::CRefCount* counted = CountOf(object);
    if (counted == nullptr) {
        const Platform::ArchiveLoadHook previous = s_previousHook.load();
        return previous != nullptr && previous(ar, object);
    }
    // The reference comes before the registration, because on a closed archive the release runs at
    // once.
    counted->AddRef();
    try {
        ar.AtClose([counted] { counted->Release(); });
    } catch (...) {
        counted->ReleaseNoDel();
        throw;
    }
    return true;
}

} // namespace

void InstallArchiveLoadHold() {
    static std::once_flag once;
    std::call_once(once, [] {
        const Platform::ArchiveLoadHook current = Platform::GetArchiveLoadHook();
        // Recording this hook as its own predecessor would make it call itself without end for
        // uncounted objects.
        if (current != &HoldLoadedObject)
            s_previousHook.store(current);
        Platform::SetArchiveLoadHook(&HoldLoadedObject);
    });
}

} // namespace Persist
