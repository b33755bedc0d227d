#include "data/SavedData.h"

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "helpers/SaveLoopState.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/HelperProgram.h"
#include "support/TempFolder.h"

// POSIX leaves it to the program to declare this variable; passing it on gives the child the same
// environment.
extern char** environ;

namespace {

// A child saving the sessions file in a loop is killed at random moments; after every kill the
// file (with its journal) loads as exactly one of the states that were saved. The rounds take
// turns: whole saves, then through the writer thread, then each new session to the journal,
// then that through the writer thread.
TEST(SavedDataKill, FileSurvivesSigkillAtAnyMoment) {
    const std::string helper = HelperProgramPath("SaveLoopHelper");
    ASSERT_EQ(::access(helper.c_str(), X_OK), 0) << "helper not found: " << helper;
    TempFolder folder;
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    ManualClock clock;
    std::mt19937 random(20260615);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30'000);
    std::set<int> statesSeen;
    bool anySaveYet = false;

    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string folderArg = folder.Path();
        std::string modes[] = {"", "background", "journal", "journal-background"};
        std::string& mode = modes[round % 4];
        char* argv[] = {const_cast<char*>(helper.c_str()), folderArg.data(),
                        mode.empty() ? nullptr : mode.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_FALSE(WIFEXITED(status)) << "the helper stopped by itself with code " << WEXITSTATUS(status)
                                        << " (3: it found a file that is not one of its states)";

        RecordingLog log;
        SavedData saved(fs, folder.Path(), cloud, log, clock);
        auto loaded = saved.Load<Session>(SaveLoopFile);
        EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries[0].message);
        if (!loaded.local) {
            ASSERT_FALSE(anySaveYet) << "the file vanished after a save had completed";
            continue;
        }
        anySaveYet = true;
        const int state = static_cast<int>(loaded.local->data.size());
        ASSERT_TRUE(IsSaveLoopState(*loaded.local, state)) << "file holds something that was never saved";
        statesSeen.insert(state);
        EXPECT_TRUE(folder.ListStartingWith(std::string(SaveLoopFile) + ".damaged-").empty());
        EXPECT_TRUE(folder.ListStartingWith(std::string(SaveLoopFile) + ".journal.damaged-").empty());
    }
    EXPECT_TRUE(anySaveYet);
    RecordProperty("distinct_states", static_cast<int>(statesSeen.size()));
}

} // namespace
