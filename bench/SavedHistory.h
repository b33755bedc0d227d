#pragma once

// A generated history written into a data folder as the app's four data files, for the
// benchmarks that start a whole store on it.
#include "HistoryGenerator.h"
#include "data/SavedData.h"
#include "store/ExerciseManager.h"

// False when a file could not be written.
inline bool SaveHistory(SavedData& saved, const GeneratedHistory& history) {
    return saved.Save(history.exercises, ExerciseManager::exerciseFile) &&
           saved.Save(history.savedSets, ExerciseManager::savedExerciseSetFile) &&
           saved.Save(history.routines, ExerciseManager::routineFile) &&
           saved.Save(history.sessions, ExerciseManager::sessionFile);
}
