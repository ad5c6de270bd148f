/*
 * Follows data from memory blocks through a data source to its readers. A COleDataSource holds
 * blocks cached under format ids or promises to render them later, and a COleDataObject attached
 * to it enumerates the formats and asks for copies as a STGMEDIUM or a CFile. The tests pin down
 * who frees which block, that lengths stay exact, when rendering runs and how long a source lives.
 * The clipboard test replaces the shared clipboard source and clears it again before ending.
 */
#include "win/DataObject.h"
#include "win/Exception.h"
#include "win/GlobalMemory.h"
#include "win/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<BYTE>;

// The block is exactly as long as the text, with no terminator added. Whoever receives the handle
// has to free it or pass it on.
HGLOBAL BlockOf(const std::string& text) {
    return GlobalFromBytes(Bytes(text.begin(), text.end()));
}

// The bytes of a medium's block, which is released.
std::string Take(STGMEDIUM& medium) {
    // The length comes from GlobalSize, so embedded zeros survive. Locking an empty block gives
    // null, which is why the pointer is checked before the string is built.
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    const SIZE_T size = GlobalSize(medium.hGlobal);
    const auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
    std::string text = bytes != nullptr ? std::string(bytes, size) : std::string();
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return text;
}

std::string ReadAll(CFile& file) {
    // The position is moved back first because the caller may have written to the file. The string
    // is then cut to what Read really delivered.
    std::string text(std::size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    text.resize(file.Read(text.data(), UINT(text.size())));
    return text;
}

// Registered during static initialization, before the tests run. Registered identifiers do not
// exceed 0xFFFF, so the narrowing to CLIPFORMAT loses nothing.
const CLIPFORMAT c_native = CLIPFORMAT(RegisterClipboardFormatW(u"DataObjectTest Native"));
const CLIPFORMAT c_rtf = CLIPFORMAT(RegisterClipboardFormatW(u"DataObjectTest Rich Text"));

TEST(GlobalMemoryTest, BlocksKeepTheirExactLengthAndCountLocks) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 5u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // A new block reads as zeros even though only GMEM_MOVEABLE was asked for.
    EXPECT_EQ(Bytes(bytes, bytes + 5), Bytes(5, 0));
    std::memcpy(bytes, "hello", 5);
    EXPECT_EQ(GlobalLock(block), bytes);
    // Two locks are open here. The first unlock returns TRUE because one remains, and the second
    // returns FALSE because the count reaches zero. The third also returns FALSE, and only the
    // last error, EPERM, marks it as one unlock too many.
    EXPECT_EQ(GlobalUnlock(block), TRUE);
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(GetLastError(), DWORD(EPERM));

    // The original is freed before the copy is read, so the copy has to own its bytes.
    const HGLOBAL copy = GlobalDuplicate(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalToBytes(copy), (Bytes{'h', 'e', 'l', 'l', 'o'}));

    // A block of length 0 still has a handle that must be freed. It has no bytes to point at, so
    // locking it gives null.
    const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemoryTest, AFreedHandleNamesNoBlockEvenAfterNewOnesAreMade) {
    const HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 3);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    std::vector<HGLOBAL> later;
    // Blocks of the same size, made right after the free, would be the likeliest to get the old
    // handle back. None may, or a stale handle would reach another owner's data.
    for (int i = 0; i < 8; ++i)
        later.push_back(GlobalAlloc(GMEM_MOVEABLE, 3));
    EXPECT_EQ(GlobalSize(freed), 0u);
    EXPECT_EQ(GetLastError(), DWORD(EBADF));
    EXPECT_EQ(GlobalLock(freed), nullptr);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(freed), freed);
    EXPECT_EQ(GlobalToBytes(freed), std::nullopt);
    EXPECT_EQ(GlobalDuplicate(freed), nullptr);
    for (const HGLOBAL block : later) {
        EXPECT_NE(block, freed);
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
}

// Counts Release calls without ever deleting itself, so it can live on the stack and be inspected
// afterwards.
class ReleaseCounter : public IUnknown {
public:
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override {
        ++m_released;
        return --m_count;
    }
    int m_released = 0;

private:
    ULONG m_count = 1;
};

TEST(StgMediumTest, ReleaseFreesTheBlockOrLeavesItToItsReleaseObject) {
    STGMEDIUM owned{TYMED_HGLOBAL, BlockOf("data"), nullptr};
    // Kept aside because releasing the medium clears its handle field.
    const HGLOBAL block = owned.hGlobal;
    ReleaseStgMedium(&owned);
    EXPECT_EQ(owned.tymed, TYMED_NULL);
    EXPECT_EQ(owned.hGlobal, nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);

    ReleaseCounter keeper;
    // With a release object set, ReleaseStgMedium calls its Release once and leaves the block
    // alone. The block is still 4 bytes long afterwards, and the test has to free it.
    STGMEDIUM kept{TYMED_HGLOBAL, BlockOf("kept"), &keeper};
    const HGLOBAL keptBlock = kept.hGlobal;
    ReleaseStgMedium(&kept);
    EXPECT_EQ(keeper.m_released, 1);
    EXPECT_EQ(GlobalSize(keptBlock), 4u);
    GlobalFree(keptBlock);

    ReleaseStgMedium(nullptr);
}

// The formats a reader enumerates, by id.
std::vector<CLIPFORMAT> Enumerated(COleDataObject& data) {
    std::vector<CLIPFORMAT> formats;
    data.BeginEnumFormats();
    FORMATETC format;
    while (data.GetNextFormat(&format))
        formats.push_back(format.cfFormat);
    return formats;
}

TEST(DataSourceTest, FormatsAreEnumeratedInTheOrderOffered) {
    auto source = std::make_shared<COleDataSource>();
    source->CacheGlobalData(c_native, BlockOf("native"));
    source->DelayRenderData(c_rtf);
    source->CacheGlobalData(CF_UNICODETEXT, BlockOf("t\0"));
    source->CacheGlobalData(CF_TEXT, BlockOf("t"));
    // Offered again: replaced in its place.
    source->CacheGlobalData(c_native, BlockOf("native 2"));
    // A handle that names no block offers nothing.
    source->CacheGlobalData(CLIPFORMAT(99), nullptr);

    COleDataObject data;
    data.Attach(source);
    EXPECT_EQ(Enumerated(data), (std::vector<CLIPFORMAT>{c_native, c_rtf, CF_UNICODETEXT, CF_TEXT}));

    data.BeginEnumFormats();
    FORMATETC first;
    ASSERT_TRUE(data.GetNextFormat(&first));
    EXPECT_EQ(first.ptd, nullptr);
    EXPECT_EQ(first.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(first.lindex, -1);
    EXPECT_EQ(first.tymed, TYMED_HGLOBAL);
    STGMEDIUM medium;
    ASSERT_TRUE(data.GetData(c_native, &medium));
    EXPECT_EQ(Take(medium), "native 2");

    data.Release();
    EXPECT_TRUE(Enumerated(data).empty());
    EXPECT_FALSE(data.GetData(c_native, &medium));
}

TEST(DataSourceTest, GetDataServesOnlyTheMediaAskedFor) {
    auto source = std::make_shared<COleDataSource>();
    source->CacheGlobalData(c_native, BlockOf("abc"));
    COleDataObject data;
    data.Attach(source);

    struct Request {
        DWORD media;
        DWORD aspect;
        bool served;
    };
    // The media value is a set of bits, and one that can be served is enough: TYMED_HGLOBAL among
    // four succeeds, while the other three without it fail.
    const Request c_requests[] = {
        {TYMED_HGLOBAL, DVASPECT_CONTENT, true},
        {TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE, DVASPECT_CONTENT, true},
        {TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE, DVASPECT_CONTENT, false},
        {TYMED_NULL, DVASPECT_CONTENT, false},
        {TYMED_HGLOBAL, DVASPECT_ICON, false},
    };
    for (const Request& r : c_requests) {
        const FORMATETC request{c_native, nullptr, r.aspect, -1, r.media};
        // Starts with a type that is not TYMED_NULL, so a refused request has to reset it.
        STGMEDIUM medium{TYMED_HGLOBAL, nullptr, nullptr};
        EXPECT_EQ(data.GetData(c_native, &medium, &request), r.served) << r.media << " " << r.aspect;
        if (r.served) {
            // No release object means the reader owns the block, and Take frees it.
            EXPECT_EQ(medium.pUnkForRelease, nullptr);
            EXPECT_EQ(Take(medium), "abc");
        } else {
            EXPECT_EQ(medium.tymed, TYMED_NULL);
            EXPECT_EQ(medium.hGlobal, nullptr);
        }
    }
    STGMEDIUM medium;
    EXPECT_FALSE(data.GetData(c_rtf, &medium));
}

TEST(DataSourceTest, DataKeepsItsExactLengthThroughEveryCopy) {
    // The explicit length is needed because a string built from the literal alone would stop at
    // the first zero and hold 1 byte instead of 5.
    const std::string withZeros("a\0b\0\0", 5);
    auto source = std::make_shared<COleDataSource>();
    source->CacheGlobalData(c_native, BlockOf(withZeros));
    source->CacheGlobalData(c_rtf, BlockOf(""));
    COleDataObject data;
    data.Attach(source);

    // Take frees the block it was given, so the second round succeeds only if each GetData hands
    // out a copy of its own.
    for (int i = 0; i < 2; ++i) {
        STGMEDIUM medium;
        ASSERT_TRUE(data.GetData(c_native, &medium));
        EXPECT_EQ(GlobalSize(medium.hGlobal), 5u);
        EXPECT_EQ(Take(medium), withZeros);
    }
    STGMEDIUM empty;
    // Empty data is still data: the request succeeds with a block of size 0.
    ASSERT_TRUE(data.GetData(c_rtf, &empty));
    EXPECT_EQ(GlobalSize(empty.hGlobal), 0u);
    ReleaseStgMedium(&empty);

    const std::unique_ptr<CFile> file = data.GetFileData(c_native);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetLength(), 5u);
    EXPECT_EQ(ReadAll(*file), withZeros);
}

TEST(DataSourceTest, GetFileDataGivesAFileOfItsOwn) {
    auto source = std::make_shared<COleDataSource>();
    source->CacheGlobalData(c_native, BlockOf("original"));
    COleDataObject data;
    data.Attach(source);
    std::unique_ptr<CFile> file = data.GetFileData(c_native);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPosition(), 0u);

    // Changing the file leaves the source alone, and replacing or dropping the source leaves
    // the file alone.
    file->Write("ORIG", 4);
    // The file cannot grow past its 8 bytes. The position is 4, so 13 more do not fit; the write
    // throws and stores nothing, which is why the file later reads "ORIGinal".
    EXPECT_THROW(file->Write("INAL-AND-MORE", 13), CMemoryException);
    std::unique_ptr<CFile> second = data.GetFileData(c_native);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ReadAll(*second), "original");
    source->CacheGlobalData(c_native, BlockOf("replaced"));
    data.Release();
    source.reset();
    EXPECT_EQ(ReadAll(*file), "ORIGinal");

    EXPECT_EQ(data.GetFileData(c_native), nullptr);
}

// Renders each format as its name and counts the renderings.
class CountingSource : public COleDataSource {
public:
    // Counts the call before deciding its outcome, so failed and throwing renderings are counted
    // too. On success the new block is handed over through the block pointer.
    bool OnRenderGlobalData(const FORMATETC* formatEtc, HGLOBAL* block) override {
        ++m_renders[formatEtc->cfFormat];
        EXPECT_EQ(formatEtc->tymed, TYMED_HGLOBAL);
        if (formatEtc->cfFormat == CF_TEXT && m_failText)
            return false;
        if (formatEtc->cfFormat == CF_UNICODETEXT)
            AfxThrowArchiveException(CArchiveException::genericException);
        *block = BlockOf("rendered " + std::to_string(formatEtc->cfFormat));
        return true;
    }
    std::map<CLIPFORMAT, int> m_renders;
    bool m_failText = true;
};

TEST(DataSourceTest, DelayedFormatsAreRenderedOnceOnTheFirstRequest) {
    auto source = std::make_shared<CountingSource>();
    source->DelayRenderData(c_native);
    source->DelayRenderData(c_rtf);
    source->DelayRenderData(CF_TEXT);
    source->DelayRenderData(CF_UNICODETEXT);
    COleDataObject data;
    data.Attach(source);
    EXPECT_EQ(Enumerated(data), (std::vector<CLIPFORMAT>{c_native, c_rtf, CF_TEXT, CF_UNICODETEXT}));
    // Listing the formats must not trigger any rendering.
    EXPECT_TRUE(source->m_renders.empty());

    for (int i = 0; i < 3; ++i) {
        STGMEDIUM medium;
        ASSERT_TRUE(data.GetData(c_native, &medium));
        EXPECT_EQ(Take(medium), "rendered " + std::to_string(c_native));
    }
    EXPECT_EQ(source->m_renders, (std::map<CLIPFORMAT, int>{{c_native, 1}}));

    // A request in a medium that cannot be served renders nothing.
    const FORMATETC streamOnly{c_rtf, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM medium;
    EXPECT_FALSE(data.GetData(c_rtf, &medium, &streamOnly));
    // Uses count because operator[] would add an entry for the format.
    EXPECT_EQ(source->m_renders.count(c_rtf), 0u);
    ASSERT_NE(data.GetFileData(c_rtf), nullptr);
    ASSERT_NE(data.GetFileData(c_rtf), nullptr);
    EXPECT_EQ(source->m_renders[c_rtf], 1);

    // A failed rendering, or one that throws, gives no data and is tried again.
    EXPECT_FALSE(data.GetData(CF_TEXT, &medium));
    EXPECT_FALSE(data.GetData(CF_UNICODETEXT, &medium));
    EXPECT_FALSE(data.GetData(CF_UNICODETEXT, &medium));
    // Both requests threw and neither left a cached result, so each one rendered again.
    EXPECT_EQ(source->m_renders[CF_UNICODETEXT], 2);
    source->m_failText = false;
    ASSERT_TRUE(data.GetData(CF_TEXT, &medium));
    ReleaseStgMedium(&medium);
    ASSERT_TRUE(data.GetData(CF_TEXT, &medium));
    ReleaseStgMedium(&medium);
    // One failed rendering and one successful one; the third request was served from the block the
    // second had stored.
    EXPECT_EQ(source->m_renders[CF_TEXT], 2);
}

// Asks for its own format while rendering it, and offers another one meanwhile.
class ReentrantSource : public COleDataSource {
public:
    // The inner request for the format being rendered has to fail, or the two calls would recurse
    // without end. The 20 formats added meanwhile make the source's list grow, so the outer call
    // has to find its own entry again, or keep it valid, before storing the block.
    bool OnRenderGlobalData(const FORMATETC* formatEtc, HGLOBAL* block) override {
        STGMEDIUM inner;
        m_innerServed = GetData(*formatEtc, &inner);
        for (int i = 0; i < 20; ++i)
            CacheGlobalData(CLIPFORMAT(200 + i), BlockOf("more"));
        *block = BlockOf("outer");
        return true;
    }
    // Starts as true, so the test passes only if the inner request ran and was refused.
    bool m_innerServed = true;
};

TEST(DataSourceTest, ARenderingThatAsksForItselfGetsNothingAndStillRenders) {
    ReentrantSource source;
    source.DelayRenderData(c_native);
    STGMEDIUM medium;
    ASSERT_TRUE(source.GetData(FORMATETC{c_native, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, &medium));
    EXPECT_FALSE(source.m_innerServed);
    EXPECT_EQ(Take(medium), "outer");
    // The delayed format plus the 20 added during its rendering.
    EXPECT_EQ(source.EnumFormatEtc().size(), 21u);
}

// Counts the sources alive.
class TrackedSource : public COleDataSource {
public:
    // The counter is held by reference and is changed in the destructor, so it has to outlive
    // every source that uses it.
    explicit TrackedSource(int& alive) : m_alive(alive) { ++m_alive; }
    ~TrackedSource() override { --m_alive; }

private:
    int& m_alive;
};

TEST(ClipboardTest, SetClipboardReplacesWhatTheClipboardHeld) {
    int alive = 0;
    auto first = std::make_unique<TrackedSource>(alive);
    first->CacheGlobalData(CF_TEXT, BlockOf("first"));
    // Only compared after the move, never dereferenced, since the clipboard owns the source from
    // then on.
    const COleDataSource* firstAddress = first.get();
    COleDataSource::SetClipboard(std::move(first));
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), firstAddress);

    COleDataObject early;
    ASSERT_TRUE(early.AttachClipboard());

    auto second = std::make_unique<TrackedSource>(alive);
    second->CacheGlobalData(c_native, BlockOf("second"));
    COleDataSource::SetClipboard(std::move(second));
    EXPECT_NE(COleDataSource::GetClipboardOwner(), firstAddress);
    // The first source has left the clipboard but is kept alive by the early reader, which shares
    // ownership of it.
    EXPECT_EQ(alive, 2);

    COleDataObject late;
    ASSERT_TRUE(late.AttachClipboard());
    EXPECT_EQ(Enumerated(late), std::vector<CLIPFORMAT>{c_native});
    STGMEDIUM medium;
    ASSERT_TRUE(late.GetData(c_native, &medium));
    EXPECT_EQ(Take(medium), "second");
    EXPECT_FALSE(late.GetData(CF_TEXT, &medium));

    // A reader attached before keeps what it attached to, until it lets go.
    ASSERT_TRUE(early.GetData(CF_TEXT, &medium));
    EXPECT_EQ(Take(medium), "first");
    early.Release();
    EXPECT_EQ(alive, 1);

    // Passing null empties the clipboard. The second source lives on until the late reader
    // releases it, and only then does the count reach 0.
    COleDataSource::SetClipboard(nullptr);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    late.Release();
    EXPECT_EQ(alive, 0);
    COleDataObject none;
    EXPECT_FALSE(none.AttachClipboard());
    EXPECT_TRUE(Enumerated(none).empty());
}

} // namespace
