// Brisk Lantern in a browser: the same app on the web platform, its data folder in IndexedDB.
#include <string>
#include <vector>

#include <emscripten.h>

#include "app/App.h"
#include "app/web/WebPlatform.h"
#include "platform/web/IdbfsFileSystem.h"

namespace {
constexpr const char* dataFolder = "/data";
}

// clang-format off
EM_JS(void, bl_page_started, (), { if (Module.blStarted) Module.blStarted(); });
// clang-format on

int main() {
    std::string error;
    if (!IdbfsFileSystem::Mount(dataFolder, error))
        emscripten_log(EM_LOG_ERROR, "brisklantern: cannot read the saved data (%s); starting without it",
                       error.c_str());
    IdbfsFileSystem files;
    AppEnvironment environment;
    environment.fileSystem = &files;
    environment.threadsAvailable = false;
    environment.openDesktop = [](const std::string&, DebugLog& log,
                                 std::string& reason) -> std::unique_ptr<AppPlatform> {
        bl_page_started();
        return WebPlatform::Open(log, reason);
    };
    App app(std::move(environment));
    return app.Run({"--data-dir", dataFolder});
}
