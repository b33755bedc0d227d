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
    RunHeadless(temp, {"--sync-folder", temp.PathOf("sync")});
    EXPECT_NE(temp.Read("sync/exercises.data").find("Plank"), std::string::npos);

    // Another device recorded a session and its copy arrived meanwhile.
    temp.Write("sync/sessions.data",
               "{\"lastSaveSinceEpoch\":2,\"data\":[{\"id\":0,\"exerciseId\":0,"
               "\"startTimeSerializable\":134000000000000000,"
               "\"endTimeSerializable\":134000000600000000,\"repetitions\":1,\"amount\":0}]}\n");
    RunHeadless(temp, {});
    EXPECT_NE(temp.Read("data/sessions.data").find("134000000600000000"), std::string::npos)
        << temp.Read("data/sessions.data");
}

TEST(SyncFolderApp, TheShownListTakesInACopyMergedWhileItShows) {
    TempFolder temp;
    std::filesystem::create_directories(temp.PathOf("data"));
    temp.Write("data/exercises.data",
               "{\"lastSaveSinceEpoch\":1,\"data\":[{\"id\":0,\"name\":\"Plank\"}]}\n");
    // Another device's copy arrives once the app has put its own in the folder, while the main
    // list shows.
    std::thread otherDevice([&] {
        const std::string copy = temp.PathOf("sync/exercises.data");
        for (int i = 0; i < 2000 && !std::filesystem::exists(copy); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string staged = temp.PathOf("staged.data");
        std::ofstream(staged) << "{\"lastSaveSinceEpoch\":2,\"data\":[{\"id\":0,\"name\":\"Plank\"},"
                                 "{\"id\":1,\"name\":\"Squat\"}]}\n";
        std::filesystem::rename(staged, copy);
    });
    temp.Write("shown.script",
               "wait-shown MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[1] 300000\n"
               "expect MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[1]/Line/Texts/NameLabel "
               "Squat\n");
    RecordingLog log;
    std::ostringstream out, err;
    AppEnvironment environment;
    environment.log = &log;
    environment.out = &out;
    environment.err = &err;
    App app(std::move(environment));
    const int code = app.Run({"--headless", "--data-dir", temp.PathOf("data"), "--script",
                              temp.PathOf("shown.script"), "--sync-folder", temp.PathOf("sync")});
    otherDevice.join();
    EXPECT_EQ(code, App::exitOk) << err.str() << out.str();
}

} // namespace
