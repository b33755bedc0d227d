// Commands that reach the app's backups as the tools screen's buttons do. Paths are taken
// within the run's data folder unless they start with '/', and printed the same way, so a
// script's output does not depend on where its folder is.
#include <ostream>
#include <string>

#include "app/App.h"
#include "app/ScriptDriver.h"

namespace {

std::string WithinDataFolder(App& app, const std::string& path) {
    return path.starts_with("/") ? path : app.dataFolder() + "/" + path;
}

std::string Shown(App& app, const std::string& path) {
    const std::string prefix = app.dataFolder() + "/";
    return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

bool BackUp(ScriptContext& context, const ScriptArguments&) {
    App& app = context.Application();
    const BackupActions::Outcome outcome = app.BackUp();
    if (!outcome.ok) return context.Fail(outcome.message);
    context.Out() << "backed up to " << Shown(app, outcome.path) << "\n";
    return context.RunFrames(1);
}

bool Restore(ScriptContext& context, const ScriptArguments& arguments) {
    App& app = context.Application();
    const std::string path = WithinDataFolder(app, arguments.words[0]);
    const BackupActions::Outcome accepted = app.Restore(path);
    if (!accepted.ok) return context.Fail(accepted.message);
    // The restore runs at the start of the next frame.
    if (!context.RunFrames(1)) return false;
    const std::optional<BackupActions::Outcome> restored = app.LastRestore();
    if (!restored || !restored->ok)
        return context.Fail(restored ? restored->message : "nothing was restored");
    context.Out() << "restored " << Shown(app, path) << "\n";
    return true;
}

bool ListBackups(ScriptContext& context, const ScriptArguments&) {
    App& app = context.Application();
    for (const BackupActions::Listing& backup : app.AvailableBackups())
        context.Out() << Shown(app, backup.path) << "\n";
    return true;
}

} // namespace

std::vector<ScriptCommand> BackupScriptCommands() {
    return {
        {"backup", "", 0, 0, false, BackUp},
        {"restore", "FILE", 1, 1, false, Restore},
        {"backups", "", 0, 0, false, ListBackups},
    };
}
