#pragma once

// The user's documents folder, as the XDG user directories name it: $XDG_DOCUMENTS_DIR, else
// the XDG_DOCUMENTS_DIR line of user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config), else the
// home folder. None when not even the home folder is known.
#include <functional>
#include <optional>
#include <string>

class FileSystem;

namespace DocumentsFolder {

// `environment` reads a variable (none when unset); `files` reads user-dirs.dirs.
std::optional<std::string> Find(const std::function<std::optional<std::string>(const char*)>& environment,
                                FileSystem& files);

// The folder a line of user-dirs.dirs names (XDG_DOCUMENTS_DIR="$HOME/Documents"), with $HOME
// put in; none when the text has no such line.
std::optional<std::string> FromUserDirs(const std::string& userDirs, const std::string& home);

} // namespace DocumentsFolder
