// Clipboard data as the OLE data-transfer interfaces carry it: format descriptions, media, data
// objects, the reading side (COleDataObject), the offering side (COleDataSource) and the
// process clipboard. Data travels in global memory only; the other media exist as request masks.
#pragma once

#include "win/Clipboard.h"
#include "win/File.h"
#include "win/GlobalMemory.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD DVASPECT_THUMBNAIL = 2;
inline constexpr DWORD DVASPECT_ICON = 4;
inline constexpr DWORD DVASPECT_DOCPRINT = 8;

inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD TYMED_FILE = 2;
inline constexpr DWORD TYMED_ISTREAM = 4;
inline constexpr DWORD TYMED_ISTORAGE = 8;
inline constexpr DWORD TYMED_GDI = 16;
inline constexpr DWORD TYMED_MFPICT = 32;
inline constexpr DWORD TYMED_ENHMF = 64;

// Target devices are not modelled: descriptions are for no device (null), and a device pointer
// is compared, never read.
struct DVTARGETDEVICE;

// A description of data: its format, the rendering meant, the piece (-1: all) and the media it
// travels in, a mask in a request.
struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_NULL;
};

// What a medium's owner hands out to be released in place of the data being freed.
class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Data in one medium. Without a release object the holder owns the block.
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

// Releases the release object when there is one, otherwise frees the block; the medium is
// empty afterwards. A null medium is ignored.
void ReleaseStgMedium(STGMEDIUM* medium);

// Something that offers data in formats.
class IDataObject {
public:
    virtual ~IDataObject() = default;
    // The formats offered, in the order in which they were offered.
    virtual std::vector<FORMATETC> EnumFormatEtc() = 0;
    // The data of the requested format, aspect and piece in one of the requested media, which the
    // caller releases (ReleaseStgMedium). False, with *medium empty, when it is not offered so.
    virtual bool GetData(const FORMATETC& request, STGMEDIUM* medium) = 0;
};

// Reads the data of a data object, or of the clipboard.
class COleDataObject {
public:
    COleDataObject() = default;

    void Attach(std::shared_ptr<IDataObject> dataObject);
    // Reads what the clipboard holds now, even after the clipboard changes; false, attaching
    // nothing, when it holds nothing.
    bool AttachClipboard();
    // Lets go of the data object; again is harmless.
    void Release();

    // The formats offered when BeginEnumFormats is called, one per GetNextFormat, which answers
    // false after the last. Reading data meanwhile is allowed.
    void BeginEnumFormats();
    bool GetNextFormat(FORMATETC* formatEtc);

    // The data of the format in a medium the caller releases. The description, when given, says
    // the aspect, the piece and the media asked for (the format is always the argument);
    // without, the content in any medium.
    bool GetData(CLIPFORMAT format, STGMEDIUM* medium, const FORMATETC* formatEtc = nullptr);
    // A file over a copy of the format's data, which the caller owns and which nothing done to
    // the data object or its source changes; it reads and writes within the data's length. Null
    // when the data cannot be had in global memory.
    std::unique_ptr<CFile> GetFileData(CLIPFORMAT format, const FORMATETC* formatEtc = nullptr);

private:
    std::shared_ptr<IDataObject> m_dataObject;
    std::vector<FORMATETC> m_formats;
    std::size_t m_nextFormat = 0;
};

// Offers data on the clipboard: blocks given now, and formats rendered when first asked for.
// An entry is one format, aspect, piece and device; offering one again replaces it in place.
class COleDataSource : public IDataObject {
public:
    COleDataSource() = default;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers the block under the format in global memory and takes it over. The description,
    // when given, says the aspect and the piece. A handle that names no block offers nothing.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block, const FORMATETC* formatEtc = nullptr);
    // Offers the format without data (by default the content in global memory). The first
    // GetData that asks for it calls OnRenderData; what that renders is kept and served from
    // then on. A rendering that fails is tried again at the next request.
    void DelayRenderData(CLIPFORMAT format, const FORMATETC* formatEtc = nullptr);

    // Renders a format offered for delayed rendering into the empty *medium. The description is
    // the entry's, asking for global memory. A rendering that throws an MFC exception counts as
    // failed. Base: global memory from OnRenderGlobalData.
    virtual bool OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium);
    // A new block with the data, in *block. Base: false.
    virtual bool OnRenderGlobalData(const FORMATETC* formatEtc, HGLOBAL* block);

    std::vector<FORMATETC> EnumFormatEtc() override;
    // A copy of the entry's data. Asked for from within its own rendering, an entry gives none.
    bool GetData(const FORMATETC& request, STGMEDIUM* medium) override;

    // Puts the source on the process clipboard, which takes it over and drops the source it held
    // (readers attached to that one keep it until they let go); null empties the clipboard.
    static void SetClipboard(std::unique_ptr<COleDataSource> source);
    // The source on the clipboard, or null; valid while it stays there.
    static COleDataSource* GetClipboardOwner();

private:
    struct Entry {
        FORMATETC format;
        std::optional<std::vector<BYTE>> data;  // none until rendered
        bool rendering = false;
    };

    Entry& EntryFor(const FORMATETC& format);
    // The index of the entry that serves the request.
    std::optional<std::size_t> Find(const FORMATETC& request) const;
    bool Render(std::size_t index);

    // Recursive: a rendering may offer or read data of its own source.
    mutable std::recursive_mutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace Platform
