// The engine's folders below the XDG base folders: $XDG_CONFIG_HOME/vantri for the registry,
// $XDG_DATA_HOME/vantri for the user's data files. As the XDG rules ask, a variable that is unset,
// empty or not an absolute path counts as unset, and the folder below $HOME stands in for it.
#pragma once

#include <filesystem>

namespace Platform {

// The engine's folder name below each base folder (and below the configuration folder).
inline constexpr const char* c_vantriFolderName = "vantri";

// The variable's value as an absolute path; empty when it is unset, empty or relative.
std::filesystem::path AbsoluteEnvironmentPath(const char* name);

// <$variable>/vantri, else $HOME/<belowHome>/vantri (belowHome ".config" or ".local/share");
// empty when neither is an absolute path.
std::filesystem::path XdgHomeFolder(const char* variable, const char* belowHome);

} // namespace Platform
