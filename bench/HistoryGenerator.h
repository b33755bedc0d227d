#pragma once

#include <cstdint>

#include "data/DataContainer.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"

// Realistic training histories for benchmarks: sessions spread over years and clustered into
// workouts, exercises of all six kinds, saved sets and routines over those exercises.
struct HistoryShape {
    int sessions = 1000;
    int exercises = 20;
    int savedSets = 5;
    int routines = 5;
    uint32_t seed = 1;
};

struct GeneratedHistory {
    DataContainer<Exercise> exercises;
    DataContainer<SavedExerciseSet> savedSets;
    DataContainer<Routine> routines;
    DataContainer<Session> sessions; // newest end time first, as the store keeps them
};

// The shape used by the benchmarks for a given number of sessions (more exercises, sets and
// routines for longer histories: 200 / 50 / 50 at 100,000 sessions).
HistoryShape BenchmarkShape(int sessions);

// The newest session ends shortly before `endUtcTicks`.
GeneratedHistory GenerateHistory(const HistoryShape& shape, int64_t endUtcTicks);
