// Persist::CPtrMapsSession: a scope in which an archive's pointer maps exist. Sessions nest; an
// inner one keeps the maps of the outer.
#pragma once

#include "kernel/ArchiveMaps.h"

#include <cstdint>

namespace Persist {

class CPtrMapsSession {
public:
    explicit CPtrMapsSession(Platform::CArchive& ar)
        : m_ar(ar), m_key(CArchiveMaps::Key(ar)), m_token(CArchiveMaps::Instance().Open(ar)) {}
    CPtrMapsSession(const CPtrMapsSession&) = delete;
    CPtrMapsSession& operator=(const CPtrMapsSession&) = delete;
    // Closing needs only the key: the archive may be gone (and its maps with it).
    ~CPtrMapsSession() { CArchiveMaps::Instance().CloseOpened(m_key, m_token); }

    CPtrMap* GetMap() const { return CArchiveMaps::Instance().GetMap(m_ar); }

private:
    Platform::CArchive& m_ar;
    std::uintptr_t m_key;
    std::uint64_t m_token;
};

} // namespace Persist
