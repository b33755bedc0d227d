/*
 * Kills a child process in the middle of restores and checks that the data folder recovers to one
 * whole backup. Two backups of different size are made first, and the bytes in their archives
 * become the reference. Each round then spawns the helper on the shared data folder, kills it
 * after a random delay, waits for it to end, completes the interrupted restore from this process
 * and compares the folder with both references. The folder is not reset between rounds, so each
 * round starts from what the last one left.
 */
#include "store/DataBackup.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/DataFileFormat.h"
#include "helpers/SaveLoopState.h"
#include "platform/archive/ZipArchive.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/HelperProgram.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

// The five files of one state of the data, k sessions long.
void WriteState(const TempFolder& folder, int k) {
    // The number k goes into all five files, so a folder holding files of two states matches
    // neither. With k = 1500 the exercise is named "State 1500" and the preferences hold 1500.
    folder.Write("sessions.data", DataFileFormat::Serialize(SaveLoopState(k)) + "\n");
    folder.Write("exercises.data", R"({"lastSaveSinceEpoch":)" + std::to_string(k) +
                                       R"(,"data":[{"id":1,"name":"State )" + std::to_string(k) + "\"}]}\n");
    folder.Write("routines.data", R"({"lastSaveSinceEpoch":)" + std::to_string(k) +
                                      R"(,"data":[]})"
                                      "\n");
    folder.Write("exercisesets.data", R"({"lastSaveSinceEpoch":)" + std::to_string(k) +
                                          R"(,"data":[]})"
                                          "\n");
    folder.Write("preferences.data", R"({"int":{"state":)" + std::to_string(k) +
                                         R"(},"float":{},"string":{}})"
                                         "\n");
}

// A child restoring two backups in turn is killed at random moments; after every kill, the next
// start finds all five files of one backup or all five of the other.
TEST(RestoreKill, EverySurvivorIsTheOldDataOrTheNew) {
    const std::string helper = HelperProgramPath("RestoreLoopHelper");
    ASSERT_EQ(::access(helper.c_str(), X_OK), 0) << "helper not found: " << helper;
    PosixFileSystem fs;
    ZipArchive zip;
    RecordingLog log;
    ManualClock clock;
    TempFolder archives, data;
    std::string paths[2];
    const int sizes[2] = {1500, 2500};
    for (int i = 0; i < 2; ++i) {
        TempFolder state;
        WriteState(state, sizes[i]);
        const auto made =
            DataBackup(fs, zip, state.Path(), log, clock).BackUp(archives.Path(), DataBackup::Kind::ByHand);
        ASSERT_TRUE(made.ok) << made.message;
        paths[i] = made.path;
        // The clock moves only by hand; without this step both backups would be made at the same
        // moment.
        clock.AdvanceSeconds(1);
    }
    WriteState(data, sizes[0]);
    DataBackup backups(fs, zip, data.Path(), log, clock);
    // The expected bytes are read once, before any child runs, so a later comparison does not
    // depend on what the killed restores did.
    const auto states = std::vector{*backups.Check(paths[0]).archive, *backups.Check(paths[1]).archive};

    std::mt19937 random(20260616);
    // The delay runs from 0 to 40 ms after the spawn and includes the child's own start, so a
    // short one can end it before it touches the folder. The fixed seed repeats the delays, not
    // the exact points where the kills land.
    std::uniform_int_distribution<int> delayMicroseconds(0, 40'000);
    std::set<int> statesSeen;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string folderArg = data.Path(), first = paths[0], second = paths[1];
        // posix_spawn takes writable char pointers and needs the closing null, hence the copies
        // made for each round.
        char* argv[] = {const_cast<char*>(helper.c_str()), folderArg.data(), first.data(), second.data(),
                        nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting here makes sure that the child is gone before this process works on the same
        // folder.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that had already ended still accepts the signal but keeps its exit status, so a
        // helper that gave up early shows here rather than passing as killed.
        ASSERT_FALSE(WIFEXITED(status)) << "the helper stopped by itself with code " << WEXITSTATUS(status)
                                        << " (3: the folder held neither backup, 4: it could not be used)";

        std::string message;
        ASSERT_TRUE(backups.CompleteInterruptedRestore(message)) << message;
        int held = -1;
        for (int i = 0; i < 2; ++i) {
            bool all = true;
            // A file that is empty in the backup may also be missing from the folder; any other
            // must match byte for byte.
            for (const FileSetSwitch::NewFile& file : states[static_cast<size_t>(i)].files)
                all = all && (data.Read(file.name) == file.bytes ||
                              (file.bytes.empty() && !std::filesystem::exists(data.PathOf(file.name))));
            if (all) held = i;
        }
        ASSERT_NE(held, -1) << "the folder holds a mix of the two backups";
        statesSeen.insert(held);
        for (const std::string& entry : data.List())
            EXPECT_TRUE(entry.ends_with(".data") || entry == "backups") << entry << " was left behind";
    }
    // How far the child got and how often a kill fell inside a switch, for the record: a slow
    // build (sanitizers) may not get past the first restore within the delays.
    RecordProperty("states_seen", static_cast<int>(statesSeen.size()));
    RecordProperty(
        "rolled_back",
        log.Count("A restore was interrupted before it took effect; the data is as it was before it."));
    RecordProperty("completed",
                   log.Count("A restore was interrupted after it took effect; it is finished now."));
}

} // namespace
