/*
 * Implements CFile directly on POSIX calls, with no buffer of its own. Open translates the MFC
 * flags, gets a descriptor and stores it with the path; reading, writing and positioning then
 * check through RequireOpen that a descriptor is held, and share the kernel's file position.
 * Failures become a CFileException built from errno. Close and Abort both return the object to its
 * closed state, but Abort drops errors.
 */
#include "win/File.h"

#include "win/Exception.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

constinit const CRuntimeClass CFile::s_runtimeClass = MakeRuntimeClass<CFile, CObject>("CFile", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_accessMask = 0x0003;

// Null when the path cannot name a file here (an embedded null would name another one).
bool ToSystemPath(const CString& path, std::string& out) {
    out = path.ToUtf8();
    return out.find('\0') == std::string::npos;
}

int SystemOpenFlags(UINT openFlags) {
    int flags = O_CLOEXEC;
    switch (openFlags & c_accessMask) {
    case CFile::modeRead: flags |= O_RDONLY; break;
    case CFile::modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (openFlags & CFile::modeCreate) {
        // modeNoTruncate counts only together with modeCreate. modeCreate | modeWrite (0x1001)
        // creates a missing file and empties an existing one; adding modeNoTruncate keeps the
        // contents.
        flags |= O_CREAT;
        if (!(openFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    return flags;
}

// A descriptor on the path's file, or -1 with errno set; directories are refused.
int OpenDescriptor(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    // A directory can be opened read-only without an error, so the type is checked on the
    // descriptor.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

void Fill(CFileException* error, int cause, LONG osError, const CString& path) {
    if (error == nullptr)
        return;
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = path;
}

} // namespace

CFile::CFile(const CString& path, UINT openFlags) {
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    CFile::Abort();
}

bool CFile::Open(const CString& path, UINT openFlags, CFileException* error) {
    // Closing comes first, so a failed Open leaves the object closed, even when the new path is
    // refused unopened.
    Abort();
    std::string systemPath;
    if ((openFlags & c_accessMask) == c_accessMask || !ToSystemPath(path, systemPath)) {
        Fill(error, CFileException::badPath, EINVAL, path);
        return false;
    }
    const int fd = OpenDescriptor(systemPath, SystemOpenFlags(openFlags));
    if (fd < 0) {
        const int failure = errno;
        Fill(error, CFileException::ErrnoToException(failure), failure, path);
        return false;
    }
    m_hFile = fd;
    m_strFileName = path;
    return true;
}

UINT CFile::Read(void* buffer, UINT count) {
    RequireOpen();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    // A read may return less than asked, so it repeats until the count is met or 0 marks the end.
    // With 4 bytes left and count 10, it gets 4, then 0, and answers 4.
    while (done < count) {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno(errno);
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    RequireOpen();
    const auto* in = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno(errno);
        // Repeating a write that makes no progress could loop forever, so it is reported as a full
        // disk.
        if (n == 0)
            ThrowErrno(ENOSPC);
        done += UINT(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    RequireOpen();
    static constexpr int c_whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The value indexes c_whence, whose order must match SeekPosition.
    if (from > end)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    const off_t position = ::lseek(m_hFile, off_t(offset), c_whence[from]);
    if (position < 0) {
        const int failure = errno;
        // The errno table would call EINVAL badPath; for a seek it means a bad position.
        AfxThrowFileException(failure == EINVAL ? CFileException::badSeek : CFileException::ErrnoToException(failure),
                              failure, m_strFileName);
    }
    return ULONGLONG(position);
}

ULONGLONG CFile::GetPosition() const {
    RequireOpen();
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno(errno);
    return ULONGLONG(position);
}

ULONGLONG CFile::GetLength() const {
    RequireOpen();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
    RequireOpen();
    // off_t is signed, so a larger value would not survive the cast.
    if (newLength > ULONGLONG(INT64_MAX))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    int result;
    do {
        result = ::ftruncate(m_hFile, off_t(newLength));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        ThrowErrno(errno);
    // ftruncate leaves the position where it was, so moving to the new end is a separate step.
    Seek(LONGLONG(newLength), begin);
}

void CFile::Flush() {
    RequireOpen();
}

void CFile::Close() {
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    const CString path = m_strFileName;
    // Marked closed before close can fail and throw, so neither a second Close nor the destructor
    // closes the same number again, which may by then belong to another file.
    m_hFile = hFileNull;
    m_strFileName.Empty();
    // After close() fails the descriptor is gone all the same (Linux); never retry.
    if (::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, path);
}

void CFile::Abort() {
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    const int slash = m_strFileName.ReverseFind(u'/');
    // For dir/a.txt the last slash is at 3 and the name starts at 4; without a slash the whole
    // path is the name.
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(const CString& path) {
    std::string systemPath;
    if (!ToSystemPath(path, systemPath))
        AfxThrowFileException(CFileException::badPath, EINVAL, path);
    if (::unlink(systemPath.c_str()) != 0)
        CFileException::ThrowErrno(errno, path);
}

void CFile::Rename(const CString& oldPath, const CString& newPath) {
    std::string from, to;
    if (!ToSystemPath(oldPath, from) || !ToSystemPath(newPath, to))
        AfxThrowFileException(CFileException::badPath, EINVAL, oldPath);
    // The kernel checks for an existing target and renames in one step. Errors name the old path,
    // even when the new one is at fault.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        CFileException::ThrowErrno(errno, oldPath);
    // A file system without the no-replace flag: check, then rename.
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone also counts as
    // existing.
    if (::lstat(to.c_str(), &st) == 0)
        CFileException::ThrowErrno(EEXIST, oldPath);
    if (::rename(from.c_str(), to.c_str()) != 0)
        CFileException::ThrowErrno(errno, oldPath);
}

void CFile::ThrowErrno(int errnoValue) const {
    CFileException::ThrowErrno(errnoValue, m_strFileName);
}

void CFile::RequireOpen() const {
    // Stops a closed object before -1 reaches a system call.
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

} // namespace Platform
