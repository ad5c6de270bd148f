/*
 * Resolves data file names against the disk. Paths are held with forward slashes, and the
 * existence and ZIP checks go through GetReadPath, which looks at the disk anew on each call, so
 * their answers can change between calls. CreateFolder works on the written path alone and pays no
 * heed to the installed copies.
 */
#include "common/FileName.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Platform {

namespace {

CString Normalised(CString path) {
    path.Replace(u'\\', u'/');
    return path;
}

std::filesystem::path ToPath(const CString& path) { return std::filesystem::path(path.ToUtf8()); }

bool IsRegularFile(const CString& path) {
    // The error_code overload reports instead of throwing; a failed status query counts as no
    // file.
    std::error_code ignored;
    return !path.IsEmpty() && std::filesystem::is_regular_file(ToPath(path), ignored);
}

} // namespace

ZKFileName::ZKFileName(const CString& path) : m_path(Normalised(path)) {}

ZKFileName::ZKFileName(const CString& path, std::vector<CString> installed)
    : m_path(Normalised(path)), m_installed(std::move(installed)) {
    for (CString& copy : m_installed)
        copy = Normalised(copy);
}

CString ZKFileName::GetReadPath() const {
    if (IsRegularFile(m_path))
        return m_path;
    for (const CString& copy : m_installed)
        if (IsRegularFile(copy))
            return copy;
    return m_path;
}

bool ZKFileName::Exists() const { return IsRegularFile(GetReadPath()); }

bool ZKFileName::CreateFolder(const ZKFileName& name) {
    if (name.IsEmpty())
        return false;
    const std::filesystem::path folder = ToPath(name.m_path).parent_path();
    // A bare name such as "a.dat" has no parent, so there is nothing to make.
    if (folder.empty())
        return true;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // The folder itself is tested, because create_directories also returns false when the folder
    // was already there.
    return std::filesystem::is_directory(folder, code);
}

bool ZKFileName::IsCompressionArchiveFile(const ZKFileName& name) {
    // A local file header, or the end record of an archive without parts.
    static constexpr char c_local[] = {'P', 'K', 3, 4};
    static constexpr char c_empty[] = {'P', 'K', 5, 6};
    std::ifstream in(ToPath(name.GetReadPath()), std::ios::binary);
    char head[4] = {};
    // A file that cannot be opened or holds fewer than four bytes ends here.
    if (!in.read(head, sizeof head))
        return false;
    return std::equal(head, head + 4, c_local) || std::equal(head, head + 4, c_empty);
}

bool ZKFileName::LoadLegacy(const ZKFileName&, CObject*) { return false; }

} // namespace Platform
