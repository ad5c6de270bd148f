// The MFC exception family, thrown by value and caught by reference.
#pragma once

#include "win/Object.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <exception>
#include <string>

namespace Platform {

class CException : public CObject, public std::exception {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;

    // The message; empty when there is none. Derived classes override this one:
    // GetErrorMessage and what() both follow it.
    virtual CString GetErrorText() const;

    // Copies the message, truncated to maxChars - 1 units and null-terminated. Answers FALSE,
    // writing nothing, when maxChars is 0 or there is no buffer; FALSE with an empty buffer when
    // there is no message. The help context, when asked for, is 0.
    virtual BOOL GetErrorMessage(WCHAR* buffer, UINT maxChars, UINT* helpContext = nullptr) const;

    // The message in UTF-8 (the class name when there is no message). The text is made afresh
    // on each call, since MFC code fills an exception's members after it was made.
    const char* what() const noexcept override;

    // MFC code deletes exceptions that it caught by pointer; ours are values.
    void Delete() {}

private:
    mutable std::string m_what;
};

class CArchiveException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,   // writing to an archive that is loading
        endOfFile = 3,
        writeOnly = 4,  // reading from an archive that is storing
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The name is the archive's file, or, as the engine throws bad schemas, the message itself.
    explicit CArchiveException(int cause = none, const CString& archiveName = {})
        : m_cause(cause), m_strFileName(archiveName) {}

    // The cause's text naming m_strFileName; for badSchema the name is the text, and
    // "Unknown schema" stands when there is none.
    CString GetErrorText() const override;

    int m_cause;
    CString m_strFileName;
};

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The OS error is an errno value; -1 when there is none.
    explicit CFileException(int cause = none, LONG osError = -1, const CString& fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The cause for an errno value (genericException for those without a better one).
    static int ErrnoToException(int errnoValue);
    // On this platform the OS error is errno.
    static int OsErrorToException(LONG osError) { return ErrnoToException(int(osError)); }
    [[noreturn]] static void ThrowOsError(LONG osError, const CString& fileName = {});
    [[noreturn]] static void ThrowErrno(int errnoValue, const CString& fileName = {});

    // The cause's text naming the file.
    CString GetErrorText() const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CMemoryException : public CException {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CString GetErrorText() const override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const CString& archiveName = {});
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const CString& fileName = {});
[[noreturn]] void AfxThrowMemoryException();

} // namespace Platform
