#pragma once

// The command line of brisklantern. Parsing only: nothing is opened or checked on disk here.
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    std::optional<std::string> restore;
    std::optional<std::string> exportFile; // the sessions as CSV into this new file, no window
    std::optional<std::string> webdav;     // the WebDAV folder to sync with
    std::optional<std::string> syncFolder; // kept in step with other devices through this folder
    bool headless = false;
    bool live = false;
    bool help = false;
    bool version = false;
};

class CommandLine {
  public:
    static constexpr const char* version = "0.1.0";
    static constexpr const char* usage =
        "usage: brisklantern [--data-dir DIR] [--restore FILE.zip] [--sync-folder DIR] [--webdav URL] "
        "[--script FILE [--live] [--headless | --screenshot FILE.png]]\n"
        "       brisklantern [--data-dir DIR] --export FILE.csv";

    struct Result {
        AppOptions options;
        std::string error; // empty when the command line is good
    };

    // Arguments without the program name.
    static Result Parse(const std::vector<std::string>& arguments);
    static std::string HelpText();
};
