/*
 * Offers data in several formats and reads it back, directly or through a clipboard that exists
 * only inside the process. A COleDataSource keeps one entry per format, holding either bytes or a
 * promise to render them on the first request. A COleDataObject shares ownership of the object it
 * reads from and forwards requests to it. Data leaves a source as a newly made global memory
 * block, so readers never touch the stored bytes. The entries are guarded by the source's own
 * lock, the clipboard pointer by a separate one.
 */
#include "win/DataObject.h"

#include "win/Exception.h"
#include "win/SharedFile.h"

#include <utility>

namespace Platform {

namespace {

// The medium (tymed) is left out on purpose: offering a format again in another medium updates its
// entry instead of adding a second one. Target devices are compared by pointer, not by content.
bool SameEntry(const FORMATETC& a, const FORMATETC& b) {
    return a.cfFormat == b.cfFormat && a.ptd == b.ptd && a.dwAspect == b.dwAspect && a.lindex == b.lindex;
}

FORMATETC Described(CLIPFORMAT format, const FORMATETC* formatEtc, DWORD defaultMedia) {
    // The format argument wins over the cfFormat inside formatEtc. Without a formatEtc the
    // description is the content aspect with lindex -1.
    FORMATETC description = formatEtc != nullptr ? *formatEtc : FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, defaultMedia};
    description.cfFormat = format;
    return description;
}

// The block of a medium in global memory, for the caller to own: the medium's own when it holds
// it, a copy when a release object keeps it; null for other media. The medium is released.
HGLOBAL TakeBlock(STGMEDIUM& medium) {
    HGLOBAL block = nullptr;
    // Taking the handle out leaves null in the medium, so the release below does not free the
    // block that is being returned.
    if (medium.tymed == TYMED_HGLOBAL)
        block = medium.pUnkForRelease == nullptr ? std::exchange(medium.hGlobal, nullptr) : GlobalDuplicate(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return block;
}

struct ProcessClipboard {
    std::mutex lock;
    std::shared_ptr<COleDataSource> source;
};

ProcessClipboard& TheClipboard() {
    static ProcessClipboard clipboard;
    return clipboard;
}

std::shared_ptr<COleDataSource> ClipboardSource() {
    ProcessClipboard& clipboard = TheClipboard();
    // The pointer is copied under the lock, and the copy keeps the source alive even if another
    // thread replaces the clipboard right afterwards.
    std::lock_guard guard(clipboard.lock);
    return clipboard.source;
}

} // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (medium == nullptr)
        return;
    // A release object owns the medium's memory, so the block is freed here only when there is
    // none.
    if (medium->pUnkForRelease != nullptr)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal != nullptr)
        GlobalFree(medium->hGlobal);
    *medium = {};
}

// COleDataObject

void COleDataObject::Attach(std::shared_ptr<IDataObject> dataObject) {
    // Also drops the format list, so that an enumeration begun on the previous object cannot go on
    // with stale formats.
    Release();
    m_dataObject = std::move(dataObject);
}

bool COleDataObject::AttachClipboard() {
    Attach(ClipboardSource());
    return m_dataObject != nullptr;
}

void COleDataObject::Release() {
    m_dataObject.reset();
    m_formats.clear();
    m_nextFormat = 0;
}

void COleDataObject::BeginEnumFormats() {
    // Takes a snapshot: formats offered later show up only after another BeginEnumFormats. Before
    // the first call the list is empty and GetNextFormat answers false.
    m_formats = m_dataObject != nullptr ? m_dataObject->EnumFormatEtc() : std::vector<FORMATETC>();
    m_nextFormat = 0;
}

bool COleDataObject::GetNextFormat(FORMATETC* formatEtc) {
    if (formatEtc == nullptr || m_nextFormat >= m_formats.size())
        return false;
    *formatEtc = m_formats[m_nextFormat++];
    return true;
}

bool COleDataObject::GetData(CLIPFORMAT format, STGMEDIUM* medium, const FORMATETC* formatEtc) {
    if (medium == nullptr)
        return false;
    *medium = {};
    // With all bits set, a request without a formatEtc accepts any medium, and the source's own
    // mask then decides.
    constexpr DWORD c_anyMedium = ~DWORD(0);
    return m_dataObject != nullptr && m_dataObject->GetData(Described(format, formatEtc, c_anyMedium), medium);
}

std::unique_ptr<CFile> COleDataObject::GetFileData(CLIPFORMAT format, const FORMATETC* formatEtc) {
    STGMEDIUM medium;
    if (!GetData(format, &medium, formatEtc))
        return nullptr;
    const HGLOBAL block = TakeBlock(medium);
    if (block == nullptr)
        return nullptr;
    auto file = std::make_unique<CSharedFile>();
    file->SetHandle(block, false);
    return file;
}

// COleDataSource

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block, const FORMATETC* formatEtc) {
    // The entry stores bytes rather than the handle. When they cannot be had, no entry is added or
    // changed.
    std::optional<std::vector<BYTE>> bytes = GlobalToBytes(block);
    if (!bytes)
        return;
    std::lock_guard guard(m_lock);
    FORMATETC description = Described(format, formatEtc, TYMED_HGLOBAL);
    // Overrides whatever medium formatEtc named, because Find skips entries that lack the global
    // memory bit.
    description.tymed = TYMED_HGLOBAL;
    EntryFor(description).data = std::move(bytes);
}

void COleDataSource::DelayRenderData(CLIPFORMAT format, const FORMATETC* formatEtc) {
    std::lock_guard guard(m_lock);
    // An entry without data marks a delayed format. Delaying a format that was cached before
    // discards its bytes.
    EntryFor(Described(format, formatEtc, TYMED_HGLOBAL)).data.reset();
}

bool COleDataSource::OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium) {
    if ((formatEtc->tymed & TYMED_HGLOBAL) == 0)
        return false;
    HGLOBAL block = nullptr;
    if (!OnRenderGlobalData(formatEtc, &block) || block == nullptr)
        return false;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return true;
}

// Refuses by default, so a delayed format gives data only if a derived class renders it here or in
// OnRenderData.
bool COleDataSource::OnRenderGlobalData(const FORMATETC*, HGLOBAL*) {
    return false;
}

std::vector<FORMATETC> COleDataSource::EnumFormatEtc() {
    std::lock_guard guard(m_lock);
    std::vector<FORMATETC> formats;
    formats.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        formats.push_back(entry.format);
    return formats;
}

bool COleDataSource::GetData(const FORMATETC& request, STGMEDIUM* medium) {
    if (medium == nullptr)
        return false;
    *medium = {};
    std::lock_guard guard(m_lock);
    const std::optional<std::size_t> index = Find(request);
    // A delayed entry is rendered on the first request; Render stores the bytes, so later requests
    // skip it.
    if (!index || (!m_entries[*index].data && !Render(*index)))
        return false;
    const HGLOBAL copy = GlobalFromBytes(*m_entries[*index].data);
    if (copy == nullptr)
        return false;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    return true;
}

COleDataSource::Entry& COleDataSource::EntryFor(const FORMATETC& format) {
    for (Entry& entry : m_entries) {
        if (SameEntry(entry.format, format)) {
            entry.format = format;
            return entry;
        }
    }
    // New entries go at the end, so an index held by a running Render stays valid.
    return m_entries.emplace_back(Entry{format, std::nullopt});
}

std::optional<std::size_t> COleDataSource::Find(const FORMATETC& request) const {
    // Only global memory can be served, whatever else an entry was offered in.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const FORMATETC& offered = m_entries[i].format;
        if (SameEntry(offered, request) && (offered.tymed & request.tymed & TYMED_HGLOBAL) != 0)
            return i;
    }
    return std::nullopt;
}

bool COleDataSource::Render(std::size_t index) {
    // A rendering that asks for its own format again fails here instead of recursing without end.
    if (m_entries[index].rendering)
        return false;
    FORMATETC asked = m_entries[index].format;
    asked.tymed = TYMED_HGLOBAL;
    STGMEDIUM rendered;
    bool done = false;
    m_entries[index].rendering = true;
    try {
        done = OnRenderData(&asked, &rendered);
    } catch (const CException&) {
        // A failed rendering, as the data-transfer interfaces report one.
    } catch (...) {
        // Without this reset, the entry would refuse every later rendering.
        m_entries[index].rendering = false;
        ReleaseStgMedium(&rendered);
        throw;
    }
    // The rendering may have offered more formats: the entry by index, never by reference.
    m_entries[index].rendering = false;
    // The medium is emptied even when rendering reported failure, so whatever it was given is
    // still released.
    std::optional<std::vector<BYTE>> bytes = GlobalToBytes(TakeBlock(rendered));
    if (!done || !bytes)
        return false;
    m_entries[index].data = std::move(bytes);
    return true;
}

// The process clipboard

void COleDataSource::SetClipboard(std::unique_ptr<COleDataSource> source) {
    std::shared_ptr<COleDataSource> replaced(std::move(source));
    {
        ProcessClipboard& clipboard = TheClipboard();
        std::lock_guard guard(clipboard.lock);
        // After the swap, replaced holds the old source. A null source empties the clipboard.
        std::swap(clipboard.source, replaced);
    }
    // The old source goes outside the lock: its destructor may be the host's.
}

COleDataSource* COleDataSource::GetClipboardOwner() {
    return ClipboardSource().get();
}

} // namespace Platform
