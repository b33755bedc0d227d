/*
 * Works out the documents folder from environment variables and the text of user-dirs.dirs. Find
 * tries the sources in order and reads the file; FromUserDirs only parses text, so it needs no
 * disk.
 */
#include "app/DocumentsFolder.h"

#include <sstream>

#include "platform/FileSystem.h"

namespace DocumentsFolder {

std::optional<std::string> FromUserDirs(const std::string& userDirs, const std::string& home) {
    std::istringstream lines(userDirs);
    std::string line;
    static constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing on the line after blanks, so a line commented out with
        // '#' does not match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // Blanks and a carriage return go first, so that the closing quote is the last character
        // when the quotes are tested.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // Only an absolute path means a folder; anything else is not what the file should hold.
        if (value.empty() || value.front() != '/') return std::nullopt;
        // The first matching line decides; later ones are not read.
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> Find(const std::function<std::optional<std::string>(const char*)>& environment,
                                FileSystem& files) {
    // An empty variable counts as unset, which also means front() below has a character to read.
    auto nonEmpty = [&environment](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = environment(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    // A relative path is passed over and the search goes on.
    if (auto folder = nonEmpty("XDG_DOCUMENTS_DIR"); folder && folder->front() == '/') return folder;
    const std::optional<std::string> home = nonEmpty("HOME");
    std::optional<std::string> config = nonEmpty("XDG_CONFIG_HOME");
    if (!config && home) config = *home + "/.config";
    if (config && home) {
        std::string text;
        if (files.ReadFile(*config + "/user-dirs.dirs", text))
            if (auto folder = FromUserDirs(text, *home)) return folder;
    }
    return home;
}

} // namespace DocumentsFolder
