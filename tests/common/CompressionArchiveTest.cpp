/*
 * Tests writing and reading zip archives in memory and on disk. Writing goes through NewArchive or
 * CreateArchive, then AddPart, then CloseArchive, whose argument says whether to discard the
 * result; reading goes through OpenArchive and Extract. ReadArchive wraps the reading side and
 * turns an extraction into either bytes or an error text, so one comparison covers both outcomes.
 * Archives built by MakeZip supply what the writer would not produce, such as wrong checksums,
 * false sizes and names that climb out of their folder.
 */
#include "common/CompressionArchive.h"
#include "common/ExpMemFile.h"

#include "ZipFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Platform;
using namespace ZipFixture;

namespace {

// Opens bytes as an archive read from a memory file.
class ReadArchive {
public:
    explicit ReadArchive(const std::string& bytes, const ZKCompressionArchive::Limits& limits = {}) {
        Fill(m_file, bytes);
        // The limits go in before opening because too many entries or too large an archive are
        // errors the tests expect without extracting anything.
        m_archive.SetLimits(limits);
        m_opened = m_archive.OpenArchive(&m_file);
    }
    bool Opened() const { return m_opened; }
    ZKCompressionArchive& operator*() { return m_archive; }
    ZKCompressionArchive* operator->() { return &m_archive; }
    LONG Error() const {
        CString text;
        return m_archive.GetError(text);
    }
    // The part's bytes, or the error code as text when it does not extract.
    std::string Extract(const WCHAR* name) {
        std::string bytes;
        return m_archive.Extract(bytes, name) ? bytes : "error " + std::to_string(Error());
    }

private:
    // The archive is opened on this file's address, so the file is declared first and therefore
    // destroyed last.
    ZKExpMemFile m_file;
    ZKCompressionArchive m_archive;
    bool m_opened = false;
};

struct Part {
    const WCHAR* name;
    std::string bytes;
    bool compress;
};

// The parts cover three paths: long repetitive text that compresses well, four raw bytes kept
// uncompressed, and an empty part for which compression is asked.
std::vector<Part> SampleParts() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MorvekVantri>";
    for (int i = 0; i < 100; ++i)
        xml += "<p>paragraph " + std::to_string(i) + "</p>";
    xml += "</MorvekVantri>";
    // The length is needed because the first byte is zero; a plain literal would give an empty
    // string.
    return {{u"MorvekVantri.xml", xml, true}, {u"binary/1.bin", std::string("\x00\x01\xFF\xFE", 4), false},
            {u"empty.xml", "", true}};
}

std::string WriteSample() {
    ZKExpMemFile file;
    ZKCompressionArchive archive;
    EXPECT_TRUE(archive.NewArchive(&file));
    for (const Part& part : SampleParts())
        EXPECT_TRUE(archive.AddPart(part.name, part.bytes, part.compress));
    // The bytes are taken only after closing, since a zip archive's central directory comes after
    // its entries.
    EXPECT_TRUE(archive.CloseArchive(false));
    return ToString(file);
}

TEST(CompressionArchiveTest, WrittenArchiveReadsBackInOrderAndPassesUnzip) {
    const std::string zip = WriteSample();

    ReadArchive archive(zip);
    ASSERT_TRUE(archive.Opened());
    const std::vector<Part> parts = SampleParts();
    ASSERT_EQ(archive->GetPartCount(), int(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(archive->GetPartName(int(i)), parts[i].name);
        EXPECT_EQ(archive.Extract(parts[i].name), parts[i].bytes);
    }

    // The skip comes after the round trip above, so a machine without the tool still checks
    // reading and writing.
    if (access("/usr/bin/unzip", X_OK) != 0)
        GTEST_SKIP() << "unzip is not installed";
    TempFolder folder;
    folder.Write("sample.zip", zip);
    // With -t the tool tests the archive's data instead of unpacking it, and -qq silences it; an
    // exit status of zero means it found no error.
    const std::string command = "/usr/bin/unzip -tqq '" + (folder.Path() / "sample.zip").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// Format detection reads the first local header: it must carry the real sizes, need at most
// version 2.0 and use no data descriptor; the central directory must agree.
TEST(CompressionArchiveTest, LocalHeadersCarryRealSizesAndNeedVersion20) {
    const std::string zip = WriteSample();
    // A local header has 30 fixed bytes. The name follows them directly, and its length is the
    // 16-bit field at offset 26.
    ASSERT_GE(zip.size(), 30u);
    EXPECT_EQ(Get32(zip, 0), c_localSignature);
    EXPECT_EQ(Get16(zip, 8), c_deflated);
    EXPECT_EQ(zip.substr(30, Get16(zip, 26)), "MorvekVantri.xml");
    EXPECT_EQ(Get32(zip, 22), SampleParts()[0].bytes.size());

    // The end record takes 22 bytes when it carries no comment, so it begins that far before the
    // end. It holds the number of entries at offset 10 and the start of the central directory at
    // offset 16.
    const std::size_t end = zip.size() - 22;
    ASSERT_EQ(Get32(zip, end), c_endSignature);
    std::size_t central = Get32(zip, end + 16);
    const unsigned count = Get16(zip, end + 10);
    ASSERT_EQ(count, SampleParts().size());
    for (unsigned i = 0; i < count; ++i) {
        ASSERT_EQ(Get32(zip, central), c_centralSignature);
        // A central record stores at offset 42 where its local header begins, which lets the two
        // descriptions of an entry be compared.
        const std::size_t local = Get32(zip, central + 42);
        ASSERT_EQ(Get32(zip, local), c_localSignature);
        EXPECT_LE(Get16(zip, local + 4), 20u) << "entry " << i;
        // Bit 3 would mean that the CRC and sizes follow the data in a descriptor, leaving the
        // header without real values.
        EXPECT_EQ(Get16(zip, local + 6) & 0x8, 0u) << "entry " << i;
        EXPECT_EQ(Get16(zip, local + 28), 0u) << "no extra field (zip64) in entry " << i;
        // The same fields lie two bytes further on in the central record, because it has an
        // additional version field near its start: CRC at 14 against 16, sizes at 18 and 22
        // against 20 and 24.
        EXPECT_EQ(Get32(zip, local + 14), Get32(zip, central + 16)) << "CRC of entry " << i;
        EXPECT_EQ(Get32(zip, local + 18), Get32(zip, central + 20)) << "compressed size of entry " << i;
        EXPECT_EQ(Get32(zip, local + 22), Get32(zip, central + 24)) << "size of entry " << i;
        EXPECT_EQ(Get32(zip, local + 22), SampleParts()[i].bytes.size());
        if (!SampleParts()[i].bytes.empty()) {
            EXPECT_NE(Get32(zip, local + 18), 0u);
        }
        // A central record is 46 fixed bytes followed by name, extra field and comment, whose
        // lengths are at 28, 30 and 32. For MorvekVantri.xml, with 16 letters and neither of the
        // others, the step would be 62.
        central += 46 + Get16(zip, central + 28) + Get16(zip, central + 30) + Get16(zip, central + 32);
    }
}

TEST(CompressionArchiveTest, ExtractsByExactNameIntoACallerOwnedBlock) {
    ReadArchive archive(MakeZip({StoredHello("docs/hello.txt")}));
    ASSERT_TRUE(archive.Opened());

    BYTE* bytes = nullptr;
    ULONG size = 0;
    ASSERT_TRUE(archive->Extract(bytes, size, u"docs/hello.txt"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "hello");
    // The block belongs to the caller and is released with free, so it must come from the malloc
    // family and not from new.
    std::free(bytes);

    // The near misses differ in case, lack the folder, lack the extension, begin with a slash or
    // are empty; none may match.
    for (const WCHAR* other : {u"DOCS/HELLO.TXT", u"hello.txt", u"docs/hello", u"/docs/hello.txt", u""}) {
        EXPECT_FALSE(archive->Extract(bytes, size, other)) << CString(other).ToUtf8();
        // The pointer still holds the freed address when the loop starts, so null here shows that
        // a failed Extract clears its outputs. A caller may then free the pointer without
        // releasing a block twice.
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(archive.Error(), ZKCompressionArchive::errNotFound);
    }
}

TEST(CompressionArchiveTest, DamagedDataIsRefused) {
    struct Case {
        const char* what;
        Entry entry;
    };
    // The data becomes hEllo while the entry keeps the CRC of hello, so the sizes agree and only
    // the checksum can tell.
    Entry flippedByte = StoredHello("a.txt");
    flippedByte.data[1] = 'E';
    Entry wrongCrc = StoredHello("a.txt");
    // Changes a single bit of the recorded CRC and leaves the data intact.
    wrongCrc.crc ^= 0x00010000;
    Entry shortData = StoredHello("a.txt");
    shortData.uncompressedSize = 6;
    shortData.data = "hell";  // a stored entry's sizes then disagree
    // The first byte sets both bits of the block type, a value deflate reserves, so inflating must
    // fail at the first block.
    Entry badDeflate{"a.txt", "\xFF\xFF\xFF\xFF", c_deflated, c_helloCrc, 5};
    const Case cases[] = {
        {"a data byte changed", flippedByte},
        {"the CRC changed", wrongCrc},
        {"stored sizes disagree", shortData},
        {"deflate data invalid", badDeflate},
    };
    for (const Case& c : cases) {
        ReadArchive archive(MakeZip({c.entry}));
        // Damage may be noticed while opening or only on extraction. Either is accepted as long as
        // the code is errDamaged.
        if (!archive.Opened()) {
            EXPECT_EQ(archive.Error(), ZKCompressionArchive::errDamaged) << c.what;
            continue;
        }
        EXPECT_EQ(archive.Extract(u"a.txt"), "error " + std::to_string(ZKCompressionArchive::errDamaged)) << c.what;
    }
}

TEST(CompressionArchiveTest, NotAnArchiveIsRefusedWithAText) {
    for (const std::string& bytes : {std::string("hello, world"), std::string(), std::string(100, '\0')}) {
        ReadArchive archive(bytes);
        EXPECT_FALSE(archive.Opened());
        CString text;
        EXPECT_EQ(archive->GetError(text), ZKCompressionArchive::errNotArchive);
        EXPECT_FALSE(text.IsEmpty());
        // A failed open leaves the object closed, yet its error can still be asked for.
        EXPECT_FALSE(archive->IsOpen());
    }
}

// A bomb is refused by what it declares, before inflating; and one that declares little is
// stopped as soon as it inflates past that. The stream behind it ends in an invalid block, so
// inflating it all would report damage instead.
TEST(CompressionArchiveTest, ZipBombsAreRefusedWithoutInflatingThem) {
    const std::string bomb = DeflatedZeros(65536, true);  // 16 MiB of zeros, then garbage
    // One byte over the limit is the smallest declaration that must be refused. The CRC of zero in
    // both entries does not matter, because the size has to stop extraction before a checksum
    // could be compared.
    const Entry declaresTooMuch{"bomb.xml", bomb, c_deflated, 0, ZKCompressionArchive::c_maxEntryBytes + 1};
    const Entry declaresLittle{"bomb.xml", bomb, c_deflated, 0, 1000};
    for (const Entry& entry : {declaresTooMuch, declaresLittle}) {
        ReadArchive archive(MakeZip({entry}));
        // Opening succeeds even for the oversized declaration; the entry size is judged when the
        // part is extracted.
        ASSERT_TRUE(archive.Opened());
        EXPECT_EQ(archive.Extract(u"bomb.xml"), "error " + std::to_string(ZKCompressionArchive::errTooLarge))
            << "declared " << entry.uncompressedSize;
    }
}

TEST(CompressionArchiveTest, LimitsBoundEntriesTotalAndArchive) {
    const std::string three = MakeZip({StoredHello("a"), StoredHello("b"), StoredHello("c")});
    ZKCompressionArchive::Limits limits;
    limits.maxEntries = 2;
    EXPECT_EQ(ReadArchive(three, limits).Error(), ZKCompressionArchive::errTooManyEntries);

    limits = {};
    // Extractions add up: after a and b 10 of the 12 bytes are used, and the 5 bytes of c would
    // make 15.
    limits.maxTotalBytes = 12;
    ReadArchive total(three, limits);
    ASSERT_TRUE(total.Opened());
    EXPECT_EQ(total.Extract(u"a"), "hello");
    EXPECT_EQ(total.Extract(u"b"), "hello");
    EXPECT_EQ(total.Extract(u"c"), "error " + std::to_string(ZKCompressionArchive::errTooLarge));

    limits = {};
    // One byte less than the archive's own size, so the check on the whole archive is met just
    // past its bound.
    limits.maxArchiveBytes = three.size() - 1;
    EXPECT_EQ(ReadArchive(three, limits).Error(), ZKCompressionArchive::errTooLarge);

    limits = {};
    // The part hello has 5 bytes and exceeds this by one.
    limits.maxEntryBytes = 4;
    EXPECT_EQ(ReadArchive(three, limits).Extract(u"a"), "error " + std::to_string(ZKCompressionArchive::errTooLarge));
}

// Parts live in memory only: a name that climbs out of its folder or is absolute creates nothing.
TEST(CompressionArchiveTest, EntryNamesNeverBecomeFiles) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "inner");
    folder.Write("inner/evil.zip", MakeZip({StoredHello("../evil"), StoredHello("../../evil2"),
                                            StoredHello((folder.Path() / "absolute").string())}));
    const std::vector<std::string> before = folder.Listing();

    ZKCompressionArchive archive;
    // The last argument asks for the parts to be verified on opening, so their data is already
    // read before the first Extract.
    ASSERT_TRUE(archive.OpenArchive(folder.Wide("inner/evil.zip"), false, true));
    std::string bytes;
    EXPECT_TRUE(archive.Extract(bytes, u"../evil"));
    EXPECT_EQ(bytes, "hello");
    EXPECT_TRUE(archive.Extract(bytes, u"../../evil2"));
    EXPECT_TRUE(archive.CloseArchive(false));

    EXPECT_EQ(folder.Listing(), before);
    // The listing would reveal ../evil taken from inner. The other name would land beside the
    // temporary folder, and one stripped of its dots in the working directory, so both places are
    // looked at separately.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "evil2"));
    EXPECT_FALSE(std::filesystem::exists("evil"));
}

TEST(CompressionArchiveTest, WritingRefusesNamesThatCouldLeaveTheirFolder) {
    ZKExpMemFile file;
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.NewArchive(&file));
    // The refused names have an empty, single-dot or double-dot segment, a leading or trailing
    // slash, or a backslash, which some systems treat as a separator.
    for (const WCHAR* name : {u"", u"../evil", u"a/../../b", u"/absolute", u"a\\b", u"a//b", u"./a", u"a/", u"a/."}) {
        EXPECT_FALSE(archive.AddPart(name, "x", true)) << CString(name).ToUtf8();
        CString text;
        EXPECT_EQ(archive.GetError(text), ZKCompressionArchive::errBadName);
    }
    EXPECT_TRUE(archive.AddPart(u"word/media/image1.png", "x", false));
    // Two dots at the edge of a longer segment are harmless, so segments must be compared whole
    // and not searched for dots.
    EXPECT_TRUE(archive.AddPart(u"..a/b..", "x", false));
}

// Replacing keeps the part's position and the count: first.xml stays at index 0 of two parts,
// holding the newer bytes.
TEST(CompressionArchiveTest, AddingAPartAgainReplacesItInPlace) {
    ZKExpMemFile file;
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.NewArchive(&file));
    ASSERT_TRUE(archive.AddPart(u"first.xml", "old", true));
    ASSERT_TRUE(archive.AddPart(u"second.xml", "2", true));
    ASSERT_TRUE(archive.AddPart(u"first.xml", "new", true));
    ASSERT_TRUE(archive.CloseArchive(false));

    ReadArchive read(ToString(file));
    ASSERT_EQ(read->GetPartCount(), 2);
    EXPECT_EQ(read->GetPartName(0), u"first.xml");
    EXPECT_EQ(read.Extract(u"first.xml"), "new");
}

// A file archive is written next to its target and renamed over it only when complete.
TEST(CompressionArchiveTest, CreatedArchiveReplacesTheOldFileOnlyWhenClosed) {
    TempFolder folder;
    folder.Write("data.zip", "old content");
    const CString path = folder.Wide("data.zip");

    ZKCompressionArchive discarded;
    ASSERT_TRUE(discarded.CreateArchive(path));
    ASSERT_TRUE(discarded.AddPart(u"document.xml", "<document/>", true));
    // Passing true discards the archive. The old file keeps its content, and the listing shows
    // that no temporary file stays behind.
    EXPECT_TRUE(discarded.CloseArchive(true));
    EXPECT_EQ(folder.Read("data.zip"), "old content");
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"data.zip"});

    ZKCompressionArchive written;
    ASSERT_TRUE(written.CreateArchive(path));
    ASSERT_TRUE(written.AddPart(u"document.xml", "<document/>", true));
    // The new archive has its part by now, but the target must keep its old content until
    // CloseArchive(false).
    EXPECT_EQ(folder.Read("data.zip"), "old content");
    ASSERT_TRUE(written.CloseArchive(false));
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"data.zip"});

    ZKCompressionArchive read;
    ASSERT_TRUE(read.OpenArchive(path, false, false));
    std::string bytes;
    EXPECT_TRUE(read.Extract(bytes, u"document.xml"));
    EXPECT_EQ(bytes, "<document/>");

    ZKCompressionArchive nowhere;
    // The folder missing does not exist, so no file can be created next to the target and the call
    // fails at once.
    EXPECT_FALSE(nowhere.CreateArchive(folder.Wide("missing/data.zip")));
    CString text;
    EXPECT_EQ(nowhere.GetError(text), ZKCompressionArchive::errFile);
}

TEST(CompressionArchiveTest, FailuresReachTheReportHook) {
    std::vector<std::pair<LONG, CString>> reports;
    // The hook is static and this one refers to a local vector, so the former hook has to be put
    // back before the vector goes out of scope.
    const auto previous = ZKCompressionArchive::SetReportHook(
        [&](LONG code, const CString& text) { reports.emplace_back(code, text); });

    TempFolder folder;
    ZKCompressionArchive quiet;
    // The second argument decides whether a failure is also sent to the hook; with false it can be
    // learned only from the object.
    EXPECT_FALSE(quiet.OpenArchive(folder.Wide("absent.zip"), false, false));
    EXPECT_TRUE(reports.empty());

    ZKCompressionArchive reported;
    EXPECT_FALSE(reported.OpenArchive(folder.Wide("absent.zip"), true, false));
    CString text;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, ZKCompressionArchive::errFile);
    EXPECT_EQ(reported.GetError(text), ZKCompressionArchive::errFile);
    EXPECT_EQ(reports[0].second, text);

    // An empty text is replaced by the standard one for the code, so the hook still receives
    // something to show.
    ZKCompressionArchive::ReportError(ZKCompressionArchive::errDamaged, CString());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].second, ZKCompressionArchive::GetErrorText(ZKCompressionArchive::errDamaged));

    ZKCompressionArchive::SetReportHook(previous);
}

TEST(CompressionArchiveTest, VerifyingOnOpenRefusesADamagedPart) {
    Entry damaged = StoredHello("b.txt");
    // The data becomes jello under the CRC of hello. Opening without verification does not notice,
    // whereas verification refuses the whole archive although a.txt is intact.
    damaged.data[0] = 'j';
    TempFolder folder;
    folder.Write("a.zip", MakeZip({StoredHello("a.txt"), damaged}));

    ZKCompressionArchive lazy;
    EXPECT_TRUE(lazy.OpenArchive(folder.Wide("a.zip"), false, false));
    ZKCompressionArchive verified;
    EXPECT_FALSE(verified.OpenArchive(folder.Wide("a.zip"), false, true));
    CString text;
    EXPECT_EQ(verified.GetError(text), ZKCompressionArchive::errDamaged);
    EXPECT_FALSE(verified.IsOpen());
}

// A zip without entries can consist of its end record alone, so the reader must not insist on a
// local header at the start.
TEST(CompressionArchiveTest, AnArchiveWithoutPartsIsStillAnArchive) {
    ZKExpMemFile file;
    ZKCompressionArchive archive;
    ASSERT_TRUE(archive.NewArchive(&file));
    ASSERT_TRUE(archive.CloseArchive(false));
    ReadArchive read(ToString(file));
    ASSERT_TRUE(read.Opened());
    EXPECT_EQ(read->GetPartCount(), 0);
}

} // namespace
