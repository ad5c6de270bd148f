#include "editing/CmdExportFile.h"

#include "formats/ExportFormat.h"
#include "formats/Exporter.h"
#include "model/Selection.h"
#include "model/VantriException.h"
#include "resources/ResourceModule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace Vantri {

constinit const CRuntimeClass CCmdExportFile::s_runtimeClass =
    MakeRuntimeClass<CCmdExportFile, CCmdWithSelection>("CCmdExportFile", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 6;
constexpr UINT c_formatUnavailableString = 32;
// Write only, others denied writing, created, an existing file emptied.
constexpr UINT c_openFlags = CFile::modeWrite | CFile::shareDenyWrite | CFile::modeCreate;

[[noreturn]] void ThrowFileError(const CString& path) {
    const int error = errno;
    throw CFileException(CFileException::OsErrorToException(error), error, path);
}

// A new empty file beside the target, with the mode the target has (or a new file would get).
CString MakeTemporaryBeside(const CString& target) {
    const std::filesystem::path path(target.ToUtf8());
    // Built piece by piece: a chain of string additions trips a false restrict warning at -O3.
    std::string leaf(1, '.');
    leaf.append(path.filename().string()).append(".XXXXXX");
    std::string name = (path.parent_path() / leaf).string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        ThrowFileError(target);
    struct stat existing {};
    mode_t mode;
    if (stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);
    return CString::FromUtf8(name);
}

// The temporary file goes unless it was renamed over the target.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const CString& target) : m_target(target), m_path(MakeTemporaryBeside(target)) {}
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;
    ~CTemporaryFile() {
        if (!m_kept)
            std::remove(m_path.ToUtf8().c_str());
    }

    const CString& GetPath() const { return m_path; }
    void ReplaceTarget() {
        if (std::rename(m_path.ToUtf8().c_str(), m_target.ToUtf8().c_str()) != 0)
            ThrowFileError(m_target);
        m_kept = true;
    }

private:
    CString m_target;
    CString m_path;
    bool m_kept = false;
};

// The format lets go of the file on every exit; letting go finishes what it writes.
class CBoundFile {
public:
    CBoundFile(CExportFormat* format, CFile* file) : m_format(format) { m_format->SetFile(file, false); }
    CBoundFile(const CBoundFile&) = delete;
    CBoundFile& operator=(const CBoundFile&) = delete;
    ~CBoundFile() {
        if (m_format != nullptr)
            m_format->SetFile(nullptr, false);
    }
    void Release() { std::exchange(m_format, nullptr)->SetFile(nullptr, false); }

private:
    CExportFormat* m_format;
};

} // namespace

CString CCmdExportFile::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdExportFile::Apply(CSelection* selection) {
    const Kernel::CPtr<CExportFormat> format =
        m_exporter != nullptr ? m_exporter->NewFormat(m_exporter->FromFile(m_formatIndex)) : nullptr;
    if (format == nullptr)
        throw CVantriException(LoadResourceString(c_formatUnavailableString));

    CTemporaryFile temporary(m_fileName);
    {
        CFile file(temporary.GetPath(), c_openFlags);
        CBoundFile bound(format.get(), &file);
        if (m_selectionOnly) {
            format->Export(selection);
        } else {
            CSelection whole;
            whole.SelectAllFrom(*selection);
            format->Export(&whole);
        }
        bound.Release();
        file.Close();
    }
    temporary.ReplaceTarget();
}

} // namespace Vantri
