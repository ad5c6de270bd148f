// CFile on POSIX file descriptors, with MFC's open flags and failure reports.
#pragma once

#include "win/Object.h"
#include "win/String.h"
#include "win/WinTypes.h"

namespace Platform {

class CFileException;

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Sharing modes are accepted and ignored: POSIX files have no share locks.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        // Descriptors are never inherited by child processes, with or without this flag.
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        // A CFile is always binary; the text type is CStdioFile's business.
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static constexpr int hFileNull = -1;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CFile() = default;
    // Throws the CFileException that Open reports.
    CFile(const CString& path, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes the file; errors are dropped, as Abort drops them.
    ~CFile() override;

    // Answers false and fills *error (cause, errno, path) when the file cannot be opened. Paths
    // go to the system as UTF-8, otherwise unchanged. An open file is closed first.
    virtual bool Open(const CString& path, UINT openFlags, CFileException* error = nullptr);

    // The bytes read, fewer than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // All bytes or a CFileException (diskFull when the disk is).
    virtual void Write(const void* buffer, UINT count);
    // The new position from the start; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    // Truncates or extends (with zeros), then moves to the new end, as MFC does.
    virtual void SetLength(ULONGLONG newLength);
    // Nothing is buffered here: written bytes are already the system's.
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();

    virtual bool IsOpen() const { return m_hFile != hFileNull; }
    int GetHandle() const { return m_hFile; }
    const CString& GetFilePath() const { return m_strFileName; }
    void SetFilePath(const CString& path) { m_strFileName = path; }
    // The path's last component (after the last '/'; a backslash is an ordinary character).
    CString GetFileName() const;

    static void Remove(const CString& path);
    // Refuses to replace an existing file, as MoveFile does.
    static void Rename(const CString& oldPath, const CString& newPath);

protected:
    [[noreturn]] void ThrowErrno(int errnoValue) const;
    void RequireOpen() const;

private:
    int m_hFile = hFileNull;
    CString m_strFileName;
};

} // namespace Platform
