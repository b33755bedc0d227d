// Brisk Lantern: a workout timer and training log.
#include <string>
#include <vector>

#include "app/App.h"
#include "app/desktop/DesktopPlatform.h"
#include "app/desktop/SdlScriptWindow.h"
#include "platform/posix/FreedMemoryReuse.h"
#include "platform/sdl/SdlDataFolder.h"

int main(int argc, char** argv) {
    FreedMemoryReuse::Enable();
    AppEnvironment environment;
    environment.defaultDataFolder = SdlDataFolder::DefaultPath;
    environment.openDesktop = [](const std::string& dataFolder, DebugLog& log,
                                 std::string& error) -> std::unique_ptr<AppPlatform> {
        return DesktopPlatform::Open(dataFolder, log, error);
    };
    environment.openScriptWindow = SdlScriptWindow::Open;
    App app(std::move(environment));
    return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
