#pragma once

// The app's private data folder, as SDL reports it for this user.
//  - Linux: ~/.local/share/brisklantern (SDL_GetPrefPath with no organisation); SDL creates it
//  - none when SDL cannot tell (for example without a home folder)
#include <optional>
#include <string>

class SdlDataFolder {
  public:
    static constexpr const char* appName = "brisklantern";

    // Without a trailing slash: files are addressed as folder + "/" + name.
    static std::optional<std::string> DefaultPath();
};
