/*
 * Checks the file classes by writing, reading and failing on purpose: on disk, in a caller's or
 * self-grown memory block, in a global memory block, and through an archive laid over a disk file.
 * The disk tests share a fixture that gives each one a new temporary directory, and expected
 * failures run through a helper that turns a thrown file exception into a value to compare. The
 * memory tests mostly follow who owns the block: who may grow it, who receives it on Detach and
 * who then frees it. The remaining tests cover how errno values become causes and how messages are
 * built.
 */
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/File.h"
#include "win/MemFile.h"
#include "win/SharedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<BYTE>;

// Kept as a bare number and tied to the named flags by the static_assert below, so a change to a
// flag's value stops the build instead of silently testing another mode.
constexpr UINT c_engineWriteFlags = 0x1021;  // modeCreate | shareDenyWrite | modeWrite
constexpr UINT c_engineReadFlags = CFile::modeRead | CFile::shareDenyNone;

static_assert((CFile::modeCreate | CFile::shareDenyWrite | CFile::modeWrite) == c_engineWriteFlags);

// Runs the action and returns a copy of the CFileException it throws. If nothing is thrown the
// result has cause -1, which matches none of the causes the tests expect, so a missing throw fails
// the caller's comparison. Exceptions of other types pass through and fail the test.
template <class Action>
CFileException FileFailure(Action&& action) {
    try {
        action();
    } catch (const CFileException& e) {
        return e;
    }
    return CFileException(-1);
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and holds the real directory name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantri-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // An empty name gives the directory itself with a trailing separator, which the directory case
    // in OpenFailureReportsCauseErrnoAndPath relies on.
    CString PathOf(const std::string& name) const { return CString::FromUtf8((m_dir / name).string()); }

    // Goes through the standard library so that the starting content does not depend on the class
    // under test. The temporary stream is closed at the end of the statement, so the file is
    // complete on return.
    void WriteRaw(const std::string& name, const std::string& content) const {
        std::ofstream(m_dir / name, std::ios::binary) << content;
    }

    std::filesystem::path m_dir;
};

TEST_F(FileTest, WriteReadSeekAndLength) {
    const CString path = PathOf("data.bin");
    {
        CFile file(path, c_engineWriteFlags);
        file.Write("hello world", 11);
        EXPECT_EQ(file.GetPosition(), 11u);
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    }
    CFile file(path, c_engineReadFlags);
    EXPECT_EQ(file.GetFilePath(), path);
    EXPECT_EQ(file.GetFileName(), u"data.bin");
    EXPECT_EQ(file.GetLength(), 11u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The end is 11, so -5 lands on 6 and the next read gives "world". That read stops at the end
    // with 5 bytes although 16 were asked for, and the one after it returns 0 rather than
    // throwing.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // Relative to the current position, which is 11 after the reads: 11 - 3 = 8.
    EXPECT_EQ(file.Seek(-3, CFile::current), 8u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.SeekToEnd(), 11u);

    // A target before the start of the file is refused with an exception that also carries the
    // path.
    const CFileException e = FileFailure([&] { file.Seek(-1, CFile::begin); });
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
    EXPECT_EQ(e.m_strFileName, path);
}

TEST_F(FileTest, EngineWriteFlagsCreateAndTruncate) {
    WriteRaw("old.bin", std::string(100, 'x'));
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("old.bin"), c_engineWriteFlags));
    EXPECT_EQ(file.GetLength(), 0u);
    file.Close();

    WriteRaw("kept.bin", std::string(100, 'x'));
    // modeNoTruncate is what saves the 100 bytes here; modeCreate without it emptied the file
    // above. The same object is opened again, which needs the Close before it.
    ASSERT_TRUE(file.Open(PathOf("kept.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 100u);
}

TEST_F(FileTest, OpenFailureReportsCauseErrnoAndPath) {
    const CString missing = PathOf("missing.bin");
    CFileException error;
    CFile file;
    // Open reports failure by returning false and filling the exception it is given, while the
    // constructor used further down throws the same cause and path.
    EXPECT_FALSE(file.Open(missing, c_engineReadFlags, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, missing);
    EXPECT_NE(std::string(error.what()).find(missing.ToUtf8()), std::string::npos);

    const CFileException thrown = FileFailure([&] { CFile opened(missing, c_engineReadFlags); });
    EXPECT_EQ(thrown.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(thrown.m_strFileName, missing);

    // A directory is not a file.
    EXPECT_EQ(FileFailure([&] { CFile opened(PathOf(""), c_engineReadFlags); }).m_cause, CFileException::accessDenied);
    // Create mode makes the file but not its parent directory, so a missing directory is reported
    // as fileNotFound even when writing.
    EXPECT_EQ(FileFailure([&] { CFile opened(PathOf("missing/x.bin"), c_engineWriteFlags); }).m_cause,
              CFileException::fileNotFound);
    // The name contains a zero character. A C string call would stop there and create "a", so the
    // whole path has to be rejected as badPath.
    EXPECT_EQ(FileFailure([&] { CFile opened(PathOf("a") + CString(u'\0') + u"b", c_engineWriteFlags); }).m_cause,
              CFileException::badPath);
}

TEST_F(FileTest, BackslashIsAnOrdinaryCharacterOfTheName) {
    const CString path = PathOf("a\\b.txt");
    CFile file(path, c_engineWriteFlags);
    EXPECT_EQ(file.GetFileName(), u"a\\b.txt");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "a\\b.txt"));
}

TEST_F(FileTest, SetLengthTruncatesOrExtendsAndMovesToTheEnd) {
    CFile file(PathOf("len.bin"), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdef", 6);
    // Cutting 6 bytes to 3 moves the position to 3, and extending to 5 moves it to the new end, so
    // SeekToBegin is needed before reading. The two added bytes read as zeros.
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    file.SetLength(5);
    file.SeekToBegin();
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), std::string("abc\0\0", 5));
}

TEST_F(FileTest, WriteOnAFullDiskThrowsDiskFull) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The device accepts being opened but refuses writes with ENOSPC. The exception has to come
    // from Write itself, not from a later Close.
    CFile file(u"/dev/full", CFile::modeWrite);
    const CFileException e = FileFailure([&] { file.Write("x", 1); });
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
    EXPECT_EQ(e.m_lOsError, ENOSPC);
    EXPECT_EQ(e.m_strFileName, u"/dev/full");
}

TEST_F(FileTest, RemoveAndRename) {
    WriteRaw("one", "1");
    WriteRaw("two", "2");
    // Renaming onto an existing file is refused, unlike the POSIX rename, which replaces the
    // target. The exception names the source path, not the target.
    const CFileException refused = FileFailure([&] { CFile::Rename(PathOf("one"), PathOf("two")); });
    EXPECT_EQ(refused.m_cause, CFileException::accessDenied);
    EXPECT_EQ(refused.m_strFileName, PathOf("one"));

    CFile::Rename(PathOf("one"), PathOf("three"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "three"));
    CFile::Remove(PathOf("three"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "three"));
    EXPECT_EQ(FileFailure([&] { CFile::Remove(PathOf("three")); }).m_cause, CFileException::fileNotFound);
}

TEST_F(FileTest, UseOfAClosedFileIsInvalidFile) {
    CFile file;
    char c = 0;
    EXPECT_EQ(FileFailure([&] { file.Read(&c, 1); }).m_cause, CFileException::invalidFile);
    // Close on a file that was never opened is allowed, although Read on it throws.
    EXPECT_NO_THROW(file.Close());
}

TEST_F(FileTest, ArchiveRoundTripsThroughADiskFile) {
    const CString path = PathOf("archive.bin");
    {
        CFile file(path, c_engineWriteFlags);
        // The archive is declared after the file and so is destroyed before it, while the file it
        // points to still exists. It takes its name from the file.
        CArchive ar(&file, CArchive::store);
        EXPECT_EQ(ar.m_strFileName, path);
        ar << CString(u"text") << DWORD(0xCAFE);
        ar.Close();
    }
    CFile file(path, c_engineReadFlags);
    CArchive ar(&file, CArchive::load);
    CString text;
    DWORD value = 0;
    ar >> text >> value;
    EXPECT_EQ(text, u"text");
    EXPECT_EQ(value, 0xCAFEu);
    bool caught = false;
    try {
        // Both stored values are consumed, so a third read runs past the end. The archive throws
        // its own exception type, which FileFailure does not catch, hence the handler written out
        // here.
        ar >> value;
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName, path);
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(FileExceptionTest, ErrnoMapsToMfcCauses) {
    const struct {
        int errnoValue;
        int cause;
    } cases[] = {
        {ENOENT, CFileException::fileNotFound}, {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},   {EIO, CFileException::hardIO},
        {ENOSPC, CFileException::diskFull},     {EDQUOT, CFileException::diskFull},
        {ENOLCK, CFileException::lockViolation}, {EHOSTDOWN, CFileException::genericException},
    };
    // Several errno values may share one cause, as ENOSPC and EDQUOT do. The value is streamed so
    // that a failure tells which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::ErrnoToException(c.errnoValue), c.cause) << c.errnoValue;
}

TEST(FileExceptionTest, MessageNamesThePathOrTheFile) {
    const CFileException named(CFileException::accessDenied, EACCES, u"/srv/x.rtf");
    EXPECT_NE(named.GetErrorText().Find(u"/srv/x.rtf"), -1);
    const CFileException unnamed(CFileException::endOfFile);
    EXPECT_FALSE(unnamed.GetErrorText().IsEmpty());
    // Without a path the %1 placeholder must still be replaced, not shown to the user.
    EXPECT_EQ(unnamed.GetErrorText().Find(u"%1"), -1);
    EXPECT_TRUE(unnamed.IsKindOf(RuntimeClassOf<CException>()));
}

// ---- memory files ----------------------------------------------------------------------------

TEST(MemFileTest, GrowingFileKeepsWhatIsWritten) {
    // The 3000 bytes far exceed the step of 16, so the write has to grow the block.
    CMemFile file(16);
    Bytes data(3000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(i * 13);
    file.Write(data.data(), UINT(data.size()));
    EXPECT_EQ(file.GetLength(), 3000u);
    file.SeekToBegin();
    Bytes back(4000);
    EXPECT_EQ(file.Read(back.data(), UINT(back.size())), 3000u);
    back.resize(3000);
    EXPECT_EQ(back, data);

    // Seeking past the end is allowed and leaves the length alone: 3000 + 10 = 3010. Only the
    // one-byte write extends the file, to 3011, with offsets 3000 to 3009 as the gap.
    EXPECT_EQ(file.Seek(10, CFile::end), 3010u);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 3011u);
    EXPECT_EQ(file.GetData()[3005], 0);  // the gap is zeros
    EXPECT_EQ(FileFailure([&] { file.Seek(-1, CFile::begin); }).m_cause, CFileException::badSeek);

    // Detach passes ownership to the caller, who releases the block with free, and leaves the file
    // empty.
    BYTE* block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, data.data(), data.size()), 0);
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFileTest, FixedAttachedBlockIsTheContentAndCannotGrow) {
    BYTE block[4] = {1, 2, 3, 4};
    CMemFile file(block, sizeof block);
    EXPECT_EQ(file.GetLength(), 4u);
    BYTE back[8] = {};
    EXPECT_EQ(file.Read(back, sizeof back), 4u);
    EXPECT_EQ(back[3], 4);
    file.Seek(1, CFile::begin);
    file.Write("\x09", 1);
    EXPECT_EQ(block[1], 9);
    // The position is 2 after the one-byte write, so four more bytes would end at 6 in a block of
    // 4. Without a growth step that throws.
    EXPECT_THROW(file.Write("abcd", 4), CMemoryException);
    // The caller's own array comes back; it lives on the stack and must not be freed.
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFileTest, GrowingAttachedBlockStartsEmptyAndMovesOutWhenOutgrown) {
    BYTE block[4] = {7, 7, 7, 7};
    CMemFile file;
    // With a growth step of 8 the block is only room to write in, so the length starts at 0. Two
    // bytes fit; the next four need 6, more than the 4 available, so the content moves to a new
    // block that the caller of Detach must free.
    file.Attach(block, sizeof block, 8);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("ab", 2);
    EXPECT_EQ(block[0], 'a');
    file.Write("cdef", 4);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(block[3], 7);  // not written past its room
    BYTE* detached = file.Detach();
    ASSERT_NE(detached, block);
    EXPECT_EQ(std::memcmp(detached, "abcdef", 6), 0);
    std::free(detached);
}

TEST(MemFileTest, SetLengthKeepsThePositionInside) {
    CMemFile file;
    file.Write("abcdef", 6);
    // Shrinking pulls the position from 6 back to 2, but growing to 4 leaves it there, unlike the
    // disk file, which moves to the new end.
    file.SetLength(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 2u);
    const auto data = file.GetData();
    EXPECT_EQ(Bytes(data.begin(), data.end()), (Bytes{'a', 'b', 0, 0}));
}

TEST(SharedFileTest, DetachHandsOverExactlyTheContent) {
    CSharedFile file(GMEM_MOVEABLE, 4096);
    EXPECT_TRUE(file.IsKindOf(RuntimeClassOf<CMemFile>()));
    // Nothing has been written yet, so there is no block to hand over.
    EXPECT_EQ(file.Detach(), nullptr);
    file.Write("clip", 4);
    const HGLOBAL block = file.Detach();
    ASSERT_NE(block, nullptr);
    // The size is that of the content, 4, not of the 4096 growth step.
    ASSERT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "clip", 4), 0);
    GlobalUnlock(block);
    EXPECT_EQ(file.GetLength(), 0u);

    // The reader takes its block over; a second one starts from a copy.
    const HGLOBAL copy = GlobalDuplicate(block);
    CSharedFile reader;
    // Passing false forbids growth, so the write after the fourth byte throws; the later call
    // without it lets the file grow to five bytes.
    reader.SetHandle(block, false);
    EXPECT_EQ(GlobalSize(block), 0u);
    char back[8] = {};
    EXPECT_EQ(reader.Read(back, sizeof back), 4u);
    EXPECT_EQ(std::string(back, 4), "clip");
    EXPECT_THROW(reader.Write("!", 1), CMemoryException);

    reader.SetHandle(copy);
    reader.SeekToEnd();
    reader.Write("!", 1);
    const HGLOBAL grown = reader.Detach();
    EXPECT_EQ(GlobalToBytes(grown), (Bytes{'c', 'l', 'i', 'p', '!'}));

    // A handle that names no block leaves the file empty.
    reader.SetHandle(grown);
    EXPECT_EQ(reader.GetLength(), 0u);
}

} // namespace
