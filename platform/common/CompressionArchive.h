// ZKCompressionArchive: a ZIP archive of named parts, built and read in memory (libzip).
//
// Written archives hold deflated or stored parts in the order they were added, with their real
// sizes in the local headers (no data descriptor) and "version needed" at most 20 (no zip64), so
// that format detection can read the first local header. A new archive is built in memory and
// written out when it is closed: into the file it was started in, at the file's position, or to a
// temporary file in the target's folder that is then renamed over the target.
//
// Reading takes the whole archive into memory (within a size limit) and extracts parts by their
// exact name into memory only; no entry name ever becomes a path. Every extraction is bounded by
// the limits below, checked against the declared size before anything is inflated and against
// the data while it is inflated, and verified by CRC.
#pragma once

#include "win/File.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_source;

namespace Platform {

class ZKCompressionArchive {
public:
    // The codes GetError answers.
    enum Error : LONG {
        errNone = 0,
        errNotOpen = 1,        // no archive, or one not open for this operation
        errFile = 2,           // the file could not be opened, read or written
        errNotArchive = 3,     // the bytes are not a ZIP archive
        errTooLarge = 4,       // beyond a size limit, or an entry larger than it declares
        errTooManyEntries = 5,
        errNotFound = 6,       // no part of that name
        errDamaged = 7,        // bad CRC, inconsistent headers, bad compressed data
        errUnsupported = 8,    // encryption, or a method other than stored and deflate
        errBadName = 9,        // a part name that may not be written
        errBuild = 10,         // the archive could not be assembled
    };

    static constexpr ULONGLONG c_maxArchiveBytes = 256ull << 20;
    static constexpr ULONG c_maxEntryBytes = 64u << 20;
    static constexpr ULONGLONG c_maxTotalBytes = 256ull << 20;
    static constexpr ULONG c_maxEntries = 10000;

    struct Limits {
        ULONGLONG maxArchiveBytes = c_maxArchiveBytes;  // the archive's own bytes
        ULONG maxEntryBytes = c_maxEntryBytes;          // one part, uncompressed
        ULONGLONG maxTotalBytes = c_maxTotalBytes;      // everything extracted from, or added to, one archive
        ULONG maxEntries = c_maxEntries;
    };

    using ReportHook = std::function<void(LONG code, const CString& text)>;

    ZKCompressionArchive();
    ZKCompressionArchive(const ZKCompressionArchive&) = delete;
    ZKCompressionArchive& operator=(const ZKCompressionArchive&) = delete;
    // An archive still being built is discarded.
    ~ZKCompressionArchive();

    // Writing. The file is not owned and must stay open until CloseArchive. Either call closes
    // what the archive had open before (discarding a build).
    bool NewArchive(CFile* file);
    // Makes the temporary file next to the path at once, so that an unwritable folder fails here.
    bool CreateArchive(const WCHAR* path);

    // Reading: the whole file from its start. reportErrors also hands a failure to ReportError;
    // verifyAll extracts every part once, so that a damaged part fails the open.
    bool OpenArchive(CFile* file);
    bool OpenArchive(const WCHAR* path, bool reportErrors, bool verifyAll);

    // Finishes the archive: a new one is written out unless discard is true. True on success
    // (discarding, and closing an archive that was read, always succeed).
    bool CloseArchive(bool discard);

    bool IsOpen() const { return m_mode != Mode::Closed; }
    bool IsReading() const { return m_mode == Mode::Reading; }
    bool IsWriting() const { return m_mode == Mode::Writing; }

    // Parts of an archive being read, in the order of its central directory.
    int GetPartCount() const;
    CString GetPartName(int index) const;
    bool HasPart(const WCHAR* name) const;
    // The bytes of the part of exactly that name, in a block from std::malloc that the caller
    // now owns (never null on success, even for an empty part); size is their count. False, with
    // bytes null and size 0, when the part is absent, too large or damaged.
    bool Extract(BYTE*& bytes, ULONG& size, const WCHAR* name);
    bool Extract(std::string& bytes, const WCHAR* name);

    // Adds a part to an archive being built; a part of the same name is replaced in its place.
    // Names are relative paths of '/'-separated segments, none empty, "." or "..", without '\'.
    bool AddPart(const WCHAR* name, const BYTE* bytes, std::size_t size, bool compress = true);
    bool AddPart(const WCHAR* name, std::string bytes, bool compress = true);

    // The last failure's code, with its text in text (empty for errNone).
    LONG GetError(CString& text) const;
    // The standard text of a code.
    static CString GetErrorText(LONG code);

    // Hands an error to the host's hook (an empty text stands for the code's standard text).
    // Without a hook: one line to stderr.
    static void ReportError(LONG code, const CString& text);
    // An empty hook restores the default; answers the hook it replaces.
    static ReportHook SetReportHook(ReportHook hook);

    void SetLimits(const Limits& limits) { m_limits = limits; }
    const Limits& GetLimits() const { return m_limits; }

private:
    enum class Mode { Closed, Reading, Writing };
    struct Part {
        std::string name;  // UTF-8
        std::string bytes;
        bool compress = true;
    };
    struct Reader;
    class TempFile;

    bool Fail(LONG code, const CString& detail = {});
    void Reset();
    bool OpenBytes(std::vector<BYTE> bytes);
    bool VerifyAll();
    bool ReadPart(const WCHAR* name, std::string& bytes);
    bool FindEntry(const WCHAR* name, std::uint64_t& index, std::size_t& declared);
    bool Inflate(const WCHAR* name, std::uint64_t index, std::size_t declared, std::string& bytes);
    bool Build(std::string& zip);
    bool AddParts(zip* archive);
    bool TakeBytes(zip_source* target, std::string& zip);
    bool WriteOut(const std::string& zip);

    Mode m_mode = Mode::Closed;
    Limits m_limits;
    LONG m_error = errNone;
    CString m_errorText;

    // Reading.
    std::unique_ptr<Reader> m_reader;
    ULONGLONG m_extracted = 0;

    // Writing: into m_file, or through m_temp to m_path.
    std::vector<Part> m_parts;
    ULONGLONG m_added = 0;
    CFile* m_file = nullptr;
    std::unique_ptr<TempFile> m_temp;
};

} // namespace Platform
