// The string table and the module it is loaded from.
//
// The engine carries its own US-English table (ids 1 to 151). A localized catalogue replaces it
// as a whole: a data file, never code, chosen once when the module starts and kept for the life
// of the process. There is no fallback per string: an id the catalogue lacks is the empty string.
//
// The catalogue "VantriLoc.txt" is found at the path the host sets before start-up
// (SetResourceCatalogPath), else beside the installed library. Its format, UTF-8 text:
//     VantriLoc 1                         the first line, exactly (a UTF-8 byte-order mark may precede it)
//     # a comment                         lines starting with '#', and empty lines, are skipped
//     38<TAB>Schéma inconnu               an entry: the id in decimal (1..151, no sign, no leading
//                                         zero), one tab, the text to the end of the line
// Lines end with LF (CR LF is accepted). In a text, \n, \t, \r and \\ stand for a line feed, a
// tab, a carriage return and a backslash; any other backslash, a control character, invalid
// UTF-8, a repeated id, a text over 4096 UTF-16 units or a file over 256 KiB makes the file
// damaged. A damaged catalogue is refused whole and the built-in table serves.
#pragma once

#include "base/Strings.h"
#include "base/Types.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantri {

class CResourceModule {
public:
    static constexpr UINT c_firstStringId = 1;
    static constexpr UINT c_lastStringId = 152;
    static constexpr std::size_t c_maxCatalogueBytes = 256 * 1024;
    static constexpr int c_maxTextLength = 4096;

    // The engine's own table.
    static const CResourceModule& BuiltIn();

    // A catalogue from its bytes, or from a file; null when it is damaged or cannot be read,
    // with the reason in *error when asked for.
    static std::unique_ptr<CResourceModule> ParseCatalogue(std::string_view bytes, std::string* error = nullptr);
    static std::unique_ptr<CResourceModule> LoadCatalogue(const std::filesystem::path& path,
                                                          std::string* error = nullptr);

    // The string of that id; empty when the module holds none.
    CString LoadString(UINT id) const;
    bool HasString(UINT id) const;
    bool IsBuiltIn() const { return m_builtIn; }

private:
    CResourceModule() = default;

    std::array<std::optional<CString>, c_lastStringId + 1> m_strings;
    bool m_builtIn = false;
};

// The catalogue's file name.
inline constexpr const char* c_resourceCatalogName = "VantriLoc.txt";

// Where the catalogue is looked for, when the host wants another place than the library's
// folder. Only before the module is chosen: false, changing nothing, afterwards. The shared
// library chooses it as it loads, so only a host of the static library can set the place.
bool SetResourceCatalogPath(const std::filesystem::path& path);

// The catalogue the module takes: the file at catalogPath when it is not empty, else
// c_resourceCatalogName in libraryFolder. Null, meaning the built-in table, when there is no
// such file or it is damaged.
std::unique_ptr<CResourceModule> FindResourceCatalogue(const std::filesystem::path& catalogPath,
                                                       const std::filesystem::path& libraryFolder);

// Chooses the resource module, once: the start-up function calls it, and the first string
// loaded does so when start-up has not. Answers the module.
const CResourceModule* InitResourceModule();
const CResourceModule* GetResourceModule();

// The string of that id from the resource module; empty for an id the module does not hold.
CString LoadResourceString(UINT id);
// The same from the given module; a null module holds nothing.
CString LoadResourceString(const CResourceModule* module, UINT id);
// The string of that id, loaded once and kept for the life of the process, for operations that
// answer a pointer to their text.
const WCHAR* GetKeptResourceString(UINT id);

} // namespace Vantri
