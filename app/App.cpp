#include "App.h"

#include <cstdio>

#include "data/ExerciseManager.h"
#include "data/SavedData.h"
#include "platform/FileSystem.h"

App::App(DefaultDataFolder defaultDataFolder, DebugLog* log)
    : defaultDataFolder_(std::move(defaultDataFolder)), externalLog_(log) {}

App::~App() {
    // The store refers to SavedData; let it go first.
    store_.reset();
    savedData_.reset();
}

int App::Run(const std::vector<std::string>& arguments) {
    std::optional<std::string> folder;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--data-dir" && i + 1 < arguments.size() && !arguments[i + 1].empty()) {
            folder = arguments[++i];
            continue;
        }
        std::fprintf(stderr, "%s\n", usage);
        return exitUsage;
    }
    if (!folder && defaultDataFolder_) folder = defaultDataFolder_();
    if (!folder) {
        log().LogError("No data folder: the user's data folder is unknown; choose one with --data-dir DIR.");
        return exitNoDataFolder;
    }
    while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
    dataFolder_ = *folder;

    // A folder that cannot be made still lets the app run on what it has in memory; every
    // save then logs its own failure.
    if (IoResult made = fileSystem_.CreateDirectories(dataFolder_); !made)
        log().LogError("Unable to create the data folder " + dataFolder_ + ": " + made.error);
    // Leftovers of a save that was interrupted; the files they were meant to replace are whole.
    RemoveStaleTempFiles(fileSystem_, dataFolder_);

    savedData_ = std::make_unique<SavedData>(fileSystem_, dataFolder_, cloud_, log(), wallClock_);
    store_ = std::make_unique<ExerciseManager>(*savedData_, preferences_, log(), wallClock_, culture_);
    store_->Start();
    LogSummary();
    return exitOk;
}

void App::LogSummary() {
    const ExerciseManager& store = *store_;
    log().Log("Loaded " + std::to_string(store.GetExercisesCount()) + " exercises, " +
              std::to_string(store.GetSavedExerciseSetCount()) + " saved exercise sets, " +
              std::to_string(store.GetRoutineCount() - 1) + " routines and " +
              std::to_string(store.GetAllSessions().size()) + " sessions from " + dataFolder_ + ".");
}
