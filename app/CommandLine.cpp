/*
 * Turns the argument list into an AppOptions or the text of the first problem found, and holds the
 * long help text. Parse works in two passes: a loop fills the options one argument at a time and
 * stops at the first bad one, then a run of checks refuses combinations that do not belong
 * together. The checks come after the loop so that the order in which the options are typed does
 * not matter. HelpText starts from the usage line in the header, so a new option has to be added
 * to the loop, to that line and to the text here.
 */
#include "app/CommandLine.h"

// An error does not clear the options: whatever was read before it stays in the result, so a
// caller has to look at `error` before using them. An empty list passes the checks and gives the
// defaults.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& arguments) {
    Result result;
    AppOptions& o = result.options;
    // Returns a copy of the whole result with the message set, so a check can end Parse with a
    // single return.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop does not read it
        // again as an option. It is taken as it stands, even when it starts with '-'. A missing or
        // empty one leaves both the slot and `i` alone and gives false.
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return false;
            slot = arguments[++i];
            return true;
        };
        if (argument == "--help") {
            o.help = true;
        } else if (argument == "--version") {
            o.version = true;
        } else if (argument == "--headless") {
            o.headless = true;
        } else if (argument == "--live") {
            o.live = true;
        } else if (argument == "--data-dir" || argument == "--script" || argument == "--screenshot" ||
                   argument == "--restore" || argument == "--export" || argument == "--sync-folder" ||
                   argument == "--webdav") {
            // The last arm catches whatever is left, which is --screenshot. A name added to the
            // condition above needs its own arm here, or its value would land in the screenshot
            // slot.
            std::optional<std::string>& slot = argument == "--data-dir"      ? o.dataDir
                                               : argument == "--script"      ? o.script
                                               : argument == "--restore"     ? o.restore
                                               : argument == "--export"      ? o.exportFile
                                               : argument == "--sync-folder" ? o.syncFolder
                                               : argument == "--webdav"      ? o.webdav
                                                                             : o.screenshot;
            // Tested before the value is read, so "--script a --script b" is refused at the second
            // --script and never reaches b. The plain switches may be repeated without an error.
            if (slot) return fail(argument + " is given twice");
            if (!value(slot)) return fail(argument + " needs a value");
        } else {
            return fail("unknown " + std::string(argument.starts_with("-") ? "option" : "argument") + " '" +
                        argument + "'");
        }
    }
    // Help and version skip the combination checks: "--headless --help" gives no error although
    // --script is missing. An unknown argument still fails, since the loop has already ended Parse
    // by then.
    if (o.help || o.version) return result;
    // An export reads the data as it stands and opens nothing else.
    if (o.exportFile) {
        // The first entry in table order is the one named, not the first typed: "--export a.csv
        // --live --headless" complains about --headless. --data-dir is left out of the table
        // because an export may be given one.
        for (const auto& [given, name] : {std::pair{o.script.has_value(), "--script"},
                                          {o.restore.has_value(), "--restore"},
                                          {o.screenshot.has_value(), "--screenshot"},
                                          {o.syncFolder.has_value(), "--sync-folder"},
                                          {o.headless, "--headless"},
                                          {o.webdav.has_value(), "--webdav"},
                                          {o.live, "--live"}})
            if (given) return fail(std::string("--export runs on its own; leave out ") + name);
        return result;
    }
    if (o.headless && !o.script) return fail("--headless needs --script FILE");
    if (o.live && !o.script) return fail("--live needs --script FILE");
    // A script on a manual clock must never save into the user's own data by accident.
    if (o.script && !o.dataDir) return fail("--script needs --data-dir DIR");
    // A screenshot without a script stops here, so the next check can only be reached with both a
    // script and a data folder. --live together with --headless passes all of these checks.
    if (o.screenshot && !o.script) return fail("--screenshot needs --script FILE");
    if (o.screenshot && o.headless) return fail("--screenshot needs the window; leave out --headless");
    return result;
}

std::string CommandLine::HelpText() {
    // The std::string is needed for the first +, since two C strings cannot be added; the literals
    // after it are joined into one by the compiler.
    return std::string(usage) +
           "\n"
           "\n"
           "Brisk Lantern, a workout timer and training log.\n"
           "\n"
           "  --data-dir DIR        where the data files live (default: the user's data folder,\n"
           "                        ~/.local/share/brisklantern on Linux)\n"
           "  --script FILE         run an automation script (see docs/automation.md) on a manual\n"
           "                        clock, with sounds, notifications and vibrations recorded;\n"
           "                        needs --data-dir\n"
           "  --live                with --script: the real clock, sound, notifications, clipboard\n"
           "                        and haptics; waits last as long as they say, and the window\n"
           "                        takes the user's clicks\n"
           "  --headless            with --script: no window at all\n"
           "  --screenshot FILE.png with --script: save the last frame as a PNG\n"
           "  --restore FILE.zip    restore a backup before starting: the archive is checked\n"
           "                        first, the current data is backed up into the data folder's\n"
           "                        backups folder, then replaced as a whole\n"
           "  --sync-folder DIR     keep the data in step with other devices through DIR, a\n"
           "                        folder that Syncthing or another file sync keeps in step\n"
           "                        (kept for later runs; the tools screen changes it)\n"
           "  --webdav URL          sync the data files with this WebDAV folder (https://, or\n"
           "                        http:// to this machine); the user name and app password\n"
           "                        come from BRISKLANTERN_WEBDAV_USER and\n"
           "                        BRISKLANTERN_WEBDAV_PASSWORD, or the tools screen\n"
           "  --export FILE.csv     write every session as comma-separated text (the tools\n"
           "                        screen's export) into FILE.csv, without a window, and end;\n"
           "                        a FILE.csv that exists is never replaced: the run stops\n"
           "                        with exit code 1 and writes nothing\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "\n"
           "Without a display, run it under xvfb-run or set SDL_VIDEODRIVER=offscreen.\n";
}
