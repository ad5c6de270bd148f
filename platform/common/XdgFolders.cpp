/*
 * Finds the per-user folders from environment variables and only composes paths; no folder is
 * created or looked for on disk.
 */
#include "common/XdgFolders.h"

#include <cstdlib>

namespace Platform {

std::filesystem::path AbsoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path XdgHomeFolder(const char* variable, const char* belowHome) {
    std::filesystem::path base = AbsoluteEnvironmentPath(variable);
    if (base.empty()) {
        const std::filesystem::path home = AbsoluteEnvironmentPath("HOME");
        if (home.empty())
            return {};
        // With HOME=/home/u and belowHome ".config" the result becomes /home/u/.config/vantri.
        base = home / belowHome;
    }
    return base / c_vantriFolderName;
}

} // namespace Platform
