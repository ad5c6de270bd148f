// ZKAppUserFile: where the per-user data files are. A file is named by a value of the per-user
// registry or by a default; a relative name lies in the user's data folder,
// $XDG_DATA_HOME/vantri (~/.local/share/vantri when the variable is unset or not absolute), and
// may have an installed copy in vantri/ under each folder of $XDG_DATA_DIRS (/usr/local/share
// and /usr/share when unset), read while the user has no file of that name.
#pragma once

#include "common/FileName.h"
#include "win/String.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {

class ZKAppUserFile {
public:
    static ZKAppUserFile& Instance();

    // The file the per-user value names under the key, or, when there is none, the default.
    ZKFileName GetUserRegFile(const CString& key, const CString& valueName, const CString& defaultPath) const;
    // The same into name; non-zero when a file was named (by the value or by a default). With
    // no value and no default, name is left alone.
    int GetUserRegFile(const CString& key, const CString& valueName, ZKFileName& name,
                       const WCHAR* defaultPath) const;

    // A name as the registry gives it: an absolute one as it stands, a relative one in the data
    // folders. Empty when the name is, or when a relative name has no user folder to lie in.
    ZKFileName Resolve(const CString& path) const;

    std::filesystem::path GetUserDataFolder() const;
    std::vector<std::filesystem::path> GetInstalledDataFolders() const;

    // Folders of the host's or a test's choosing in place of the environment's.
    void SetFolders(const std::filesystem::path& user, std::vector<std::filesystem::path> installed);
    void UseEnvironment();

private:
    ZKAppUserFile() = default;

    struct Folders {
        std::filesystem::path user;
        std::vector<std::filesystem::path> installed;
    };

    mutable std::mutex m_mutex;
    std::optional<Folders> m_folders;
};

} // namespace Platform
