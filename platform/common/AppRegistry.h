// ZKAppRegistry: the application's two registry hives. The user's hive lives in
// $XDG_CONFIG_HOME/vantri/registry.xml (~/.config/vantri when the variable is unset or not an
// absolute path); the machine's in vantri/registry.xml under the installation's configuration
// folder (see GetDefaultMachinePath). Value reads of the user's hive that find nothing fall back
// to the machine's.
//
// The hives are bound to their files on first use, unless the host or a test has chosen first:
// other files, or memory only.
#pragma once

#include "common/Registry.h"

#include <filesystem>

namespace Platform {

class ZKAppRegistry {
public:
    static ZKRegistry& GetAppUser();
    static ZKRegistry& GetAppMachine();

    // Binds the hives to these files; an empty path keeps that hive in memory, empty.
    static void UseFiles(const std::filesystem::path& user, const std::filesystem::path& machine);
    // Both hives in memory and empty.
    static void UseMemory();

    static std::filesystem::path GetDefaultUserPath();
    // <sysconfdir>/vantri/registry.xml, the configuration folder found from where the library
    // lies: <prefix>/lib[/<triplet>]/libvantri.so gives <prefix>/etc, and /etc for the prefix /usr.
    static std::filesystem::path GetDefaultMachinePath();

private:
    struct Hives;
    static Hives& GetHives();
};

} // namespace Platform
