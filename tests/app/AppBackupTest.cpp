/*
 * Starts the whole app headless on a small data folder and checks what a restore does to that
 * folder and to the start that follows it. The fixture lays out a script and one exercise called
 * Current; BackupOf makes a real archive from a second folder, so the exercise name alone tells
 * restored data from replaced data. Outcomes are read from the exit code, the store, the captured
 * error stream and the files left in the temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "data/FileSetSwitch.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "store/ExerciseManager.h"
#include "support/TempFolder.h"

namespace {

// The raw string stops just after the quote that opens the name, so the name goes in unescaped and
// must hold no quote or backslash. The id is 0, which is the id the tests look up.
std::string ExercisesNamed(const std::string& name) {
    return R"({"lastSaveSinceEpoch":1,"data":[{"id":0,"name":")" + name + "\"}]}\n";
}

class AppBackupTest : public ::testing::Test {
  protected:
    AppBackupTest() {
        temp.Write("test.script", "expect-shown MainPanel\n");
        std::filesystem::create_directories(temp.PathOf("data"));
        temp.Write("data/exercises.data", ExercisesNamed("Current"));
    }
    int Run(App& app, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--headless", "--data-dir", temp.PathOf("data"), "--script",
                                           temp.PathOf("test.script")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return app.Run(arguments);
    }
    App MakeApp() {
        AppEnvironment environment;
        // The app gets plain pointers to the fixture's log and streams, so an App made here must
        // not outlive the test.
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        return App(std::move(environment));
    }
    // A backup of a folder holding one exercise of that name.
    std::string BackupOf(const std::string& name) {
        TempFolder other;
        other.Write("exercises.data", ExercisesNamed(name));
        PosixFileSystem fs;
        ZipArchive zip;
        ManualClock clock;
        // The archive is written under temp and not under the folder being backed up, so the
        // returned path stays usable once the local folder object is gone.
        const auto made = DataBackup(fs, zip, other.Path(), log, clock)
                              .BackUp(temp.PathOf("archives"), DataBackup::Kind::ByHand);
        // An ASSERT would not compile here, as it returns without a value; a failed backup is
        // reported and the test goes on.
        EXPECT_TRUE(made.ok);
        return made.path;
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out, err;
};

TEST_F(AppBackupTest, RestoreOnTheCommandLineStartsOnTheRestoredData) {
    const std::string archive = BackupOf("Restored");
    App app = MakeApp();
    ASSERT_EQ(Run(app, {"--restore", archive}), App::exitOk) << err.str();
    ASSERT_NE(app.store()->GetExercise(0), nullptr);
    EXPECT_EQ(app.store()->GetExercise(0)->name, "Restored");
    // The exact list also shows that the restore left no working files beside the data folder.
    EXPECT_EQ(temp.List(), (std::vector<std::string>{"archives", "data", "test.script"}));
    // The data it replaced is kept, and no daily backup is made on top.
    const auto listed = app.AvailableBackups();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].name.starts_with("brisklantern-before-restore-")) << listed[0].name;
    EXPECT_TRUE(app.LastRestore() && app.LastRestore()->ok);
}

TEST_F(AppBackupTest, ARefusedRestoreStopsTheStartAndLeavesTheFolderAsItWas) {
    temp.Write("not-a-backup.zip", "hello");
    App app = MakeApp();
    EXPECT_EQ(Run(app, {"--restore", temp.PathOf("not-a-backup.zip")}), App::exitFailure);
    EXPECT_NE(err.str().find("Not restored: " + temp.PathOf("not-a-backup.zip") + " is not a zip archive"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(app.store(), nullptr);
    EXPECT_EQ(temp.Read("data/exercises.data"), ExercisesNamed("Current"));
    EXPECT_FALSE(temp.Exists("data/backups"));
}

TEST_F(AppBackupTest, AnInterruptedRestoreIsFinishedBeforeTheStoreLoads) {
    // Sets up by hand the moment after a restore was committed but before its file was moved:
    // exercises.data still says Current, and the journal maps the staged file to it.
    temp.Write("data/.exercises.data.brisklantern-staged", ExercisesNamed("Restored"));
    temp.Write(
        std::string("data/") + FileSetSwitch::journalName,
        "brisklantern file switch 1\ncommitted\n.exercises.data.brisklantern-staged\texercises.data\n");
    {
        // The inner scope ends this app before the second one starts on the same folder.
        App app = MakeApp();
        ASSERT_EQ(Run(app), App::exitOk) << err.str();
        EXPECT_EQ(app.store()->GetExercise(0)->name, "Restored");
        EXPECT_TRUE(log.Contains("A restore was interrupted after it took effect; it is finished now."));
    }

    // A journal it cannot read: the next start does not go on, and touches nothing.
    temp.Write(std::string("data/") + FileSetSwitch::journalName, "something else\n");
    App second = MakeApp();
    EXPECT_EQ(Run(second), App::exitFailure);
    EXPECT_NE(err.str().find("holds a restore that was interrupted and cannot be finished"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(second.store(), nullptr);
}

} // namespace
