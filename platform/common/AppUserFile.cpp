/*
 * Turns a registry value or a default path into a file name, with the user's own location first
 * and the installed copies as alternatives. Both GetUserRegFile forms end in Resolve, which asks
 * for the current folders: those set by SetFolders, or else those of the environment, read afresh
 * on each call. The mutex guards only the chosen folders, and the getters answer copies, so
 * Resolve works without holding it.
 */
#include "common/AppUserFile.h"

#include "common/AppRegistry.h"
#include "common/XdgFolders.h"

#include <cstdlib>
#include <string_view>

namespace Platform {

namespace {

std::filesystem::path EnvironmentUserFolder() { return XdgHomeFolder("XDG_DATA_HOME", ".local/share"); }

// Relative entries are ignored, as the XDG rules ask.
std::vector<std::filesystem::path> EnvironmentInstalledFolders() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string_view list = value != nullptr && *value != 0 ? value : "/usr/local/share:/usr/share";
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    // The bound is inclusive so that the entry after the last colon is looked at too; start then
    // becomes size + 1 and ends the loop. With "/a:b:/c" the entries are "/a", "b" and "/c", and
    // "b" is dropped as relative. An empty entry is not absolute either, so it is dropped the same
    // way.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::filesystem::path folder(list.substr(start, end - start));
        if (folder.is_absolute())
            folders.push_back(folder / c_vantriFolderName);
        start = end + 1;
    }
    return folders;
}

CString FromPath(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }

} // namespace

ZKAppUserFile& ZKAppUserFile::Instance() {
    static ZKAppUserFile instance;
    return instance;
}

ZKFileName ZKAppUserFile::GetUserRegFile(const CString& key, const CString& valueName,
                                         const CString& defaultPath) const {
    ZKFileName name;
    GetUserRegFile(key, valueName, name, defaultPath.GetString());
    return name;
}

int ZKAppUserFile::GetUserRegFile(const CString& key, const CString& valueName, ZKFileName& name,
                                  const WCHAR* defaultPath) const {
    CString registered;
    // A value that is present but empty counts as no value, so the default still applies.
    if (ZKAppRegistry::GetAppUser().Get(key, valueName, &registered) && !registered.IsEmpty()) {
        name = Resolve(registered);
        return 1;
    }
    if (defaultPath == nullptr || *defaultPath == 0)
        return 0;
    name = Resolve(defaultPath);
    return 1;
}

ZKFileName ZKAppUserFile::Resolve(const CString& path) const {
    CString normalised = path;
    // Registry values may hold Windows separators, which std::filesystem does not split on here;
    // "Styles\a.xml" becomes "Styles/a.xml".
    normalised.Replace(u'\\', u'/');
    if (normalised.IsEmpty())
        return {};
    const std::filesystem::path relative(normalised.ToUtf8());
    if (relative.is_absolute())
        return ZKFileName(normalised);
    const std::filesystem::path user = GetUserDataFolder();
    if (user.empty())
        return {};
    // The alternatives keep the order of the folder list, so an earlier folder comes before a
    // later one.
    std::vector<CString> installed;
    for (const std::filesystem::path& folder : GetInstalledDataFolders())
        installed.push_back(FromPath(folder / relative));
    return ZKFileName(FromPath(user / relative), std::move(installed));
}

std::filesystem::path ZKAppUserFile::GetUserDataFolder() const {
    std::lock_guard lock(m_mutex);
    return m_folders ? m_folders->user : EnvironmentUserFolder();
}

std::vector<std::filesystem::path> ZKAppUserFile::GetInstalledDataFolders() const {
    std::lock_guard lock(m_mutex);
    return m_folders ? m_folders->installed : EnvironmentInstalledFolders();
}

void ZKAppUserFile::SetFolders(const std::filesystem::path& user, std::vector<std::filesystem::path> installed) {
    std::lock_guard lock(m_mutex);
    m_folders = Folders{user, std::move(installed)};
}

void ZKAppUserFile::UseEnvironment() {
    std::lock_guard lock(m_mutex);
    m_folders.reset();
}

} // namespace Platform
