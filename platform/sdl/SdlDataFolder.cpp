/*
 * Asks SDL for the app's per-user folder, frees SDL's string and trims trailing slashes, though
 * never a lone "/".
 */
#include "platform/sdl/SdlDataFolder.h"

#include <SDL.h>

std::optional<std::string> SdlDataFolder::DefaultPath() {
    char* path = SDL_GetPrefPath("", appName);
    if (!path) return std::nullopt;
    std::string folder(path);
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
