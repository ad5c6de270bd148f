/*
 * Reads and writes zip archives through libzip, holding the whole archive in memory either way.
 * For reading, OpenArchive loads the file, OpenBytes checks and opens it, and ReadPart then
 * inflates one part at a time within the size limits. For writing, NewArchive or CreateArchive
 * sets the destination, AddPart collects parts, and CloseArchive builds the zip and writes it out;
 * until then the destination gets no content. Fail records the code and text of an error, which
 * stay readable after the archive is closed.
 */
#include "common/CompressionArchive.h"

#include "win/Exception.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// The step by which buffers grow, both when a file is loaded and when a part is inflated, so
// memory follows the data really read and not a claimed size.
constexpr std::size_t c_readChunk = 64 * 1024;
// The end-of-central-directory record: signature, then the entry count at offset 10. It sits in
// the last 22 bytes plus at most a 65535-byte comment.
constexpr std::size_t c_eocdSize = 22;
constexpr std::size_t c_eocdSearch = c_eocdSize + 0xFFFF;

struct ErrorText {
    LONG code;
    const WCHAR* text;
};

constexpr ErrorText c_errorTexts[] = {
    {ZKCompressionArchive::errNone, u""},
    {ZKCompressionArchive::errNotOpen, u"The archive is not open for this operation"},
    {ZKCompressionArchive::errFile, u"The archive file could not be opened, read or written"},
    {ZKCompressionArchive::errNotArchive, u"The file is not a compressed archive"},
    {ZKCompressionArchive::errTooLarge, u"The archive or one of its parts is too large"},
    {ZKCompressionArchive::errTooManyEntries, u"The archive has too many parts"},
    {ZKCompressionArchive::errNotFound, u"The archive has no part of that name"},
    {ZKCompressionArchive::errDamaged, u"The archive is damaged"},
    {ZKCompressionArchive::errUnsupported, u"The archive uses a method that is not supported"},
    {ZKCompressionArchive::errBadName, u"The part name cannot be stored in an archive"},
    {ZKCompressionArchive::errBuild, u"The archive could not be assembled"},
};

struct ZipErrorCode {
    int zipError;
    LONG code;
};

constexpr ZipErrorCode c_zipErrors[] = {
    {ZIP_ER_NOZIP, ZKCompressionArchive::errNotArchive},
    {ZIP_ER_INCONS, ZKCompressionArchive::errDamaged},
    {ZIP_ER_CRC, ZKCompressionArchive::errDamaged},
    {ZIP_ER_ZLIB, ZKCompressionArchive::errDamaged},
    {ZIP_ER_EOF, ZKCompressionArchive::errDamaged},
    {ZIP_ER_COMPNOTSUPP, ZKCompressionArchive::errUnsupported},
    {ZIP_ER_ENCRNOTSUPP, ZKCompressionArchive::errUnsupported},
    {ZIP_ER_NOPASSWD, ZKCompressionArchive::errUnsupported},
    {ZIP_ER_WRONGPASSWD, ZKCompressionArchive::errUnsupported},
    {ZIP_ER_MEMORY, ZKCompressionArchive::errTooLarge},
};

// A code outside the table takes the caller's fallback: OpenBytes passes errNotArchive, while
// Inflate, whose archive has already been opened, passes errDamaged.
LONG MapZipError(int zipError, LONG fallback) {
    for (const ZipErrorCode& entry : c_zipErrors) {
        if (entry.zipError == zipError)
            return entry.code;
    }
    return fallback;
}

CString ZipErrorText(zip_error_t* error) {
    return CString::FromUtf8(zip_error_strerror(error));
}

struct Hook {
    std::mutex mutex;
    ZKCompressionArchive::ReportHook hook;
};

Hook& GetHook() {
    static Hook hook;
    return hook;
}

// Every part gets one fixed time (1980-01-01 00:00, the first DOS date), so that the same
// content always gives the same bytes.
time_t FixedPartTime() {
    static const time_t fixed = [] {
        // tm_year counts from 1900, so 80 is 1980. mktime takes the fields as local time, and
        // libzip converts back to local time for the DOS fields, so the stored bytes do not depend
        // on the time zone.
        std::tm t{};
        t.tm_year = 80;
        t.tm_mday = 1;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }();
    return fixed;
}

// An empty segment comes from a leading, trailing or doubled slash, so "/a", "a/" and "a//b" are
// refused along with "a/../b".
bool IsBadSegment(std::string_view segment) {
    return segment.empty() || segment == "." || segment == "..";
}

// A relative path of plain segments, so that no unpacker can place the part outside its folder.
bool IsWritableName(const std::string& name) {
    // A zip header stores the length of a name in 16 bits.
    if (name.empty() || name.size() > 0xFFFF)
        return false;
    for (const char c : name) {
        // Without the cast, the bytes of a non-ASCII UTF-8 character would be negative where char
        // is signed, and would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
            return false;
    }
    std::size_t start = 0;
    // Each round checks one segment: "binary/1.bin" gives "binary", then "1.bin", after which no
    // slash is left and the name is accepted.
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string_view segment(name.data() + start,
                                       (slash == std::string::npos ? name.size() : slash) - start);
        if (IsBadSegment(segment))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// The entry count the end record declares, or -1 when there is no end record to read.
long DeclaredEntryCount(const std::vector<BYTE>& bytes) {
    if (bytes.size() < c_eocdSize)
        return -1;
    const std::size_t lowest = bytes.size() > c_eocdSearch ? bytes.size() - c_eocdSearch : 0;
    // Searches from the end, so the last signature wins. The decrement happens in the test: with
    // 100 bytes the first position tried is 78, the last one with room for a whole record, which
    // also keeps at + 11 inside the buffer. The position "lowest" is itself tried.
    for (std::size_t at = bytes.size() - c_eocdSize + 1; at-- > lowest;) {
        if (bytes[at] == 'P' && bytes[at + 1] == 'K' && bytes[at + 2] == 5 && bytes[at + 3] == 6)
            return long(bytes[at + 10]) | (long(bytes[at + 11]) << 8);
    }
    return -1;
}

// The smallest valid archive: an end record with no entries.
std::string EmptyZip() {
    // The remaining fields are the counts, the size and offset of the directory and the comment
    // length, and all are zero when there are no entries.
    std::string zip(c_eocdSize, '\0');
    zip[0] = 'P';
    zip[1] = 'K';
    zip[2] = 5;
    zip[3] = 6;
    return zip;
}

} // namespace

// An open archive together with the bytes it reads from. libzip refers to the buffer without
// copying it, so the two must live and die together. The destructor's body runs before the members
// are destroyed, so the zip is discarded while its bytes still exist.
struct ZKCompressionArchive::Reader {
    std::vector<BYTE> bytes;
    zip_t* zip = nullptr;

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (zip != nullptr)
            zip_discard(zip);
    }
};

// A temporary file beside the target, renamed over it once it is complete.
class ZKCompressionArchive::TempFile {
public:
    static std::unique_ptr<TempFile> Make(const CString& target, CString& error) {
        auto temp = std::unique_ptr<TempFile>(new TempFile);
        temp->m_target = target.ToUtf8();
        // The same folder means the same file system, which rename needs in order to replace the
        // target in one step.
        std::string pattern = temp->m_target + ".tmp-XXXXXX";
        temp->m_fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (temp->m_fd < 0) {
            error = CFileException(CFileException::ErrnoToException(errno), errno, target).GetErrorText();
            return nullptr;
        }
        temp->m_path = pattern;
        struct stat old {};
        // mkostemp creates the file readable by its owner alone. The mode of the file being
        // replaced is taken over, or 0644 when there is none yet.
        const mode_t mode = ::stat(temp->m_target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        ::fchmod(temp->m_fd, mode);
        return temp;
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Undoes whatever was not committed. After a successful Commit both members are cleared, so
    // the finished file is left in place.
    ~TempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    bool Commit(const std::string& bytes, CString& error) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than offered, so the loop goes on from where it stopped;
            // a call interrupted by a signal is simply repeated.
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Failed(error);
            done += std::size_t(n);
        }
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (::fsync(m_fd) != 0)
            return Failed(error);
        // The descriptor is given up before the close, so that the destructor does not close it a
        // second time if the close or the rename fails.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 || ::rename(m_path.c_str(), m_target.c_str()) != 0)
            return Failed(error);
        // The temporary name no longer exists; an empty path tells the destructor there is nothing
        // to unlink.
        m_path.clear();
        return true;
    }

private:
    TempFile() = default;

    bool Failed(CString& error) const {
        // errno is saved first because the calls that build the text may change it.
        const int code = errno;
        error = CFileException(CFileException::ErrnoToException(code), code, CString::FromUtf8(m_target))
                    .GetErrorText();
        return false;
    }

    int m_fd = -1;
    std::string m_path;
    std::string m_target;
};

ZKCompressionArchive::ZKCompressionArchive() = default;

// Defined here, where Reader and TempFile are complete types, as the owning pointers need them to
// be for destruction.
ZKCompressionArchive::~ZKCompressionArchive() = default;

// Answers false so that callers can return it directly. The detail follows the general text, as in
// "The archive has no part of that name: binary/1.bin".
bool ZKCompressionArchive::Fail(LONG code, const CString& detail) {
    m_error = code;
    m_errorText = GetErrorText(code);
    if (!detail.IsEmpty()) {
        m_errorText += u": ";
        m_errorText += detail;
    }
    return false;
}

// Drops all state of the current archive but leaves the error alone, which CloseArchive and
// OpenArchive rely on to report a failure after resetting. Dropping m_temp removes an unfinished
// temporary file; a file given by the caller is only forgotten, not closed.
void ZKCompressionArchive::Reset() {
    m_mode = Mode::Closed;
    m_reader.reset();
    m_extracted = 0;
    m_parts.clear();
    m_added = 0;
    m_file = nullptr;
    m_temp.reset();
}

// The file is borrowed: it must stay open until CloseArchive, which writes the archive at the
// file's current position.
bool ZKCompressionArchive::NewArchive(CFile* file) {
    Reset();
    if (file == nullptr || !file->IsOpen())
        return Fail(errFile, u"no open file");
    m_file = file;
    m_mode = Mode::Writing;
    m_error = errNone;
    m_errorText.Empty();
    return true;
}

// The temporary file is made at once, so a folder that cannot be written to fails here and not
// after all the parts were collected. An existing file at the path stays as it is until the
// archive is complete.
bool ZKCompressionArchive::CreateArchive(const WCHAR* path) {
    Reset();
    if (path == nullptr || *path == 0)
        return Fail(errFile, u"no path");
    CString error;
    m_temp = TempFile::Make(path, error);
    if (m_temp == nullptr)
        return Fail(errFile, error);
    m_mode = Mode::Writing;
    m_error = errNone;
    m_errorText.Empty();
    return true;
}

bool ZKCompressionArchive::OpenArchive(CFile* file) {
    Reset();
    if (file == nullptr || !file->IsOpen())
        return Fail(errFile, u"no open file");
    std::vector<BYTE> bytes;
    try {
        if (file->GetLength() > m_limits.maxArchiveBytes)
            return Fail(errTooLarge);
        file->SeekToBegin();
        // The length is only a hint: the file is read as it is, within the limit.
        while (true) {
            // The buffer grows by a chunk, then shrinks to what was read. A short read is
            // therefore harmless, and a read of nothing ends the loop.
            const std::size_t had = bytes.size();
            bytes.resize(had + c_readChunk);
            const UINT n = file->Read(bytes.data() + had, UINT(c_readChunk));
            bytes.resize(had + n);
            if (n == 0)
                break;
            if (bytes.size() > m_limits.maxArchiveBytes)
                return Fail(errTooLarge);
        }
    } catch (const CException& e) {
        return Fail(errFile, e.GetErrorText());
    }
    return OpenBytes(std::move(bytes));
}

bool ZKCompressionArchive::OpenArchive(const WCHAR* path, bool reportErrors, bool verifyAll) {
    bool opened = false;
    CFile file;
    CFileException error;
    if (path == nullptr || *path == 0) {
        Reset();
        Fail(errFile, u"no path");
    } else if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error)) {
        Reset();
        Fail(errFile, error.GetErrorText());
    } else {
        // The overload copies the whole file into memory, so the local file object need not
        // outlive this call.
        opened = OpenArchive(&file) && (!verifyAll || VerifyAll());
    }
    // Opening succeeded but verification failed: the archive must not stay open when the answer is
    // false.
    if (!opened && IsOpen())
        Reset();
    if (!opened && reportErrors)
        ReportError(m_error, m_errorText);
    return opened;
}

bool ZKCompressionArchive::OpenBytes(std::vector<BYTE> bytes) {
    // libzip takes no bytes for an empty archive; a file holds at least the end record.
    if (bytes.size() < c_eocdSize)
        return Fail(errNotArchive);
    // Refuses an oversized directory before libzip builds its tables for it. A missing end record
    // gives -1 and passes, leaving libzip to reject the file; the count libzip arrives at is
    // checked again below.
    if (DeclaredEntryCount(bytes) > long(m_limits.maxEntries))
        return Fail(errTooManyEntries);
    auto reader = std::make_unique<Reader>();
    // Moved into the reader before the address is taken, because the zip source keeps pointing at
    // this buffer.
    reader->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip that it does not own the buffer and must not free it.
    zip_source_t* source = zip_source_buffer_create(reader->bytes.data(), reader->bytes.size(), 0, &error);
    if (source == nullptr) {
        const CString text = ZipErrorText(&error);
        zip_error_fini(&error);
        return Fail(errNotArchive, text);
    }
    reader->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (reader->zip == nullptr) {
        // A source passes to the zip only when opening succeeds; after a failure it still has to
        // be freed here.
        zip_source_free(source);
        const LONG code = MapZipError(zip_error_code_zip(&error), errNotArchive);
        const CString text = ZipErrorText(&error);
        zip_error_fini(&error);
        return Fail(code, text);
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(reader->zip, 0) > zip_int64_t(m_limits.maxEntries))
        return Fail(errTooManyEntries);
    // Only a fully checked reader is stored. On the earlier returns the local one cleans itself up
    // and the mode stays Closed.
    m_reader = std::move(reader);
    m_mode = Mode::Reading;
    m_error = errNone;
    m_errorText.Empty();
    return true;
}

// Inflates every listed part by name and throws the bytes away, which makes libzip check the CRCs.
// The limit on the total applies during the pass as well, since each part read adds to
// m_extracted.
bool ZKCompressionArchive::VerifyAll() {
    const ULONGLONG extracted = m_extracted;
    for (int i = 0; i < GetPartCount(); ++i) {
        std::string scratch;
        if (!ReadPart(GetPartName(i), scratch))
            return false;
    }
    // Verifying is not extracting: the total allowance is left for the caller.
    m_extracted = extracted;
    return true;
}

// Only an archive being written and not discarded can fail to close; every other case answers
// true. The object ends up closed either way, and after a failure GetError still gives the reason.
bool ZKCompressionArchive::CloseArchive(bool discard) {
    if (m_mode != Mode::Writing || discard) {
        Reset();
        return true;
    }
    std::string zip;
    const bool written = Build(zip) && WriteOut(zip);
    Reset();
    return written;
}

int ZKCompressionArchive::GetPartCount() const {
    if (m_reader == nullptr)
        return 0;
    return int(zip_get_num_entries(m_reader->zip, 0));
}

CString ZKCompressionArchive::GetPartName(int index) const {
    if (m_reader == nullptr || index < 0 || index >= GetPartCount())
        return {};
    const char* name = zip_get_name(m_reader->zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return name != nullptr ? CString::FromUtf8(name) : CString();
}

bool ZKCompressionArchive::HasPart(const WCHAR* name) const {
    if (m_reader == nullptr || name == nullptr)
        return false;
    return zip_name_locate(m_reader->zip, CString(name).ToUtf8().c_str(), 0) >= 0;
}

// The block comes from malloc, so the caller has to release it with free. At least one byte is
// allocated, so an empty part gives a non-null pointer with size 0, distinct from the null of a
// failure.
bool ZKCompressionArchive::Extract(BYTE*& bytes, ULONG& size, const WCHAR* name) {
    bytes = nullptr;
    size = 0;
    std::string data;
    if (!ReadPart(name, data))
        return false;
    auto* block = static_cast<BYTE*>(std::malloc(std::max<std::size_t>(data.size(), 1)));
    if (block == nullptr)
        return Fail(errTooLarge, u"out of memory");
    std::memcpy(block, data.data(), data.size());
    bytes = block;
    size = ULONG(data.size());
    return true;
}

bool ZKCompressionArchive::Extract(std::string& bytes, const WCHAR* name) {
    bytes.clear();
    return ReadPart(name, bytes);
}

// All or nothing: after a failure the output is empty, even if some of the part had been inflated.
bool ZKCompressionArchive::ReadPart(const WCHAR* name, std::string& bytes) {
    bytes.clear();
    if (m_mode != Mode::Reading)
        return Fail(errNotOpen);
    zip_uint64_t index = 0;
    std::size_t declared = 0;
    if (!FindEntry(name, index, declared) || !Inflate(name, index, declared, bytes)) {
        bytes.clear();
        return false;
    }
    // Charged only on success, and charged again each time the same part is read, so the total
    // limits the work done and not the number of different parts.
    m_extracted += declared;
    return true;
}

// Locates a part and decides from its directory data alone whether it may be read. A field of the
// stat record counts only when its bit in "valid" is set: a missing size makes the entry damaged,
// a missing method unsupported.
bool ZKCompressionArchive::FindEntry(const WCHAR* name, zip_uint64_t& index, std::size_t& declared) {
    if (name == nullptr || *name == 0)
        return Fail(errNotFound);
    zip_t* zip = m_reader->zip;
    const zip_int64_t found = zip_name_locate(zip, CString(name).ToUtf8().c_str(), 0);
    if (found < 0)
        return Fail(errNotFound, name);
    index = zip_uint64_t(found);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        return Fail(errDamaged, name);
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)
        return Fail(errUnsupported, name);
    if ((stat.valid & ZIP_STAT_COMP_METHOD) == 0 ||
        (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
        return Fail(errUnsupported, name);
    // Refused on the declared size, before anything is inflated.
    if (stat.size > m_limits.maxEntryBytes || m_extracted + stat.size > m_limits.maxTotalBytes)
        return Fail(errTooLarge, name);
    declared = std::size_t(stat.size);
    return true;
}

bool ZKCompressionArchive::Inflate(const WCHAR* name, zip_uint64_t index, std::size_t declared, std::string& bytes) {
    zip_file_t* file = zip_fopen_index(m_reader->zip, index, 0);
    if (file == nullptr)
        return Fail(MapZipError(zip_error_code_zip(zip_get_error(m_reader->zip)), errDamaged), name);
    // Closes the entry on every way out. The return value is built first, so the error text can
    // still be taken from the open file.
    struct Closer {
        zip_file_t* file;
        ~Closer() { zip_fclose(file); }
    } closer{file};

    // One byte more than declared is asked for, so that an entry that inflates past its size
    // is caught after at most one chunk of excess. The CRC is checked at the end of the data.
    while (true) {
        const std::size_t had = bytes.size();
        // With 100 bytes declared, the first round asks for 101. If 100 arrive, the next asks for
        // 1 and gets 0, which ends the loop; if 101 arrive, the part is refused. The subtraction
        // cannot wrap, because a buffer longer than declared has already returned.
        const std::size_t want = std::min(c_readChunk, declared + 1 - had);
        bytes.resize(had + want);
        const zip_int64_t n = zip_fread(file, bytes.data() + had, want);
        if (n < 0) {
            const int zipError = zip_error_code_zip(zip_file_get_error(file));
            return Fail(MapZipError(zipError, errDamaged),
                        CString(name) + u" (" + CString::FromUtf8(zip_file_strerror(file)) + u")");
        }
        bytes.resize(had + std::size_t(n));
        if (bytes.size() > declared)
            return Fail(errTooLarge, CString(name) + u" inflates past its declared size");
        if (n == 0)
            break;
    }
    // The loop rules out too many bytes, so a difference here means too few.
    return bytes.size() == declared || Fail(errDamaged, CString(name) + u" is shorter than declared");
}

// A null pointer is accepted with size 0 and stores an empty part.
bool ZKCompressionArchive::AddPart(const WCHAR* name, const BYTE* bytes, std::size_t size, bool compress) {
    if (bytes == nullptr && size != 0)
        return Fail(errBuild, u"no bytes");
    return AddPart(name, std::string(reinterpret_cast<const char*>(bytes), bytes != nullptr ? size : 0), compress);
}

bool ZKCompressionArchive::AddPart(const WCHAR* name, std::string bytes, bool compress) {
    if (m_mode != Mode::Writing)
        return Fail(errNotOpen);
    const std::string utf8 = name != nullptr ? CString(name).ToUtf8() : std::string();
    if (!IsWritableName(utf8))
        return Fail(errBadName, name);
    // What could not be read back is not written.
    if (bytes.size() > m_limits.maxEntryBytes)
        return Fail(errTooLarge, name);
    // A name already added gets its new bytes in place: the part keeps its position in the
    // archive, and the name never occurs twice.
    auto existing = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& p) { return p.name == utf8; });
    const ULONGLONG replaced = existing != m_parts.end() ? existing->bytes.size() : 0;
    // The bytes being replaced are taken off first: with 100 added in all, replacing 30 by 50 is
    // checked as 120. They are part of m_added, so the subtraction cannot go below zero.
    if (m_added - replaced + bytes.size() > m_limits.maxTotalBytes)
        return Fail(errTooLarge, name);
    // A replacement adds no entry and is allowed even when the archive is full.
    if (existing == m_parts.end() && m_parts.size() >= m_limits.maxEntries)
        return Fail(errTooManyEntries);
    // State changes only from here on, so a refused part leaves the collected ones and the total
    // as they were.
    m_added = m_added - replaced + bytes.size();
    if (existing != m_parts.end()) {
        existing->bytes = std::move(bytes);
        existing->compress = compress;
    } else {
        m_parts.push_back(Part{utf8, std::move(bytes), compress});
    }
    return true;
}

bool ZKCompressionArchive::Build(std::string& out) {
    out.clear();
    // libzip does not write an archive without entries, so the empty one is made by hand.
    if (m_parts.empty()) {
        out = EmptyZip();
        return true;
    }
    zip_error_t error;
    zip_error_init(&error);
    // With no buffer given, the source starts empty and libzip allocates the memory as it writes.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = target != nullptr ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (zip == nullptr) {
        if (target != nullptr)
            zip_source_free(target);
        const CString text = ZipErrorText(&error);
        zip_error_fini(&error);
        return Fail(errBuild, text);
    }
    zip_error_fini(&error);
    // The target must outlive zip_close, which writes into it.
    zip_source_keep(target);
    struct TargetHolder {
        zip_source_t* source;
        ~TargetHolder() { zip_source_free(source); }
    } holder{target};

    // After a failed zip_close the zip is still valid, so its error text is read before
    // zip_discard frees it. After a successful close it is gone and must not be touched.
    if (!AddParts(zip) || zip_close(zip) != 0) {
        const CString text = CString::FromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return Fail(errBuild, text);
    }
    return TakeBytes(target, out);
}

// Each part refers to its bytes, which stay in m_parts until the archive is closed.
bool ZKCompressionArchive::AddParts(zip_t* zip) {
    for (const Part& part : m_parts) {
        zip_source_t* data = zip_source_buffer(zip, part.bytes.data(), part.bytes.size(), 0);
        const zip_int64_t index = data != nullptr ? zip_file_add(zip, part.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            if (data != nullptr)
                zip_source_free(data);
            return false;
        }
        // The final 0 selects the default compression level.
        zip_set_file_compression(zip, zip_uint64_t(index), part.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_mtime(zip, zip_uint64_t(index), FixedPartTime(), 0);
    }
    return true;
}

// Copies the finished archive out of the memory source, which has to be opened for reading and
// closed again on each path after that.
bool ZKCompressionArchive::TakeBytes(zip_source_t* target, std::string& out) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 || zip_source_open(target) != 0)
        return Fail(errBuild, u"the built archive cannot be read");
    // The same limit holds for opening, so an archive that this class would refuse to read is not
    // written.
    if (stat.size > m_limits.maxArchiveBytes) {
        zip_source_close(target);
        return Fail(errTooLarge);
    }
    out.resize(std::size_t(stat.size));
    const zip_int64_t n = zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    return n == zip_int64_t(out.size()) || Fail(errBuild, u"the built archive cannot be read");
}

bool ZKCompressionArchive::WriteOut(const std::string& zip) {
    // CreateArchive sets m_temp and NewArchive sets m_file, each after a Reset, so just one
    // destination exists here.
    if (m_temp != nullptr) {
        CString error;
        return m_temp->Commit(zip, error) || Fail(errFile, error);
    }
    try {
        m_file->Write(zip.data(), UINT(zip.size()));
        // Flushed inside the try block, so that an error which shows up only when buffered data
        // goes out still counts as a failed write.
        m_file->Flush();
    } catch (const CException& e) {
        return Fail(errFile, e.GetErrorText());
    }
    return true;
}

LONG ZKCompressionArchive::GetError(CString& text) const {
    text = m_errorText;
    return m_error;
}

CString ZKCompressionArchive::GetErrorText(LONG code) {
    for (const ErrorText& entry : c_errorTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return u"Unknown archive error";
}

// The hook is copied under the lock and called after its release, so it may itself call
// SetReportHook without a deadlock. Without a hook the report goes to stderr.
void ZKCompressionArchive::ReportError(LONG code, const CString& text) {
    ReportHook hook;
    {
        Hook& shared = GetHook();
        std::lock_guard lock(shared.mutex);
        hook = shared.hook;
    }
    const CString shown = text.IsEmpty() ? GetErrorText(code) : text;
    if (hook) {
        hook(code, shown);
        return;
    }
    std::fprintf(stderr, "Vantri: archive error %d: %s\n", int(code), shown.ToUtf8().c_str());
}

// Answers the hook it replaces, so that a caller can put it back; an empty hook restores the
// output to stderr.
ZKCompressionArchive::ReportHook ZKCompressionArchive::SetReportHook(ReportHook hook) {
    Hook& shared = GetHook();
    std::lock_guard lock(shared.mutex);
    std::swap(shared.hook, hook);
    return hook;
}

} // namespace Platform
