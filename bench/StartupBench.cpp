// Start-up of the whole app on a long history, as a user meets it: the headless app run in a
// child process on a data folder of generated history, timed from spawn to exit, with the
// child's peak resident memory (the kernel's count, so every allocator, buffer and mapping is
// in it).
//  - BM_StartUp: an empty script, so the run is start-up and exit alone.
//  - BM_StartUpSaveOne: a script that records one session and saves it, the peak of a short
//    day's use.
//
// The app run is the one built beside this program; BL_BENCH_APP names another (an older
// build, to compare against). The folder lives under $TMPDIR (default /tmp) and is written
// once per size; the child's saves change it by a session at most. With BL_BENCH_HISTORY_DIR
// set, the folders are made there instead and kept, to run the app on by hand.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "HistoryGenerator.h"
#include "SavedHistory.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"

extern char** environ;

namespace {

std::string AppPath() {
    const char* given = std::getenv("BL_BENCH_APP");
    return given && *given ? given : BL_BENCH_APP_PATH;
}

struct HistoryFolder {
    std::unique_ptr<BenchFolder> temporary;
    std::string path;
    std::string data;
    std::string emptyScript;
    std::string saveOneScript;
    std::string pristineSessions;
    bool warm = false;
};

// Null when the history could not be written.
HistoryFolder* FolderFor(int sessions) {
    static std::map<int, std::unique_ptr<HistoryFolder>> folders;
    auto& slot = folders[sessions];
    if (slot) return slot.get();
    auto made = std::make_unique<HistoryFolder>();
    const char* kept = std::getenv("BL_BENCH_HISTORY_DIR");
    if (kept && *kept) {
        made->path = std::string(kept) + "/history-" + std::to_string(sessions);
    } else {
        made->temporary = std::make_unique<BenchFolder>("brisklantern-startup");
        made->path = made->temporary->path;
    }
    made->data = made->path + "/data";
    PosixFileSystem fs;
    if (!CreateDirectoriesDurably(fs, made->data)) return nullptr;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, made->data, cloud, log, clock);
    if (!SaveHistory(saved, GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart())))
        return nullptr;
    made->emptyScript = made->path + "/empty.script";
    made->saveOneScript = made->path + "/save-one.script";
    std::ofstream(made->emptyScript) << "";
    // Exercise 0 is a stopwatch exercise in every generated history.
    std::ofstream(made->saveOneScript) << "open-exercise 0\n"
                                          "tap ExercisePanel/ActionButtons/ButtonStart\n"
                                          "wait 45\n"
                                          "tap ExercisePanel/ActionButtons/ButtonStop\n"
                                          "tap ExercisePanel/ActionButtons/ButtonSave\n";
    made->pristineSessions = made->path + "/sessions.pristine";
    std::error_code error;
    std::filesystem::copy_file(made->data + "/sessions.data", made->pristineSessions,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return nullptr;
    slot = std::move(made);
    return slot.get();
}

// Puts the generated sessions file back, so every run starts on the same history.
bool RestoreSessions(const std::string& dataFolder, const std::string& pristine) {
    std::error_code error;
    std::filesystem::copy_file(pristine, dataFolder + "/sessions.data",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs one app and waits for it. The kernel starts a new program's peak with the peak of the
// process it was spawned from, so the app is spawned by a small process forked before this
// program has grown (by the histories and every other benchmark's fixtures).
ChildRun SpawnAndWait(std::string dataFolder, std::string script) {
    const std::string app = AppPath();
    std::string args[] = {app,        "--headless",     "--data-dir", std::move(dataFolder),
                          "--script", std::move(script)};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, app.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* at = static_cast<char*>(data);
    while (size) {
        const ssize_t got = ::read(fd, at, size);
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}
bool WriteAll(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size) {
        const ssize_t put = ::write(fd, at, size);
        if (put <= 0) return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}
bool WriteText(int fd, const std::string& text) {
    const size_t size = text.size();
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), size);
}
bool ReadText(int fd, std::string& text) {
    size_t size = 0;
    if (!ReadAll(fd, &size, sizeof size)) return false;
    text.resize(size);
    return ReadAll(fd, text.data(), size);
}

// The small process: serves requests (a data folder and a script) until its pipe closes.
class Spawner {
  public:
    Spawner() {
        int requests[2], replies[2];
        if (::pipe(requests) != 0 || ::pipe(replies) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            std::string folder, script;
            while (ReadText(requests[0], folder) && ReadText(requests[0], script)) {
                const ChildRun run = SpawnAndWait(folder, script);
                if (!WriteAll(replies[1], &run, sizeof run)) break;
            }
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(replies[1]);
        if (pid < 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            return;
        }
        requestFd_ = requests[1];
        replyFd_ = replies[0];
    }
    ChildRun Run(const std::string& folder, const std::string& script) {
        ChildRun run;
        if (requestFd_ < 0 || !WriteText(requestFd_, folder) || !WriteText(requestFd_, script) ||
            !ReadAll(replyFd_, &run, sizeof run))
            return {};
        return run;
    }

  private:
    int requestFd_ = -1;
    int replyFd_ = -1;
};

// Made before main, while this program is small.
Spawner spawner;

ChildRun RunApp(const std::string& dataFolder, const std::string& script) {
    return spawner.Run(dataFolder, script);
}

void RunStartUp(benchmark::State& state, bool saveOne) {
    HistoryFolder* folder = FolderFor(static_cast<int>(state.range(0)));
    if (!folder) {
        state.SkipWithError("could not write the history");
        return;
    }
    // The first run on a folder makes the day's automatic backup: not what a start-up costs.
    if (!folder->warm) {
        if (!RunApp(folder->data, folder->emptyScript).ok) {
            state.SkipWithError("the app failed (run it by hand on the folder to see why)");
            return;
        }
        folder->warm = true;
    }
    long peakKiB = 0;
    for (auto _ : state) {
        if (saveOne && !RestoreSessions(folder->data, folder->pristineSessions)) {
            state.SkipWithError("could not put the sessions file back");
            break;
        }
        const ChildRun run = RunApp(folder->data, saveOne ? folder->saveOneScript : folder->emptyScript);
        if (!run.ok) {
            state.SkipWithError("the app failed (run it by hand on the folder to see why)");
            break;
        }
        state.SetIterationTime(run.seconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

void BM_StartUp(benchmark::State& state) {
    RunStartUp(state, false);
}
void BM_StartUpSaveOne(benchmark::State& state) {
    RunStartUp(state, true);
}

BENCHMARK(BM_StartUp)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpSaveOne)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

} // namespace
