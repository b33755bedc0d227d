// Brisk Lantern: a workout timer and training log.
#include <string>
#include <vector>

#include "App.h"
#include "platform/sdl/SdlDataFolder.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    App app(SdlDataFolder::DefaultPath);
    return app.Run(arguments);
}
