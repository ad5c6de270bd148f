/*
 * Ties an archive's lifetime to that of its pointer maps, which are opened after the archive is
 * built and closed before it goes.
 */
#include "formats/BoundArchive.h"

#include "base/Persist.h"
#include "kernel/ArchiveMaps.h"

#include <memory>
#include <utility>

namespace Vantri {

namespace {
constexpr int c_bufferSize = 4096;
} // namespace

CBoundArchive::~CBoundArchive() {
    if (m_owned && m_archive != nullptr) {
        Persist::CArchiveMaps::Instance().Close(*m_archive);
        delete m_archive;
    }
}

void CBoundArchive::Open(CFile* file, UINT mode) {
    Close();
    // Held by the smart pointer until the maps are open, so a throw on the way frees it and leaves
    // nothing bound.
    auto archive = std::make_unique<CArchive>(file, mode, c_bufferSize);
    archive->m_strFileName = file->GetFilePath();
    Persist::CArchiveMaps::Instance().Open(*archive);
    m_archive = archive.release();
    m_owned = true;
}

void CBoundArchive::Close() {
    // Let go of before the flush, which may throw, so the destructor cannot free it again.
    CArchive* archive = std::exchange(m_archive, nullptr);
    if (archive == nullptr || !std::exchange(m_owned, false))
        return;
    // Freed however the flush ends.
    const std::unique_ptr<CArchive> owned(archive);
    Persist::CArchiveMaps::Instance().Close(*owned);
    owned->Close();
}

} // namespace Vantri
