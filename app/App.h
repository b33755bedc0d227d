#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrdinalCulture.h"
#include "TransientPreferenceStore.h"
#include "platform/CloudProvider.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StderrLog.h"
#include "platform/posix/SystemClock.h"

class ExerciseManager;
class SavedData;

// The whole program for one run: it owns the platform objects and the one store, and reads the
// command line. Until the window exists, a run loads the data folder, logs what the store
// loaded and repaired, and ends.
class App {
public:
    // Where the data lives when the command line does not say; none when it cannot be known.
    using DefaultDataFolder = std::function<std::optional<std::string>()>;

    static constexpr int exitOk = 0;
    static constexpr int exitNoDataFolder = 1;
    static constexpr int exitUsage = 2;

    // `log` replaces the standard-error log (tests listen to it); the App keeps no ownership.
    explicit App(DefaultDataFolder defaultDataFolder, DebugLog* log = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Arguments without the program name. Returns the process exit code.
    int Run(const std::vector<std::string>& arguments);

    // Present once Run has got as far as loading.
    ExerciseManager* store() { return store_.get(); }
    const std::string& dataFolder() const { return dataFolder_; }

    static constexpr const char* usage = "usage: brisklantern [--data-dir DIR]";

private:
    DebugLog& log() { return externalLog_ ? *externalLog_ : stderrLog_; }
    void LogSummary();

    DefaultDataFolder defaultDataFolder_;
    DebugLog* externalLog_;
    StderrLog stderrLog_;
    PosixFileSystem fileSystem_;
    SystemWallClock wallClock_;
    SteadyFrameClock frameClock_;
    AbsentCloudProvider cloud_;
    TransientPreferenceStore preferences_;
    OrdinalCulture culture_;
    std::string dataFolder_;
    std::unique_ptr<SavedData> savedData_;
    std::unique_ptr<ExerciseManager> store_;
};
