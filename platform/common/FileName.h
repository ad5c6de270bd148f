// ZKFileName: the name of a per-user data file. Names come from the registry in the original
// system's form, so a backslash is read as a folder separator.
//
// A name has the path where the file is written and, for a file the installation provides, the
// places where a default copy may lie: while nothing exists at the path, the first of those that
// exists is the one read (GetReadPath). Writing always goes to the path.
#pragma once

#include "win/String.h"

#include <vector>

namespace Platform {

class CObject;

class ZKFileName {
public:
    ZKFileName() = default;
    ZKFileName(const CString& path);
    // With the installed copies to read while the path holds no file.
    ZKFileName(const CString& path, std::vector<CString> installed);

    bool IsEmpty() const { return m_path.IsEmpty(); }
    const CString& GetPath() const { return m_path; }
    // The path when a file is there, else the first installed copy that is, else the path.
    CString GetReadPath() const;
    // A regular file is there to read.
    bool Exists() const;

    // Makes the folder that is to hold the file, with its parents; true when it is there.
    static bool CreateFolder(const ZKFileName& name);
    // The file to read begins as a ZIP archive does.
    static bool IsCompressionArchiveFile(const ZKFileName& name);
    // The reader of the data files of older versions. They are MFC archives of classes that
    // store nothing of their own, so nothing can be read from them: always false.
    static bool LoadLegacy(const ZKFileName& name, CObject* object);

    friend bool operator==(const ZKFileName&, const ZKFileName&) = default;

private:
    CString m_path;
    std::vector<CString> m_installed;
};

} // namespace Platform
