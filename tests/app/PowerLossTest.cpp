// The power goes at every sync point of a run that exports the sessions (the tools screen's
// copy, which also saves them as a file), saves a session and a preference, makes the day's
// backup and one by hand, and restores an older backup. Whatever the disk kept, every
// file on it is a version the app wrote whole (or had before), never an empty or torn one, and
// the next start finds the restore either not begun or done, never half.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/App.h"
#include "platform/archive/ZipArchive.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "store/DataBackup.h"
#include "support/PowerLossFileSystem.h"
#include "support/TempFolder.h"

namespace {

// This folder exists only inside the PowerLossFileSystem, never on the real disk.
const std::string folder = "/power/data";

// The makers below return whole file contents, down to the closing line break, because the tests
// compare files byte for byte. Only the argument varies, so two files made with different
// arguments can be told apart.
std::string Exercises(const std::string& name) {
    return R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":4,"name":")" + name +
           R"(","defaultTime":0,"defaultSetupTime":0,"defaultReps":12,"defaultAmount":0,"amountSuffix":"","type":1,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30}]})"
           "\n";
}
std::string Sets(const std::string& name) {
    return R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":10,"name":")" + name +
           R"(","exerciseIds":[4],"defaultReps":2,"autoContinue":false,"breakTime":10}]})"
           "\n";
}
std::string Routines(const std::string& name) {
    return R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":20,"name":")" + name +
           R"(","exerciseIds":[4,10],"lastDoneSerializable":0}]})"
           "\n";
}
// The sessions are listed newest first, and `repetitions` goes into the newest one only. Both
// sessions belong to exercise 4, the id used in Exercises.
std::string Sessions(int repetitions) {
    return R"({"lastSaveSinceEpoch":1781000000,"data":[)"
           R"({"id":2,"exerciseId":4,"startTimeSerializable":134258976000000000,"endTimeSerializable":134258976600000000,"repetitions":)" +
           std::to_string(repetitions) +
           R"(,"amount":0},)"
           R"({"id":1,"exerciseId":4,"startTimeSerializable":134258112000000000,"endTimeSerializable":134258112600000000,"repetitions":12,"amount":0}]})"
           "\n";
}
std::string Preferences(const std::string& sorting) {
    return R"({"int":{},"float":{},"string":{"ExerciseListSorting":")" + sorting +
           R"("}})"
           "\n";
}

// The three varying values reach all five files: the name goes into exercises, sets and routines,
// the repetitions into the sessions, the sorting into the preferences. Two states that differ in
// all three therefore differ in every file, which the count of restored files relies on.
PowerLossFileSystem::Image State(const std::string& at, const std::string& name, int repetitions,
                                 const std::string& sorting) {
    return {{at + "/exercises.data", Exercises(name)},
            {at + "/exercisesets.data", Sets(name)},
            {at + "/routines.data", Routines(name)},
            {at + "/sessions.data", Sessions(repetitions)},
            {at + "/preferences.data", Preferences(sorting)}};
}

const std::string olderBackup = "backups/brisklantern-auto-2026-06-14-120000.zip";

// Today's data, and yesterday's backup of other data to restore.
PowerLossFileSystem::Image Before(PowerLossFileSystem::Image& restored) {
    // The state to restore is packed from a folder "/made" in a file system of its own, so making
    // the backup adds no sync point to the run under test. `restored` hands this state back for
    // the comparisons.
    restored = State("/made", "Restored", 30, "Alphabetical");
    PowerLossFileSystem maker(restored);
    ZipArchive zip;
    RecordingLog log;
    ManualClock clock;
    const DataBackup::BackupResult made =
        DataBackup(maker, zip, "/made", log, clock).BackUp("/made", DataBackup::Kind::Automatic);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(made.ok) << made.message;
    PowerLossFileSystem::Image before = State(folder, "Push-ups", 14, "LastDone");
    // The archive is taken from what reached the disk in `maker` and placed among today's data
    // under the name that the script restores.
    before[folder + "/" + olderBackup] = maker.DurableImage()[made.path];
    return before;
}

const std::string countRow =
    "ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem";
// The restore comes last, so the finished run must end with the restored files, whatever the steps
// before it saved. `countRow` and `olderBackup` have to stay defined above this line, as variables
// at this level are initialised in their order in the file.
const std::string run = "tap MainPanel/TopBar/ButtonTools\n"
                        "tap ToolsPanel/CopyButton\n"
                        "tap ToolsPanel/TopBar/ButtonBack\n"
                        "tap MainPanel/SortBar/SortButton[1]/Button\n"
                        "open-exercise 4\n"
                        "tap " +
                        countRow + "/Line/EditButton\ntap " + countRow +
                        "/EditPanel/EditCountButton\npress " + countRow +
                        "/EditCountPanel/ButtonCountPlus1\nrelease " + countRow +
                        "/EditCountPanel/ButtonCountPlus1\ntap " + countRow +
                        "/EditCountPanel/ButtonDone\n"
                        "tap ExercisePanel/PanelBackNameEdit/ButtonBack\n"
                        "backup\n"
                        "restore " +
                        olderBackup + "\n";

// Runs the app once from start to end on `files`, which keeps what was written, so the caller can
// look at the disk afterwards. The script goes into the real temp folder, where each call replaces
// the one before, and what the app prints as errors is handed back for the failure messages.
int RunApp(PowerLossFileSystem& files, const TempFolder& temp, const std::string& script, RecordingLog& log,
           std::string& errors) {
    temp.Write("test.script", script);
    std::ostringstream out, err;
    AppEnvironment environment;
    environment.log = &log;
    environment.out = &out;
    environment.err = &err;
    environment.fileSystem = &files;
    // The folder lives only in this file system, so there is no real file to lock.
    environment.lockDataFolder = [](const std::string&) {
        DataFolderLock::Attempt attempt;
        attempt.outcome = DataFolderLock::Outcome::Held;
        return attempt;
    };
    App app(std::move(environment));
    const int code = app.Run({"--headless", "--data-dir", folder, "--script", temp.PathOf("test.script")});
    errors = err.str();
    return code;
}

// The two endings of files that are still being written or are waiting to be moved into place.
// They may be there right after a power cut, but not after the next start.
bool Leftover(const std::string& path) {
    return path.ends_with(".brisklantern-tmp") || path.ends_with(".brisklantern-staged");
}

TEST(PowerLoss, EveryFileIsAnOldOrANewVersionWhereverThePowerGoes) {
    TempFolder temp;
    PowerLossFileSystem::Image restored;
    const PowerLossFileSystem::Image before = Before(restored);

    // The run without a cut counts the sync points, and ends with the restore done.
    int syncPoints = 0;
    {
        PowerLossFileSystem files(before);
        RecordingLog log;
        std::string errors;
        ASSERT_EQ(RunApp(files, temp, run, log, errors), App::exitOk) << errors;
        syncPoints = files.SyncPoints();
        const PowerLossFileSystem::Image after = files.DurableImage();
        // "/made" has 5 characters, so cutting them off "/made/exercises.data" leaves
        // "/exercises.data", which is then looked up in the data folder.
        for (const auto& [path, bytes] : restored)
            EXPECT_EQ(after.at(folder + path.substr(5)), bytes) << path;
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const auto& file) {
            return file.first.starts_with(folder + "/Documents/brisklantern-sessions-") &&
                   file.first.ends_with(".csv") && file.second.starts_with("Date,");
        })) << "the export is made";
        // Makes sure that the loop below has real work: with few or no sync points it would pass
        // without having tested much.
        ASSERT_GT(syncPoints, 20);
    }

    // The extra round places the cut one past the last sync point, where it never comes, so the
    // same checks also cover a run that finishes. Every round starts again from `before`.
    for (int cut = 1; cut <= syncPoints + 1; ++cut) {
        SCOPED_TRACE("power cut at sync point " + std::to_string(cut) + " of " + std::to_string(syncPoints));
        PowerLossFileSystem files(before);
        files.CutAtSyncPoint(cut);
        RecordingLog log;
        std::string errors;
        // The exit code is not checked, since a run whose power goes may well fail. What counts is
        // what the disk kept.
        RunApp(files, temp, run, log, errors);
        ASSERT_EQ(files.PowerLost(), cut <= syncPoints);
        const PowerLossFileSystem::Image kept = files.DurableImage();
        // A backup or an export said to be made is on the disk.
        for (const RecordingLog::Entry& entry : log.entries)
            for (const std::string_view said : {"Backed up to ", "Exported the sessions to "})
                if (entry.message.starts_with(said)) {
                    // The message is the opening words, the path and one closing character. The
                    // length subtracts the opening words and that 1, which leaves just the path.
                    const std::string path =
                        entry.message.substr(said.size(), entry.message.size() - said.size() - 1);
                    EXPECT_TRUE(kept.count(path)) << path << " was said to be made, but is lost";
                }
        for (const auto& [path, bytes] : kept) {
            // Unfinished files may hold anything at this point. The next start has to deal with
            // them, which is checked at the end of the round.
            if (Leftover(path)) continue;
            // The versions known for a path include the one it had before the run, so a file the
            // run never reached passes as well.
            const std::set<std::string>& versions = files.VersionsOf(path);
            EXPECT_TRUE(versions.count(bytes))
                << path << " holds what was never written whole there (" << bytes.size() << " bytes)";
            for (const char* name : {"exercises.data", "exercisesets.data", "routines.data", "sessions.data",
                                     "preferences.data"})
                if (path == folder + "/" + name) {
                    // Checked on its own, so that an empty data file fails even if the app had
                    // once written an empty version there.
                    EXPECT_FALSE(bytes.empty()) << path;
                }
        }

        // The next start, on what the disk kept.
        PowerLossFileSystem next(kept);
        RecordingLog nextLog;
        std::string nextErrors;
        ASSERT_EQ(RunApp(next, temp, "expect-shown MainPanel\n", nextLog, nextErrors), App::exitOk)
            << nextErrors;
        EXPECT_EQ(nextLog.CountAt(LogLevel::Error), 0)
            << (nextLog.CountAt(LogLevel::Error) ? nextLog.entries.front().message : "");
        const PowerLossFileSystem::Image started = next.DurableImage();
        int restoredFiles = 0;
        for (const auto& [path, bytes] : restored) {
            auto found = started.find(folder + path.substr(5));
            ASSERT_NE(found, started.end()) << path;
            // Adds 1 for each file that is byte for byte the restored one. Today's data differs
            // from it in all five, so 0 means the restore had not begun and 5 that it is done,
            // while 1 to 4 would be a mix of two states.
            restoredFiles += found->second == bytes;
        }
        EXPECT_TRUE(restoredFiles == 0 || restoredFiles == 5)
            << restoredFiles << " of the five files restored";
        for (const auto& [path, bytes] : started)
            EXPECT_FALSE(Leftover(path)) << path << " was left behind";
    }
}

// A first start on a folder that is not there yet: the folder's own name reaches the disk with
// what is saved in it, so a power cut right after keeps the first exercise.
TEST(PowerLoss, AFirstStartsNewFolderOutlivesAPowerCutAfterIt) {
    TempFolder temp;
    // Only the parent "/power" is there, through a file lying in it. The data folder is missing,
    // so the app has to create it.
    PowerLossFileSystem files(
        PowerLossFileSystem::Image{{"/power/elsewhere.txt", "the parent folder is there\n"}});
    RecordingLog log;
    std::string errors;
    ASSERT_EQ(RunApp(files, temp,
                     "tap MainPanel/NoExercisesPanel/ButtonAddFirstExercise\n"
                     "type EditExercisePanel/MainEditPanel/NameRow/NameInput Plank\n"
                     "tap EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave\n"
                     "expect-shown MainPanel\n",
                     log, errors),
              App::exitOk)
        << errors;
    // No cut is set for this run. The durable image is what a power cut right after it would
    // leave, so a folder whose own name had not been synced would be missing here along with its
    // files.
    const PowerLossFileSystem::Image kept = files.DurableImage();
    const auto exercises = kept.find(folder + "/exercises.data");
    ASSERT_NE(exercises, kept.end());
    EXPECT_NE(exercises->second.find("\"name\":\"Plank\""), std::string::npos);
}

} // namespace
