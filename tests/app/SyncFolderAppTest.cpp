// The whole app headless with a sync folder: chosen once on the command line, kept for later
// runs, given the copies of the data files and taking in what another device put there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/App.h"
#include "platform/headless/RecordingLog.h"
#include "support/TempFolder.h"

namespace {

// Each call builds a new App over the same temporary folder, so whatever a later run knows of an
// earlier one must have come from the files. The log and streams are declared before the app
// because it is given pointers to them. A failed run is reported here, so callers may ignore the
// returned code.
int RunHeadless(TempFolder& temp, std::vector<std::string> extra) {
    RecordingLog log;
    std::ostringstream out, err;
    AppEnvironment environment;
    environment.log = &log;
    environment.out = &out;
    environment.err = &err;
    App app(std::move(environment));
    temp.Write("run.script", "frames 2\n");
    std::vector<std::string> arguments{"--headless", "--data-dir", temp.PathOf("data"), "--script",
                                       temp.PathOf("run.script")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const int code = app.Run(arguments);
    EXPECT_EQ(code, App::exitOk) << err.str();
    return code;
}

TEST(SyncFolderApp, AFolderGivenOnceIsKeptAndTakesInAnotherDevicesSessions) {
    TempFolder temp;
    std::filesystem::create_directories(temp.PathOf("data"));
    temp.Write("data/exercises.data",
               "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"name\":\"Plank\"}]}\n");
    // The first run has to do two things: put its own exercises into the sync folder and remember
    // which folder that is.
    RunHeadless(temp, {"--sync-folder", temp.PathOf("sync")});
    EXPECT_NE(temp.Read("sync/exercises.data").find("Plank"), std::string::npos);

    // Another device recorded a session and its copy arrived meanwhile.
    temp.Write("sync/sessions.data",
               "{\"lastSaveSinceEpoch\":2,\"data\":[{\"id\":0,\"exerciseId\":0,"
               "\"startTimeSerializable\":134000000000000000,"
               "\"endTimeSerializable\":134000000600000000,\"repetitions\":1,\"amount\":0}]}\n");
    // No folder is named this time, so the session can reach the data folder only if the choice
    // was kept. The end time searched for stands in no file the test wrote there, which ties the
    // match to the merged copy.
    RunHeadless(temp, {});
    EXPECT_NE(temp.Read("data/sessions.data").find("134000000600000000"), std::string::npos)
        << temp.Read("data/sessions.data");
}

TEST(SyncFolderApp, TheShownListTakesInACopyMergedWhileItShows) {
    const std::string item = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[0]";
    struct Case {
        const char* what;
        std::string script; // ends waiting for what the copy brings
        std::string file;
        std::string copy;
    };
    // Both scripts wait for something the starting data cannot show: a second exercise beside
    // Plank, or a first session in a history that was just seen empty. The waits count script
    // time, stepped by the frame, while the other device sleeps in real time. The limit of 300000
    // s is therefore very large, and a wait ends as soon as its widget shows.
    const std::vector<Case> cases{
        {"the main list",
         "wait-shown MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[1] 300000\n"
         "expect MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[1]/Line/Texts/NameLabel Squat\n",
         "exercises.data",
         "{\"lastSaveSinceEpoch\":2,\"data\":[{\"id\":0,\"name\":\"Plank\"},{\"id\":1,\"name\":\"Squat\"}]}"
         "\n"},
        {"the history",
         "tap " + item + "/Line/ButtonOptions\ntap " + item +
             "/OptionsPanel/ButtonHistory\nexpect-shown LogPanel/NoSessionsPanel\n"
             "wait-shown LogPanel/SessionListScroll/SessionList/SessionListSet 300000\n"
             "expect-hidden LogPanel/NoSessionsPanel\n",
         "sessions.data",
         "{\"lastSaveSinceEpoch\":2,\"data\":[{\"id\":0,\"exerciseId\":0,"
         "\"startTimeSerializable\":134000000000000000,"
         "\"endTimeSerializable\":134000000600000000,\"repetitions\":1,\"amount\":0}]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        std::filesystem::create_directories(temp.PathOf("data"));
        temp.Write("data/exercises.data",
                   "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"name\":\"Plank\"}]}\n");
        // Another device's copy arrives a little after the app has put its own in the folder,
        // once the screen shows.
        std::thread otherDevice([&] {
            // The app's own copy appearing is the signal to go on. The loop gives up after 2000
            // tries of 5 ms, about 10 s of sleep, so the thread ends and can be joined even if the
            // app never writes it.
            for (int i = 0; i < 2000 && !std::filesystem::exists(temp.PathOf("sync/exercises.data")); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::string staged = temp.PathOf("staged.data");
            // The copy is written whole under another name and then renamed into place, so the app
            // cannot read half a file. The unnamed stream closes at the end of this statement,
            // which puts the text on disk before the rename.
            std::ofstream(staged) << c.copy;
            std::filesystem::rename(staged, temp.PathOf("sync/" + c.file));
        });
        temp.Write("shown.script", c.script);
        RecordingLog log;
        std::ostringstream out, err;
        AppEnvironment environment;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        App app(std::move(environment));
        const int code = app.Run({"--headless", "--data-dir", temp.PathOf("data"), "--script",
                                  temp.PathOf("shown.script"), "--sync-folder", temp.PathOf("sync")});
        // The thread uses temp and c by reference and must be joined before they go out of scope.
        // Destroying a thread that is still joinable would end the whole test program.
        otherDevice.join();
        EXPECT_EQ(code, App::exitOk) << err.str() << out.str();
    }
}

} // namespace
