// Brisk Lantern in a browser: the same app on the web platform, its data folder in IndexedDB.
#include <string>
#include <vector>

#include <emscripten.h>

#include "app/App.h"
#include "app/web/WebPlatform.h"
#include "platform/web/BrowserTabLock.h"
#include "platform/web/IdbfsFileSystem.h"

namespace {
constexpr const char* dataFolder = "/data";
}

// clang-format off
EM_JS(void, bl_page_started, (), { if (Module.blStarted) Module.blStarted(); });
EM_JS(void, bl_page_stopped, (const char* text), {
    var status = document.getElementById("status");
    if (!status) return;
    status.textContent = UTF8ToString(text);
    status.style.display = "flex";
    status.style.padding = "2em";
    status.style.textAlign = "center";
});
// clang-format on

int main() {
    // Before the folder is read from IndexedDB: a second tab leaves it alone.
    const DataFolderLock::Attempt tab = BrowserTabLock::Take(dataFolder);
    if (tab.outcome == DataFolderLock::Outcome::InUse) {
        static constexpr const char* inUse =
            "Brisk Lantern is already open in another tab of this browser. Switch to that tab, or close "
            "it and reload this one: two at once would each save over what the other saved.";
        emscripten_log(EM_LOG_ERROR, "brisklantern: %s", inUse);
        bl_page_stopped(inUse);
        return App::exitFailure;
    }
    std::string error;
    if (!IdbfsFileSystem::Mount(dataFolder, error))
        emscripten_log(EM_LOG_ERROR, "brisklantern: cannot read the saved data (%s); starting without it",
                       error.c_str());
    IdbfsFileSystem files;
    AppEnvironment environment;
    environment.fileSystem = &files;
    environment.threadsAvailable = false;
    // The tab holds the folder for the page's whole life.
    environment.lockDataFolder = [outcome = tab.outcome, reason = tab.error](const std::string&) {
        return DataFolderLock::Attempt{outcome, nullptr, reason};
    };
    environment.openDesktop = [](const std::string&, DebugLog& log,
                                 std::string& reason) -> std::unique_ptr<AppPlatform> {
        bl_page_started();
        return WebPlatform::Open(log, reason);
    };
    App app(std::move(environment));
    return app.Run({"--data-dir", dataFolder});
}
