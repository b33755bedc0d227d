// Brisk Lantern: a workout timer and training log.
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/desktop/DesktopPlatform.h"
#include "app/desktop/DesktopServices.h"
#include "app/desktop/ErrorWindow.h"
#include "app/desktop/SdlScriptWindow.h"
#include "platform/posix/FreedMemoryReuse.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/sdl/SdlDataFolder.h"

// Fills an AppEnvironment with the desktop's callbacks and runs App on it, so App reaches the
// window, the live services and the error window through what is set here.
int main(int argc, char** argv) {
    FreedMemoryReuse::Enable();
    // Before any window: a shutdown, Ctrl+C or a closed terminal ends the run through the frame
    // loop, which keeps the performance on the screen, instead of killing it.
    DesktopPlatform::LeaveSignalsToTheApp();
    std::string signalError;
    // Declared before app and so destroyed after it: the terminationRequested callback refers to
    // this variable and may be called as long as app runs.
    const std::unique_ptr<TerminationSignals> signals =
        TerminationSignals::Install(DesktopPlatform::WakeFrameLoop, signalError);
    // A failed install does not end the program. The reason goes to stderr, and
    // terminationRequested is left unset for the run.
    if (!signals) std::cerr << "brisklantern: " << signalError << "\n";
    AppEnvironment environment;
    if (signals) environment.terminationRequested = [&signals] { return signals->Requested(); };
    environment.defaultDataFolder = SdlDataFolder::DefaultPath;
    environment.wakeFrameLoop = DesktopPlatform::WakeFrameLoop;
    environment.openDesktop = [](const std::string& dataFolder, DebugLog& log,
                                 std::string& error) -> std::unique_ptr<AppPlatform> {
        return DesktopPlatform::Open(dataFolder, log, error);
    };
    environment.openScriptWindow = SdlScriptWindow::Open;
    environment.showErrorWindow = ErrorWindow::Show;
    environment.openLiveServices = [](const WallClock& clock, bool withWindow,
                                      DebugLog& log) -> std::unique_ptr<LiveServices> {
        return std::make_unique<DesktopServices>(clock,
                                                 withWindow ? DesktopServices::Video::StartedByWindow
                                                            : DesktopServices::Video::OwnForClipboard,
                                                 log);
    };
    App app(std::move(environment));
    // Leaves out argv[0], the program's own name: with argc 3 the vector holds the two arguments
    // after it. What Run returns becomes the exit status.
    return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
