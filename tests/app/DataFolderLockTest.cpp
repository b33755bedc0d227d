// One app per data folder: the app itself started twice on one folder, as two processes and as
// two runs in one.
#include "platform/posix/FlockFolderLock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/App.h"
#include "platform/headless/RecordingLog.h"
#include "support/TempFolder.h"

// POSIX leaves the declaration of environ to the program that uses it. Start reads it to pass this
// process's variables, less the SDL_ ones, on to the child.
extern char** environ;

namespace {

const std::string program = BL_PROGRAM_PATH;
// One record, so the first test can wait for "Loaded 1 exercises" on standard error as the sign
// that the app has got through loading.
const std::string exercises =
    R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":1,"name":"Plank","defaultTime":20,"defaultSetupTime":0,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":4,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30}]})"
    "\n";
// Both tests put the data folder's path in front, so a message naming some other folder does not
// pass.
const std::string inUse = " is in use by another Brisk Lantern";

// The program with `arguments`, its standard error into `errPath`; the window it may open is
// offscreen.
pid_t Start(const std::vector<std::string>& arguments, const std::string& errPath) {
    // These actions run in the child, in the order added, before the program starts, so the test's
    // own descriptors stay as they are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A file, unlike a pipe, can be read while the child is still running and cannot fill up and
    // block it.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv holds bare pointers into the strings of words, so words must be complete before the
    // first pointer is taken: a later insert could move the strings and leave the pointers
    // dangling. variables and envp below keep the same order.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // These two go in and inherited SDL_ variables are left out below, so neither name can occur
    // twice and a developer's own video driver setting cannot bring up a real window.
    std::vector<std::string> variables{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("SDL_")) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number and zero for success; pid means something only in the
    // second case.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit code, or minus the signal that ended it.
int Wait(pid_t pid) {
    // Exit codes run from 0 to 255 and a signal comes back negative, so SIGKILL, number 9, gives
    // -9 and cannot be mistaken for a code. -1000 lies below any signal's value and marks a failed
    // waitpid.
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // A directory gets an entry with empty bytes, so comparing two maps also shows directories
        // that came or went.
        files[entry.path().string()] = bytes;
    }
    return files;
}

// A second app on a folder a running one holds stops with the message and exit code 1, and
// leaves every file as it was; once the first is killed outright, the folder is free again.
TEST(DataFolderLock, ASecondAppIsRefusedUntilTheFirstIsGoneEvenAfterKill9) {
    TempFolder temp;
    const std::string data = temp.PathOf("data");
    std::filesystem::create_directories(data);
    temp.Write("data/exercises.data", exercises);
    temp.Write("test.script", "expect-shown MainPanel\n");
    // The script lets this run end by itself, which Wait relies on. The first app gets no script
    // and stays up until it is killed.
    const std::vector<std::string> second = {"--headless", "--data-dir", data, "--script",
                                             temp.PathOf("test.script")};

    const pid_t first = Start({"--data-dir", data}, temp.PathOf("first.err"));
    ASSERT_GT(first, 0);
    // Running once it has loaded, and resting once its files stop changing.
    std::map<std::string, std::string> before;
    // 300 looks 100 ms apart give the app about 30 seconds. before starts empty, so at least two
    // looks follow the load message: one fills it, the next finds the same contents.
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs, so an app that ended early fails
        // here at once, with its own error output.
        ASSERT_EQ(::waitpid(first, &status, WNOHANG), 0) << temp.Read("first.err");
        if (temp.Read("first.err").find("Loaded 1 exercises") == std::string::npos) continue;
        const auto now = Contents(data);
        if (now == before) break;
        before = now;
    }
    // The loop also ends by running out of looks, so the message is checked once more.
    ASSERT_NE(temp.Read("first.err").find("Loaded 1 exercises"), std::string::npos) << temp.Read("first.err");

    EXPECT_EQ(Wait(Start(second, temp.PathOf("second.err"))), App::exitFailure);
    EXPECT_NE(temp.Read("second.err").find("brisklantern: the data folder " + data + inUse),
              std::string::npos)
        << temp.Read("second.err");
    EXPECT_EQ(Contents(data), before);

    // SIGKILL cannot be caught, so no code of the app gets to release the lock; only the end of
    // the process can.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // Waiting here makes sure the process is gone before the third start, which would otherwise
    // race with it for the folder.
    EXPECT_EQ(Wait(first), -SIGKILL);
    EXPECT_EQ(Wait(Start(second, temp.PathOf("third.err"))), App::exitOk) << temp.Read("third.err");
}

// The window's start tells the user in a window of its own, opens nothing and reads nothing;
// a script never shows one.
TEST(DataFolderLock, AWindowStartOnAHeldFolderSaysSoInAMessageBox) {
    TempFolder temp;
    const std::string data = temp.PathOf("data");
    std::filesystem::create_directories(data);
    temp.Write("data/exercises.data", exercises);
    temp.Write("test.script", "expect-shown MainPanel\n");
    // Taken in this very process, so the app must be refused even when the holder shares its
    // process id. other stays in scope through both rounds.
    const DataFolderLock::Attempt other = FlockFolderLock::Take(data);
    ASSERT_EQ(other.outcome, DataFolderLock::Outcome::Held) << other.error;

    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "window");
        // The log, the streams and the two records below are declared before app, which reaches
        // them by pointer or reference, so they are destroyed after it.
        RecordingLog log;
        std::ostringstream out, err;
        std::vector<std::string> told;
        bool opened = false;
        AppEnvironment environment;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        environment.showErrorWindow = [&told](const std::string&, const std::string& message) {
            told.push_back(message);
        };
        // The refusal has to come before a desktop is opened, so this gives back no platform and
        // only notes that it was called.
        environment.openDesktop = [&opened](const std::string&, DebugLog&, std::string&) {
            opened = true;
            return std::unique_ptr<AppPlatform>();
        };
        App app(std::move(environment));
        const std::vector<std::string> arguments =
            scripted ? std::vector<std::string>{"--headless", "--data-dir", data, "--script",
                                                temp.PathOf("test.script")}
                     : std::vector<std::string>{"--data-dir", data};
        EXPECT_EQ(app.Run(arguments), App::exitFailure);
        EXPECT_NE(err.str().find(data + inUse), std::string::npos) << err.str();
        EXPECT_FALSE(opened);
        EXPECT_EQ(app.store(), nullptr);
        if (scripted) {
            EXPECT_TRUE(told.empty());
        } else {
            // ASSERT and not EXPECT, because the next check indexes told[0], which an empty list
            // does not have.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("Brisk Lantern is already open on the data folder " + data),
                      std::string::npos)
                << told[0];
        }
        EXPECT_EQ(temp.List(), (std::vector<std::string>{"data", "test.script"}));
        EXPECT_EQ(std::filesystem::directory_iterator(data)->path().filename(), "brisklantern.lock");
    }
}

} // namespace
