/*
 * Holds the process-wide pair of registry hives and works out which XML file backs each. Access
 * goes through GetHives, which builds the pair and attaches the default files once. UseFiles goes
 * through it too and then resets both hives before attaching its own choice, so the default
 * binding cannot come later and displace it.
 */
#include "common/AppRegistry.h"

#include "common/XdgFolders.h"

#include <dlfcn.h>
#include <mutex>

namespace Platform {

namespace {

const char* const c_fileName = "registry.xml";

// dladdr names the loaded file that holds the given function, which is how the library finds its
// own folder. An empty result means the place is unknown, and GetDefaultMachinePath then answers
// an empty path.
std::filesystem::path LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ZKAppRegistry::GetDefaultMachinePath), &info) == 0 ||
        info.dli_fname == nullptr || *info.dli_fname == 0)
        return {};
    std::error_code ignored;
    return std::filesystem::absolute(info.dli_fname, ignored).parent_path();
}

bool IsLibraryFolder(const std::filesystem::path& folder) { return folder.filename().string().starts_with("lib"); }

} // namespace

struct ZKAppRegistry::Hives {
    std::once_flag bound;
    ZKRegistry user;
    ZKRegistry machine;

    Hives() { user.SetFallback(&machine); }
};

ZKAppRegistry::Hives& ZKAppRegistry::GetHives() {
    static Hives hives;
    std::call_once(hives.bound, [] {
        hives.user.AttachFile(GetDefaultUserPath());
        hives.machine.AttachFile(GetDefaultMachinePath());
    });
    return hives;
}

ZKRegistry& ZKAppRegistry::GetAppUser() { return GetHives().user; }

ZKRegistry& ZKAppRegistry::GetAppMachine() { return GetHives().machine; }

void ZKAppRegistry::UseFiles(const std::filesystem::path& user, const std::filesystem::path& machine) {
    Hives& hives = GetHives();
    hives.user.Reset();
    hives.machine.Reset();
    if (!user.empty())
        hives.user.AttachFile(user);
    if (!machine.empty())
        hives.machine.AttachFile(machine);
}

void ZKAppRegistry::UseMemory() { UseFiles({}, {}); }

std::filesystem::path ZKAppRegistry::GetDefaultUserPath() {
    const std::filesystem::path folder = XdgHomeFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? std::filesystem::path() : folder / c_fileName;
}

std::filesystem::path ZKAppRegistry::GetDefaultMachinePath() {
    std::filesystem::path folder = LibraryFolder();
    if (folder.empty())
        return {};
    // Steps over a triplet folder: from /usr/lib/x86_64-linux-gnu to /usr/lib, so that the parent
    // taken next is /usr and the result lies in /etc. A library in /opt/v/lib stays there and
    // gives /opt/v/etc.
    if (!IsLibraryFolder(folder) && IsLibraryFolder(folder.parent_path()))
        folder = folder.parent_path();
    const std::filesystem::path prefix = folder.parent_path();
    const std::filesystem::path sysconf = prefix == "/usr" ? std::filesystem::path("/etc") : prefix / "etc";
    return sysconf / c_vantriFolderName / c_fileName;
}

} // namespace Platform
