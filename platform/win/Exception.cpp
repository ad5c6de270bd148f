/*
 * Turns failure causes into exceptions and readable text. A cause number picks a row in a message
 * table and ExpandMessage inserts the archive's or file's name; GetErrorText returns the result,
 * which GetErrorMessage copies into a caller's buffer and what() keeps as UTF-8. Errno values
 * first pass through c_errnoCauses, so a CFileException carries both the mapped cause and the raw
 * number. The message rows follow the order of the cause enums, so the two must change together.
 */
#include "win/Exception.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>

namespace Platform {

// Constant initialization makes these descriptors ready before any dynamic initializer runs, so an
// exception thrown during start-up can already name its class.
constinit const CRuntimeClass CException::s_runtimeClass =
    MakeRuntimeClass<CException, CObject>("CException", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CArchiveException::s_runtimeClass =
    MakeRuntimeClass<CArchiveException, CException>("CArchiveException", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CFileException::s_runtimeClass =
    MakeRuntimeClass<CFileException, CException>("CFileException", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CMemoryException::s_runtimeClass =
    MakeRuntimeClass<CMemoryException, CException>("CMemoryException", NO_SCHEMA, nullptr);

namespace {

// A message template: "%1" stands for the name, or for the fallback when the name is empty.
struct MessageTemplate {
    std::u16string_view text;
    std::u16string_view fallback;
};

// The row number is the cause. The row for badSchema (7) is a bare %1, so the archive name becomes
// the whole message.
constexpr MessageTemplate c_archiveMessages[] = {
    {u"No error occurred while reading or writing %1.", u"the archive"},
    {u"An unexpected error occurred while reading or writing %1.", u"the archive"},
    {u"Tried to write to %1 while it was open for loading.", u"the archive"},
    {u"Reached the end of %1 unexpectedly.", u"the archive"},
    {u"Tried to read from %1 while it was open for storing.", u"the archive"},
    {u"An object reference in %1 is invalid.", u"the archive"},
    {u"%1 holds an object of an unknown or unexpected class.", u"The archive"},
    {u"%1", u"Unknown schema"},
};

// Indexed by cause from none (0) to endOfFile (14); a row inserted in the middle would shift the
// text of each later cause.
constexpr MessageTemplate c_fileMessages[] = {
    {u"No error occurred while accessing %1.", u"the file"},
    {u"An unexpected error occurred while accessing %1.", u"the file"},
    {u"Could not find %1.", u"the file"},
    {u"The path of %1 is invalid.", u"the file"},
    {u"Could not open %1: too many files are open.", u"the file"},
    {u"Access to %1 was denied.", u"the file"},
    {u"The handle of %1 is invalid.", u"the file"},
    {u"Could not remove %1: it is the current directory.", u"the directory"},
    {u"Could not create %1: the directory is full.", u"the file"},
    {u"Could not move to the requested position in %1.", u"the file"},
    {u"A hardware error occurred while accessing %1.", u"the file"},
    {u"A sharing violation occurred while accessing %1.", u"the file"},
    {u"A locked region of %1 was accessed.", u"the file"},
    {u"The disk is full while writing %1.", u"the file"},
    {u"Tried to access %1 past its end.", u"the file"},
};

template <std::size_t N>
CString ExpandMessage(const MessageTemplate (&table)[N], int cause, const CString& name) {
    // A cause outside the table, negative or too large, uses row 1, the generic error. In the file
    // table, cause 2 with the name a.txt gives "Could not find a.txt.", while cause 99 gives the
    // unexpected-error text.
    const std::size_t index = cause >= 0 && std::size_t(cause) < N ? std::size_t(cause) : 1;
    const MessageTemplate& entry = table[index];
    const std::u16string_view insert = name.IsEmpty() ? entry.fallback : name.view();
    std::u16string text(entry.text);
    // Only the first %1 is replaced, so a name that itself contains %1 is inserted as it is.
    const std::size_t at = text.find(u"%1");
    if (at != std::u16string::npos)
        text.replace(at, 2, insert);
    return CString(std::move(text));
}

struct ErrnoCause {
    int errnoValue;
    int cause;
};

// Several errno values share a cause. EEXIST counts as accessDenied, which is what CFile::Rename
// reports for an existing target. Values without a row, such as EINTR, become genericException.
constexpr ErrnoCause c_errnoCauses[] = {
    {ENOENT, CFileException::fileNotFound},
    {ENXIO, CFileException::fileNotFound},
    {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},
    {ELOOP, CFileException::badPath},
    {EINVAL, CFileException::badPath},
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},
    {EEXIST, CFileException::accessDenied},
    {ETXTBSY, CFileException::sharingViolation},
    {EBUSY, CFileException::sharingViolation},
    {EBADF, CFileException::invalidFile},
    {ESPIPE, CFileException::badSeek},
    {EOVERFLOW, CFileException::badSeek},
    {EIO, CFileException::hardIO},
    {EDEADLK, CFileException::lockViolation},
    {ENOLCK, CFileException::lockViolation},
    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},
    {EFBIG, CFileException::diskFull},
};

} // namespace

CString CException::GetErrorText() const {
    return {};
}

BOOL CException::GetErrorMessage(WCHAR* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || maxChars == 0)
        return FALSE;
    const CString text = GetErrorText();
    // maxChars is at least 1 here, so the subtraction cannot wrap. With maxChars 5, "Out of
    // memory." is cut to its first four units plus the null.
    const std::size_t count = std::min<std::size_t>(text.view().size(), maxChars - 1);
    std::copy_n(text.view().data(), count, buffer);
    buffer[count] = u'\0';
    return text.IsEmpty() ? FALSE : TRUE;
}

const char* CException::what() const noexcept {
    try {
        const CString text = GetErrorText();
        // The member owns the characters because the returned pointer must outlive this call; the
        // next what() on the same object replaces them. GetRuntimeClass is virtual, so a derived
        // class that overrides it shows its own name.
        m_what = text.IsEmpty() ? std::string(GetRuntimeClass()->m_lpszClassName) : text.ToUtf8();
        return m_what.c_str();
    } catch (...) {
        // Building the text allocates and may throw, which a noexcept function must not let out.
        // The class name needs no allocation.
        return GetRuntimeClass()->m_lpszClassName;
    }
}

CString CArchiveException::GetErrorText() const {
    return ExpandMessage(c_archiveMessages, m_cause, m_strFileName);
}

int CFileException::ErrnoToException(int errnoValue) {
    auto it = std::find_if(std::begin(c_errnoCauses), std::end(c_errnoCauses),
                           [errnoValue](const ErrnoCause& e) { return e.errnoValue == errnoValue; });
    return it != std::end(c_errnoCauses) ? it->cause : genericException;
}

void CFileException::ThrowOsError(LONG osError, const CString& fileName) {
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int errnoValue, const CString& fileName) {
    throw CFileException(ErrnoToException(errnoValue), errnoValue, fileName);
}

CString CFileException::GetErrorText() const {
    return ExpandMessage(c_fileMessages, m_cause, m_strFileName);
}

CString CMemoryException::GetErrorText() const {
    return CString(u"Out of memory.");
}

void AfxThrowArchiveException(int cause, const CString& archiveName) {
    throw CArchiveException(cause, archiveName);
}

// Takes the cause as given, without the errno table: CFile::Seek pairs badSeek with EINVAL, which
// the table would turn into badPath.
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) {
    throw CFileException(cause, osError, fileName);
}

void AfxThrowMemoryException() {
    throw CMemoryException();
}

} // namespace Platform
