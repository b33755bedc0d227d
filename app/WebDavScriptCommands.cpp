// `sync`: a round of the WebDAV sync as its worker would run it at the next interval, on the
// real network, then the frame that takes in what it found; twice, so that what the store saved
// from a merge goes out too. `pause SECONDS`: real time passes with no frame and no round, so a
// test can change the server's folder behind the app's back.
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/ScriptDriver.h"

namespace {

bool Sync(ScriptContext& context, const ScriptArguments&) {
    WebDavSync& sync = context.Application().webdav();
    for (int round = 0; round < 2; ++round) {
        if (!sync.WaitForRound(std::chrono::seconds(30)))
            return context.Fail("the WebDAV round did not end in time");
        if (!context.RunFrames(1)) return false;
    }
    return true;
}

bool Pause(ScriptContext& context, const ScriptArguments& arguments) {
    double seconds = 0;
    try {
        seconds = std::stod(arguments.words[0]);
    } catch (const std::exception&) {
        return context.Fail("pause needs a number of seconds");
    }
    if (!(seconds >= 0 && seconds <= 60)) return context.Fail("pause takes 0 to 60 seconds");
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return true;
}

} // namespace

std::vector<ScriptCommand> WebDavScriptCommands() {
    return {{"sync", "", 0, 0, false, Sync}, {"pause", "SECONDS", 1, 1, false, Pause}};
}
